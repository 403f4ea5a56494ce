#pragma once

#include <QImage>
#include <QQuickImageProvider>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>

#include "platform/Sprite.h"
#include "platform/Texture.h"

class QQmlEngine;

// Lets QML show the app's pictures: a picture registered under an id is the source
// "image://drumvolta/<id>". (Inside this class `Texture` names the provider kind, hence
// `::Texture` for the picture class.) The register is process-wide, so every engine sees the same
// pictures.
//
// QML caches images by source: a view that shows a changing picture should register each
// new picture under a new id (NewId) and unregister the old one, rather than reuse an id.
class SpriteImageProvider : public QQuickImageProvider {
public:
    static inline const QString PROVIDER_ID = QStringLiteral("drumvolta");

    SpriteImageProvider();

    // Adds a provider to the engine (which takes ownership); a second call does nothing.
    static void Install(QQmlEngine& engine);

    // Registers or replaces the picture of an id; none (or an empty id) is refused.
    static bool Register(const QString& id, const Sprite& sprite);
    static bool Register(const QString& id, const ::Texture& texture);
    // Registers a picture that is made only when QML first asks for it, by `loader` on the
    // thread that asks (QML's image thread for asynchronous images): long lists register a
    // picture per row and pay only for the rows shown. A loader giving a null image leaves
    // the id without a picture.
    using Loader = std::function<QImage()>;
    static bool RegisterLoader(const QString& id, Loader loader);
    static void Unregister(const QString& id);
    static bool IsRegistered(const QString& id);
    // The registered picture as QML receives it; a null image for an unknown id.
    static QImage Lookup(const QString& id);
    // An id that has not been handed out in this run: prefix + "-" + a counter.
    static QString NewId(const QString& prefix);
    // "image://drumvolta/<id>"
    static QUrl Url(const QString& id);

    // Scaled to requestedSize when it gives a width or a height (keeping the proportions when
    // it gives only one); *size is always the picture's own size.
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};
