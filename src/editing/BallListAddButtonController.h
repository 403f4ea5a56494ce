#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QObject>
#include <functional>

#include "platform/Color.h"

// The cage editor's add row, last in the list: a ball with a plus in the app's colour. While
// a row is dragged it shows as an empty place to drop on.
class BallListAddButtonController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the cage editor")
    Q_PROPERTY(bool visible READ IsVisible NOTIFY visibleChanged)
    // The images of the row: its background, the ball, its shadow and the plus.
    Q_PROPERTY(bool imagesVisible READ ImagesVisible NOTIFY imagesVisibleChanged)
    Q_PROPERTY(QColor iconColor READ IconColor NOTIFY iconColorChanged)
public:
    explicit BallListAddButtonController(QObject* parent = nullptr) : QObject(parent) {}

    void SetOnClick(std::function<void()> action) { onClick = std::move(action); }
    // The button: nothing while the row shows as an empty place.
    Q_INVOKABLE void Click();

    bool IsVisible() const { return visible; }
    void SetVisible(bool value);
    bool ImagesVisible() const { return imagesVisible; }
    void SetImagesVisible(bool value);
    QColor IconColor() const { return iconColor; }
    void TintIcon(const Color& colour);

signals:
    void visibleChanged();
    void imagesVisibleChanged();
    void iconColorChanged();

private:
    std::function<void()> onClick;
    bool visible = true;
    bool imagesVisible = true;
    QColor iconColor;
};
