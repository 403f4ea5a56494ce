/*
 * Serves pictures to QML by id through image URLs. Register() stores a finished image and
 * RegisterLoader() a function that makes one on first use; both write to one register shared by
 * the whole program. QML's request reaches requestImage(), which gets the picture from Lookup()
 * and scales it to the size asked for. One mutex guards the register, and loaders run without it.
 */
#include "platform/SpriteImageProvider.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlEngine>

#include "platform/Log.h"

namespace {

// QML may ask for images on its loader thread (asynchronous images), hence the lock.
struct PictureRegister {
    // Guards all the fields below, the id counter included.
    QMutex mutex;
    QHash<QString, QImage> images;
    // An id is in images or in loaders, not in both: each registration removes it from the other
    // table.
    QHash<QString, SpriteImageProvider::Loader> loaders;
    quint64 nextId = 1;
};

PictureRegister& Pictures() {
    static PictureRegister pictures;
    return pictures;
}

}  // namespace

SpriteImageProvider::SpriteImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

void SpriteImageProvider::Install(QQmlEngine& engine) {
    // The engine takes ownership of the provider, and the check makes a second call for the same
    // engine harmless.
    if (engine.imageProvider(PROVIDER_ID) == nullptr) {
        engine.addImageProvider(PROVIDER_ID, new SpriteImageProvider());
    }
}

bool SpriteImageProvider::Register(const QString& id, const Sprite& sprite) {
    if (id.isEmpty() || sprite.IsNull()) {
        qCWarning(lcPlatform) << "no picture to register under" << id;
        return false;
    }
    // The copy is made before locking, so a large picture does not hold up other threads.
    const QImage image = sprite.ToImage();
    PictureRegister& pictures = Pictures();
    QMutexLocker lock(&pictures.mutex);
    pictures.loaders.remove(id);
    pictures.images.insert(id, image);
    return true;
}

bool SpriteImageProvider::Register(const QString& id, const ::Texture& texture) {
    return Register(id, Sprite(texture, QRectF(0.0, 0.0, texture.Width(), texture.Height()),
                               QVector2D(0.5f, 0.5f)));
}

bool SpriteImageProvider::RegisterLoader(const QString& id, Loader loader) {
    if (id.isEmpty() || !loader) {
        qCWarning(lcPlatform) << "no picture loader to register under" << id;
        return false;
    }
    PictureRegister& pictures = Pictures();
    QMutexLocker lock(&pictures.mutex);
    pictures.images.remove(id);
    pictures.loaders.insert(id, std::move(loader));
    return true;
}

void SpriteImageProvider::Unregister(const QString& id) {
    PictureRegister& pictures = Pictures();
    QMutexLocker lock(&pictures.mutex);
    pictures.images.remove(id);
    pictures.loaders.remove(id);
}

bool SpriteImageProvider::IsRegistered(const QString& id) {
    PictureRegister& pictures = Pictures();
    QMutexLocker lock(&pictures.mutex);
    return pictures.images.contains(id) || pictures.loaders.contains(id);
}

QImage SpriteImageProvider::Lookup(const QString& id) {
    PictureRegister& pictures = Pictures();
    Loader loader;
    {
        QMutexLocker lock(&pictures.mutex);
        const auto found = pictures.images.constFind(id);
        if (found != pictures.images.constEnd()) {
            // QImage shares its pixels, so returning a copy under the lock is cheap.
            return *found;
        }
        // Copied out so that it can run after the lock is gone, even if the id is unregistered
        // meanwhile. An unknown id gives an empty function.
        loader = pictures.loaders.value(id);
    }
    if (!loader) {
        return {};
    }
    // Loaded outside the lock: other pictures stay available meanwhile.
    const QImage image = loader();
    QMutexLocker lock(&pictures.mutex);
    // Kept only while the id still stands for this loader (it may have been replaced or
    // unregistered while it ran).
    if (!image.isNull() && pictures.loaders.contains(id)) {
        // The image takes the loader's place, so later lookups find it at once. A null image
        // leaves the loader registered, to be tried again on the next request.
        pictures.loaders.remove(id);
        pictures.images.insert(id, image);
    }
    return image;
}

QString SpriteImageProvider::NewId(const QString& prefix) {
    PictureRegister& pictures = Pictures();
    QMutexLocker lock(&pictures.mutex);
    // The counter is shared by all prefixes: "a" and then "b" give "a-1" and "b-2".
    return prefix + QLatin1Char('-') + QString::number(pictures.nextId++);
}

QUrl SpriteImageProvider::Url(const QString& id) {
    return QUrl(QStringLiteral("image://") + PROVIDER_ID + QLatin1Char('/') + id);
}

QImage SpriteImageProvider::requestImage(const QString& id, QSize* size,
                                         const QSize& requestedSize) {
    const QImage image = Lookup(id);
    if (image.isNull()) {
        qCWarning(lcPlatform) << "no picture registered as" << id;
        if (size != nullptr) {
            *size = QSize();
        }
        return image;
    }
    // Reports the size before scaling, which is what Qt expects as the picture's original size.
    if (size != nullptr) {
        *size = image.size();
    }
    const int width = requestedSize.width();
    const int height = requestedSize.height();
    // With both sides given the picture is stretched to fit. With one, the other follows the
    // aspect ratio: a 100 by 50 picture asked for at width 200 becomes 200 by 100.
    if (width > 0 && height > 0) {
        return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (width > 0) {
        return image.scaledToWidth(width, Qt::SmoothTransformation);
    }
    if (height > 0) {
        return image.scaledToHeight(height, Qt::SmoothTransformation);
    }
    return image;
}
