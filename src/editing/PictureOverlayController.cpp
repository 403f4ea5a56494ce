/*
 * Takes a picked photo from file to a framed, saved picture pair, with the phase deciding what
 * input counts at each moment. Prepare decodes on a worker, publishes a reduced preview to the
 * view, fits the picture and opens Framing; gestures then change the scale and position until OK
 * starts Save, which cuts from the full-size photo on another worker. Scale, position and their
 * two limits depend on each other: each zoom recomputes how far the picture may move, and each
 * drag recomputes how small it may get. The owner's callbacks end the framing and are expected to
 * take the overlay down.
 */
#include "editing/PictureOverlayController.h"

#include <algorithm>
#include <cmath>

#include "device/PelmoraToast.h"
#include "files/FileOpenHelper.h"
#include "platform/Log.h"
#include "platform/SpriteImageProvider.h"
#include "text/TextProvider.h"
#include "tools/PelmoraTextureTools.h"
#include "tools/Tools.h"

namespace {

// The picture at a size the view can show smoothly while framing.
QImage PreviewOf(const QImage& image) {
    // The shorter side decides, since that is the side fitted to the frame. A 4000 x 3000 photo
    // has a factor of about 0.34, so it is first halved to 2000 x 1500 and then smoothed down to
    // 1365 x 1024. Smaller pictures pass through unchanged and are never enlarged.
    const int shortSide = std::min(image.width(), image.height());
    if (shortSide <= PictureOverlayController::PREVIEW_SHORT_SIDE) {
        return image;
    }
    const double factor = double(PictureOverlayController::PREVIEW_SHORT_SIDE) / shortSide;
    // Halving by picking pixels first costs little sharpness and half the time.
    const QImage source = factor < 0.5
        ? image.scaled(image.width() / 2, image.height() / 2, Qt::IgnoreAspectRatio,
                       Qt::FastTransformation)
        : image;
    return source.scaled(std::max(1, int(std::lround(image.width() * factor))),
                        std::max(1, int(std::lround(image.height() * factor))),
                        Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void ShowLongToast(const QString& textId) {
    if (PelmoraToast* toast = PelmoraToast::Instance()) {
        toast->ShowToast(TextProvider::GetText(textId), false);
    }
}

// The picked file may be a cached copy that the framing still reads, so call this only once
// decoding is over or there is no file to decode.
void DeletePickerCache() {
    if (FileOpenHelper* files = FileOpenHelper::Instance()) {
        files->DeleteCacheFile();
    }
}

}  // namespace

PictureOverlayController::PictureOverlayController(QObject* parent) : PopUpController(parent) {
    gestureController = new GestureController(this);
    // The gestures measure in the overlay's layout units, y up, like the picture's position.
    gestureController->SetScreenToWorld([this](QVector2D window) {
        // Window y grows downwards and layout y upwards, hence the sign. At 2 pixels per unit, a
        // window vector of (100, 40) becomes (50, -20).
        const float perUnit = pixelsPerUnit > 0.0 ? float(pixelsPerUnit) : 1.0f;
        return QVector2D(window.x() / perUnit, -window.y() / perUnit);
    });
    // The back key and the back button close the pop-up first; the owner hears of it once
    // the overlay is hidden, so that it never closes the pop-up a second time.
    connect(this, &PopUpController::visibleChanged, this, [this] {
        // Visibility changes for other reasons too, so the flag from OnBeforePopUpClosed picks out
        // a cancel. It is cleared before the callback runs, so one cancel is reported once.
        if (!IsVisible() && cancelWhenHidden) {
            cancelWhenHidden = false;
            SetPhase(Phase::Finished);
            if (onCancelAction) {
                const CancelAction cancel = onCancelAction;
                cancel();
            }
        }
    });
}

PictureOverlayController::~PictureOverlayController() {
    // A worker can still be decoding or writing when the overlay is destroyed, so each unfinished
    // task is told that nobody will take its result.
    if (loading) {
        loading->Abandon();
    }
    if (saving) {
        // Pictures written for an overlay that went are named by no record.
        saving->Abandon();
    }
    ReleasePreview();
}

void PictureOverlayController::SetPixelsPerUnit(qreal value) {
    // Zero and negative values are ignored and the last usable factor stays, because the gesture
    // conversion divides by it.
    if (value > 0.0 && value != pixelsPerUnit) {
        pixelsPerUnit = value;
        emit pixelsPerUnitChanged();
    }
}

void PictureOverlayController::SetPhase(Phase value) {
    if (phase != value) {
        phase = value;
        emit phaseChanged();
    }
}

void PictureOverlayController::InitializePictureOverlay(const QString& filePath, OkAction onOk,
                                                        CancelAction onCancel) {
    onOkAction = std::move(onOk);
    onCancelAction = std::move(onCancel);
    // This failure calls onCancel before the function returns, so the owner must already be able
    // to find and close the overlay when it calls here.
    if (filePath.isEmpty()) {
        DeletePickerCache();
        Fail(QStringLiteral("ErrorReadingImage"));
        return;
    }
    position = QVector2D();
    SetPhase(Phase::Preparing);
    StartRoutine(Prepare(filePath));
}

Routine PictureOverlayController::Prepare(QString filePath) {
    const auto orientation =
        static_cast<ExifOrientation>(FileOpenHelper::GetExifOrientation(filePath));
    // A camera photo takes far longer to decode and turn than a frame lasts.
    loading = WorkerTask<Loaded>::Start([filePath, orientation] {
        Loaded loaded;
        loaded.picture = PelmoraTextureTools::LoadTexture(filePath, orientation);
        if (!loaded.picture.IsNull()) {
            loaded.preview = PreviewOf(loaded.picture.Image());
        }
        return loaded;
    });
    {
        // The wait's condition holds its own share of the task, so it does not depend on the
        // member staying set.
        const std::shared_ptr<WorkerTask<Loaded>> task = loading;
        RoutineWait decoded = WaitUntil([task] { return task->IsDone(); });
        co_await decoded;
    }
    std::optional<Loaded> loaded = loading->Take();
    loading.reset();
    // Done after the worker has read the file, and before the failure check, so a photo that
    // cannot be decoded leaves no cached copy behind either.
    DeletePickerCache();
    const Sprite sprite = loaded ? PelmoraTextureTools::TextureToSprite(
                                       Texture(loaded->preview), QVector2D(0.5f, 0.5f))
                                 : Sprite();
    if (!loaded || loaded->picture.IsNull() || sprite.IsNull()) {
        Fail(QStringLiteral("ErrorLoadingImage"));
        co_return;
    }
    // The full-size picture is kept for the cut-out; the view gets the preview alone.
    loadedTexture = std::move(loaded->picture);
    ReleasePreview();
    previewId = SpriteImageProvider::NewId(QStringLiteral("picture-framing"));
    if (SpriteImageProvider::Register(previewId, sprite)) {
        pictureSource = SpriteImageProvider::Url(previewId);
    }
    gestureController->SetOnZoom([this](float zoomLevel) { OnZoom(zoomLevel); });
    gestureController->SetOnSlowDrag(
        [this](float angle, QVector2D displacement) { OnSlowDrag(angle, displacement); });
    // The fit comes before the phase change, so the loading cover lifts on a picture already in
    // place and gestures start from valid limits.
    FitPicture();
    SetPhase(Phase::Framing);
}

void PictureOverlayController::ReleasePreview() {
    if (!previewId.isEmpty()) {
        SpriteImageProvider::Unregister(previewId);
        previewId.clear();
    }
}

void PictureOverlayController::FitPicture() {
    const float frame = PICTURE_CONTROL_SIZE_IN_UI;
    // Needs a loaded picture with a height above zero. For 4000 x 3000 the ratio is 1.333, the
    // initial size 300 x 225 and the scale 1.333, which shows it at 400 x 300: the height just
    // fills the frame and the width overhangs.
    textureRatio = float(loadedTexture.Width()) / float(loadedTexture.Height());
    initialSize = QVector2D(frame, frame);
    float s = 1.0f;
    if (textureRatio > 1.0f) {
        initialSize.setY(frame / textureRatio);
        s = textureRatio;
    } else if (textureRatio < 1.0f) {
        initialSize.setX(frame * textureRatio);
        s = 1.0f / textureRatio;
    }
    minScale = s;
    initialScale = s;
    scale = s;
    position = QVector2D();
    AdjustMaxDisplacement();
    emit pictureChanged();
    emit transformChanged();
}

void PictureOverlayController::AdjustMaxDisplacement() {
    const float frame = PICTURE_CONTROL_SIZE_IN_UI;
    // Rounding can leave a covering side a hair short of the frame: no room, not negative room.
    maxDisplacement = QVector2D(std::max(0.0f, (initialSize.x() * scale - frame) * 0.5f),
                                std::max(0.0f, (initialSize.y() * scale - frame) * 0.5f));
}

void PictureOverlayController::AdjustMinScale() {
    const float frame = PICTURE_CONTROL_SIZE_IN_UI;
    // The reverse of AdjustMaxDisplacement: the smallest scale at which the picture, where it now
    // stands, still covers the frame. With an initial size of 300 x 225 and x at 80, the width
    // needs 460 / 300 = 1.533 and the height 1.333, so 1.533 wins.
    minScale = std::max((std::abs(position.x()) * 2.0f + frame) / initialSize.x(),
                        (std::abs(position.y()) * 2.0f + frame) / initialSize.y());
}

void PictureOverlayController::OnZoom(float zoomLevel) {
    if (phase != Phase::Framing) {
        return;
    }
    // The two branches are reciprocal, so closing and opening the fingers by the same distance
    // cancel out unless a limit cuts in. A level of 100 gives a factor of 0.667, and -100 gives
    // 1.5.
    const float z = zoomLevel / ZOOM_SPEED_FACTOR;
    const float factor = z >= 0.0f ? 1.0f / (1.0f + z) : 1.0f - z;
    float newScale = scale * factor;
    if (newScale < minScale) {
        newScale = minScale;
    }
    if (newScale > maxScale) {
        newScale = maxScale;
    }
    scale = newScale;
    // The position needs no correction here, because minScale was worked out for it; only the room
    // for the next drag changes.
    AdjustMaxDisplacement();
    emit transformChanged();
}

void PictureOverlayController::OnSlowDrag(float angle, QVector2D displacement) {
    Q_UNUSED(angle);
    if (phase != Phase::Framing) {
        return;
    }
    const auto limit = [](float value, float range) {
        if (value > range) {
            return range;
        }
        if (value < -range) {
            return -range;
        }
        return value;
    };
    // Each axis is limited on its own, so a drag against one edge still slides along the other.
    // With room of (50, 0), a drag of (80, 10) from the centre ends at (50, 0).
    const QVector2D moved = position + displacement;
    position = QVector2D(limit(moved.x(), maxDisplacement.x()), limit(moved.y(), maxDisplacement.y()));
    AdjustMinScale();
    emit transformChanged();
}

PictureOverlayController::CutOut PictureOverlayController::ComputeCutOut() const {
    const float frame = PICTURE_CONTROL_SIZE_IN_UI;
    // One axis: the visible fraction c of the picture's side, placed by the position.
    const auto range = [frame, this](float maxMove, float side, float at, float& low, float& high) {
        // No room to move means this whole side is visible, and returning here also avoids
        // dividing by zero below.
        if (maxMove <= 0.0f) {
            low = 0.0f;
            high = 1.0f;
            return;
        }
        // With 400 units shown and 50 of room, c is 0.75. At the centre the range is 0.125 to
        // 0.875; moved 50 to the right it is 0 to 0.75, since moving the picture right brings its
        // left part into the frame.
        const float c = frame / (side * scale);
        low = (1.0f - c) * 0.5f - at * (1.0f - c) / (maxMove * 2.0f);
        high = low + c;
    };
    CutOut cut;
    range(maxDisplacement.x(), initialSize.x(), position.x(), cut.uMin, cut.uMax);
    range(maxDisplacement.y(), initialSize.y(), position.y(), cut.vMin, cut.vMax);
    for (float* value : {&cut.uMin, &cut.uMax, &cut.vMin, &cut.vMax}) {
        *value = std::clamp(*value, 0.0f, 1.0f);
    }
    return cut;
}

void PictureOverlayController::OnAcceptProcessing() {
    if (phase != Phase::Framing) {
        return;
    }
    // Leaving Framing first makes a second OK, a back click or a late gesture do nothing, so the
    // cut-out taken here is the one that gets saved.
    SetPhase(Phase::Saving);
    StartRoutine(Save(ComputeCutOut()));
}

Routine PictureOverlayController::Save(CutOut cut) {
    // The worker keeps the only copy of the photo, so that its tens of megabytes are given
    // back there and not in a frame.
    saving = WorkerTask<QString>::Start(
        [source = std::move(loadedTexture), cut] {
            // Both sizes are cut from the same source with the same range, so the small picture
            // shows exactly what the big one does.
            const Texture big = Tools::CreateTexture(PICTURE_SIZE_BIG, PICTURE_SIZE_BIG, source,
                                                     Color::Black(), cut.uMin, cut.uMax, cut.vMin,
                                                     cut.vMax);
            const Texture small = Tools::CreateTexture(PICTURE_SIZE_SMALL, PICTURE_SIZE_SMALL,
                                                       source, Color::Black(), cut.uMin, cut.uMax,
                                                       cut.vMin, cut.vMax);
            if (big.IsNull() || small.IsNull()) {
                qCWarning(lcFiles) << "the framed pictures could not be made";
                return QString();
            }
            return Tools::SavePicturePair(big, small);
        },
        [](QString& path) { Tools::DeleteImageFile(path); });
    {
        const std::shared_ptr<WorkerTask<QString>> task = saving;
        RoutineWait written = WaitUntil([task] { return task->IsDone(); });
        co_await written;
    }
    // A missing result is treated like an empty path, so both end in the toast.
    const QString path = saving->Take().value_or(QString());
    saving.reset();
    if (path.isEmpty()) {
        // A full disk or a folder without access: the user hears of it, and no picture is
        // stored.
        ShowLongToast(QStringLiteral("ErrorSavingImage"));
    }
    // A failed save also goes through onOk, with "", and not through onCancel. The callback is
    // copied before the call so that it outlives any change to the member or the overlay while it
    // runs.
    SetPhase(Phase::Finished);
    if (onOkAction) {
        const OkAction ok = onOkAction;
        ok(path);
    }
}

void PictureOverlayController::OnClickBack() {
    if (phase != Phase::Framing) {
        return;
    }
    // A visible pop-up is closed through the pop-up path, and the visibility handler then reports
    // the cancel. The direct call below serves an overlay that is not showing, for which no such
    // change would come.
    if (IsVisible()) {
        OnPopUpCancel();
        return;
    }
    SetPhase(Phase::Finished);
    if (onCancelAction) {
        const CancelAction cancel = onCancelAction;
        cancel();
    }
}

void PictureOverlayController::OnBeforePopUpClosed(bool ok) {
    // The overlay is still visible at this point, so the cancel is only noted here.
    if (!ok) {
        cancelWhenHidden = true;
    }
}

void PictureOverlayController::Fail(const QString& textId) {
    ShowLongToast(textId);
    // Unlike the back button, this calls onCancel while the pop-up may still be visible, and
    // leaves it to the owner to close it.
    SetPhase(Phase::Finished);
    if (onCancelAction) {
        const CancelAction cancel = onCancelAction;
        cancel();
    }
}
