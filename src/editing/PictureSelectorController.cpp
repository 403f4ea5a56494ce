/*
 * Keeps an editor's current picture path, publishes its preview and runs the way from a pick to a
 * stored replacement. A pick raises the loading cover, waits three frames and creates a framing
 * overlay, whose result goes to the owner's accept callback; the owner is expected to pass it on
 * to AcceptPicture, which stores the path and closes the overlay. The cover and dimming flags
 * change together through SetCovers, and the overlay pointer marks whether a framing is running.
 */
#include "editing/PictureSelectorController.h"

#include "core/OverlayHost.h"
#include "files/FileOpenHelper.h"
#include "files/FileOpenHelperFileData.h"
#include "platform/Log.h"
#include "platform/SpriteImageProvider.h"
#include "tools/PelmoraTextureTools.h"
#include "tools/Tools.h"

PictureSelectorController::PictureSelectorController(QObject* parent) : Behaviour(parent) {}

PictureSelectorController::~PictureSelectorController() {
    ReleasePreview();
}

// Only stores the values: the view shows the picture once UpdatePicturePreview is called.
void PictureSelectorController::InitializePictureSelector(AcceptAction acceptPicture,
                                                          const QString& filePath) {
    acceptPictureCallback = std::move(acceptPicture);
    pictureHolder.SetFilePath(filePath);
}

void PictureSelectorController::ReleasePreview() {
    if (!previewId.isEmpty()) {
        SpriteImageProvider::Unregister(previewId);
        previewId.clear();
    }
}

void PictureSelectorController::UpdatePicturePreview() {
    // The old registration goes first, even when the path is now empty, so that at most one
    // preview per selector stays registered.
    ReleasePreview();
    const QString path = pictureHolder.FilePath();
    pictureVisible = !path.isEmpty();
    pictureSource = QUrl();
    if (pictureVisible) {
        // Decoded when the view first shows it, on the view's image thread.
        previewId = SpriteImageProvider::NewId(QStringLiteral("picture-selector"));
        SpriteImageProvider::RegisterLoader(previewId, [path] {
            // The loader holds its own copy of the path, since it runs later and must not read
            // this object's members. No turn is asked for: Prepare already applied the photo's
            // orientation before the framed picture was saved.
            const Texture picture =
                PelmoraTextureTools::LoadTexture(path, ExifOrientation::ORIENTATION_NORMAL);
            return PelmoraTextureTools::TextureToSprite(picture, QVector2D(0.5f, 0.5f)).ToImage();
        });
        pictureSource = SpriteImageProvider::Url(previewId);
    }
    emit previewChanged();
}

void PictureSelectorController::OnClickSelectPicture() {
    FileOpenHelper* files = FileOpenHelper::Instance();
    if (!files) {
        qCWarning(lcFiles) << "no file picker to choose a picture with";
        return;
    }
    // The pick may come back after the screen has gone.
    QPointer<PictureSelectorController> self(this);
    files->LaunchPickFile(FileOpenHelper::eFileType::Image,
                          [self](const FileOpenHelperFileData& data) {
                              if (self) {
                                  self->OnUserImageSelected(data);
                              }
                          });
}

void PictureSelectorController::OnUserImageSelected(const FileOpenHelperFileData& data) {
    // An empty path is not filtered out here; it travels on to the overlay, which fails at once
    // with a toast and closes.
    LoadImage(data.Path);
}

void PictureSelectorController::LoadImage(const QString& filePath) {
    // A pick that arrives while the cover or a framing is up is dropped, not queued.
    if (IsBusy()) {
        return;
    }
    StartRoutine(LoadImageRoutine(filePath));
}

Routine PictureSelectorController::LoadImageRoutine(QString filePath) {
    ShowPictureLoadingOverlay(true);
    // The cover reaches the screen before the slow work begins.
    for (int frame = 0; frame < 3; ++frame) {
        co_await EndOfFrame();
    }
    ShowPictureOverlay(true, filePath);
    // The overlay can fail inside the call above, and its cancel callback then clears the pointer,
    // so the pointer has to be checked again here.
    if (pictureOverlay) {
        ShowPictureLoadingOverlay(false);
    } else {
        // The overlay gave up at once, hiding its dimming layer: it stays hidden.
        SetCovers(false, false);
    }
}

void PictureSelectorController::SetCovers(bool loading, bool background) {
    if (pictureLoadingOverlayVisible != loading || overlayBackgroundVisible != background) {
        pictureLoadingOverlayVisible = loading;
        overlayBackgroundVisible = background;
        emit coversChanged();
    }
}

void PictureSelectorController::ShowPictureLoadingOverlay(bool show) {
    // The dimming layer is switched on whatever `show` is, because lowering the cover normally
    // reveals the framing overlay, which needs it. To hide both, use SetCovers directly.
    SetCovers(show, true);
}

void PictureSelectorController::ShowPictureOverlay(bool show, const QString& filePath) {
    SetCovers(pictureLoadingOverlayVisible, show);
    if (!show) {
        if (PictureOverlayController* overlay = pictureOverlay.data()) {
            // Cleared before closing, so a cancel callback that arrives while the overlay is
            // hiding finds nothing left to close.
            pictureOverlay.clear();
            // After a result or a failure the pop-up is usually still visible and has to be
            // closed; after a back click it is already hidden, so it is only destroyed.
            if (overlay->IsVisible()) {
                overlay->Close();
            } else {
                overlay->DestroyLater();
            }
            emit pictureOverlayChanged();
        }
        return;
    }
    if (pictureOverlay) {
        return;
    }
    // Each framing starts afresh: a new overlay, fitted, with its receivers registered.
    auto* overlay = new PictureOverlayController(this);
    // Stored before InitializePictureOverlay, which may call the cancel callback at once; that
    // callback finds the overlay through this pointer.
    pictureOverlay = overlay;
    overlay->ShowPopUp();
    if (OverlayHost* host = OverlayHost::Instance()) {
        host->Show(overlay, OVERLAY_VIEW_URL);
    }
    emit pictureOverlayChanged();
    overlay->InitializePictureOverlay(
        filePath,
        [this](const QString& path) {
            // With an accept callback set, closing is left to it, usually through AcceptPicture.
            // Without one the result is dropped and the overlay is closed here.
            if (acceptPictureCallback) {
                const AcceptAction accept = acceptPictureCallback;
                accept(path);
            } else {
                ShowPictureOverlay(false, QString());
            }
        },
        [this] { ShowPictureOverlay(false, QString()); });
}

void PictureSelectorController::AcceptPicture(const QString& processedFilePath,
                                              const Action& saveDataCallback,
                                              const Action& updatePictureCallback) {
    if (!processedFilePath.isEmpty()) {
        // The new path is set before the callbacks, so they can read it from Holder(). Saving
        // comes before the refresh.
        pictureHolder.SetFilePath(processedFilePath);
        if (saveDataCallback) {
            saveDataCallback();
        }
        if (updatePictureCallback) {
            updatePictureCallback();
        }
    }
    ShowPictureOverlay(false, QString());
}

// The files are deleted first, then the owner's callback runs while Holder() still names the old
// path, and only then is the path cleared. The update callback runs even when there was no picture
// to remove.
void PictureSelectorController::RemoveImage(const Action& removePreviousDataCallback,
                                            const Action& updatePictureCallback, bool keepFiles) {
    if (!pictureHolder.FilePath().isEmpty()) {
        if (!keepFiles) {
            Tools::DeleteImageFile(pictureHolder.FilePath());
        }
        if (removePreviousDataCallback) {
            removePreviousDataCallback();
        }
        pictureHolder.SetFilePath(QString());
    }
    if (updatePictureCallback) {
        updatePictureCallback();
    }
}
