/*
 * Holds what one row of the ball list shows and forwards its delete and edit clicks. Text, colour
 * and count change together under one signal, while the thumbnail has its own. The thumbnail is a
 * loader registered with SpriteImageProvider under an id this row owns, and the row unregisters it
 * before taking another and when it is destroyed.
 */
#include "editing/BallListItem.h"

#include "cages/UserCageBall.h"
#include "platform/Files.h"
#include "platform/SpriteImageProvider.h"
#include "tools/PelmoraTextureTools.h"
#include "tools/Tools.h"

BallListItem::BallListItem(QObject* parent) : QObject(parent) {}

BallListItem::~BallListItem() {
    ReleaseThumbnail();
}

void BallListItem::ClickDelete() {
    if (deleteVisible && onDelete) {
        // Calls a copy, because the action may replace the stored callback or remove this row
        // while it runs.
        const std::function<void()> action = onDelete;
        action();
    }
}

void BallListItem::ClickEdit() {
    if (editEnabled && onEdit) {
        const std::function<void()> action = onEdit;
        action();
    }
}

void BallListItem::ShowBall(const UserCageBall& ball, const QString& text, bool textIsHint) {
    const Color& c = ball.Colour();
    ballText = text;
    ballTextIsHint = textIsHint;
    // Alpha is fixed at 1, so the row's ball is opaque whatever the colour's own alpha.
    ballColor = QColor::fromRgbF(c.r, c.g, c.b, 1.0f);
    textNumBalls = QStringLiteral("x") + QString::number(ball.NumCopies());
    emit contentChanged();
}

// Leaves the thumbnail alone: its id belongs to the other row, and sharing it would have both rows
// unregister it.
void BallListItem::TakeContentsOf(const BallListItem& other) {
    ballText = other.ballText;
    ballTextIsHint = other.ballTextIsHint;
    ballColor = other.ballColor;
    textNumBalls = other.textNumBalls;
    emit contentChanged();
}

void BallListItem::ReleaseThumbnail() {
    // Clearing the id makes a second call harmless.
    if (!thumbnailId.isEmpty()) {
        SpriteImageProvider::Unregister(thumbnailId);
        thumbnailId.clear();
    }
}

void BallListItem::UpdateThumbnail(const UserCageBall& ball) {
    // The old loader goes first, since its id is about to be overwritten. A ball without a
    // picture, or whose small image file is missing, ends with an empty address.
    ReleaseThumbnail();
    picture = QUrl();
    const QString small = ball.HasPicture()
        ? Tools::GetSmallImageFileNameFromBigImageFilename(ball.PicturePath())
        : QString();
    if (!small.isEmpty() && Files::Exists(small)) {
        // Decoded only when the row comes into view, on the view's image thread.
        thumbnailId = SpriteImageProvider::NewId(QStringLiteral("ball-thumbnail"));
        // Captures the path by value, as the loader runs after this method has returned.
        SpriteImageProvider::RegisterLoader(thumbnailId, [small] {
            const Texture thumbnail =
                PelmoraTextureTools::LoadTexture(small, ExifOrientation::ORIENTATION_NORMAL);
            return PelmoraTextureTools::TextureToSprite(thumbnail, QVector2D(0.5f, 0.5f))
                .ToImage();
        });
        picture = SpriteImageProvider::Url(thumbnailId);
    }
    emit pictureChanged();
}

void BallListItem::SetControls(bool showDelete, bool enableEdit) {
    // Both flags share one signal, sent once even if both change.
    if (deleteVisible != showDelete || editEnabled != enableEdit) {
        deleteVisible = showDelete;
        editEnabled = enableEdit;
        emit controlsChanged();
    }
}
