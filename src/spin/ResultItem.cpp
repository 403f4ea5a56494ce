/*
 * Holds one history row and owns its picture's registration with the image provider, from a
 * successful SetPicture until a replacement or destruction.
 */
#include "spin/ResultItem.h"

#include "platform/Sprite.h"
#include "platform/SpriteImageProvider.h"

ResultItem::ResultItem(const Color& ballColour, const QString& text, QObject* parent)
    : QObject(parent), ballImageColor(ballColour), ballText(text) {}

ResultItem::~ResultItem() {
    if (!pictureId.isEmpty()) {
        SpriteImageProvider::Unregister(pictureId);
    }
}

QColor ResultItem::BallImageQColor() const {
    return QColor::fromRgbF(ballImageColor.r, ballImageColor.g, ballImageColor.b, 1.0f);
}

void ResultItem::SetPictureBorderVisible(bool visible) {
    // The border shares pictureChanged with the picture, and SetPicture leaves the border to the
    // caller.
    if (visible != pictureBorderVisible) {
        pictureBorderVisible = visible;
        emit pictureChanged();
    }
}

bool ResultItem::SetPicture(const Sprite& sprite) {
    if (sprite.IsNull()) {
        return false;
    }
    const QString id = SpriteImageProvider::NewId(QStringLiteral("result-item"));
    if (!SpriteImageProvider::Register(id, sprite)) {
        return false;
    }
    // The old registration is released only after the new one succeeded, so a failed call leaves
    // the earlier picture in place.
    if (!pictureId.isEmpty()) {
        SpriteImageProvider::Unregister(pictureId);
    }
    pictureId = id;
    picture = SpriteImageProvider::Url(id);
    emit pictureChanged();
    return true;
}
