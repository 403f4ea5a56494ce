#pragma once

#include <QtQml/qqmlregistration.h>

#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

#include "editing/PictureHolder.h"
#include "editing/PictureOverlayController.h"
#include "platform/Behaviour.h"

class FileOpenHelperFileData;

// An editor's picture: the preview of the current picture with a button to remove it, or the
// gallery button; a picked picture goes through the loading cover into the framing overlay,
// and the editor stores what the overlay saved.
class PictureSelectorController : public Behaviour {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of an editor screen")
    Q_PROPERTY(QUrl picture READ Picture NOTIFY previewChanged)
    Q_PROPERTY(bool pictureVisible READ PictureVisible NOTIFY previewChanged)
    Q_PROPERTY(bool removePictureButtonVisible READ PictureVisible NOTIFY previewChanged)
    Q_PROPERTY(bool galleryButtonVisible READ GalleryButtonVisible NOTIFY previewChanged)
    Q_PROPERTY(bool pictureLoadingOverlayVisible READ PictureLoadingOverlayVisible NOTIFY
                   coversChanged)
    Q_PROPERTY(bool overlayBackgroundVisible READ OverlayBackgroundVisible NOTIFY coversChanged)
    Q_PROPERTY(PictureOverlayController* pictureOverlay READ PictureOverlay NOTIFY
                   pictureOverlayChanged)
public:
    using AcceptAction = std::function<void(const QString& processedFilePath)>;
    using Action = std::function<void()>;

    static inline const QUrl OVERLAY_VIEW_URL =
        QUrl(QStringLiteral("qrc:/qt/qml/Drumvolta/editing/PictureOverlayView.qml"));

    explicit PictureSelectorController(QObject* parent = nullptr);
    ~PictureSelectorController() override;

    void InitializePictureSelector(AcceptAction acceptPictureCallback, const QString& filePath);
    void UpdatePicturePreview();

    // The gallery button: the platform's picker for pictures.
    Q_INVOKABLE void OnClickSelectPicture();
    void OnUserImageSelected(const FileOpenHelperFileData& data);
    // The loading cover for three frames, then the framing overlay for the file.
    void LoadImage(const QString& filePath);

    void ShowPictureLoadingOverlay(bool show);
    void ShowPictureOverlay(bool show, const QString& filePath);

    // The overlay's result: stored and shown unless it is "" (nothing could be saved, and the
    // current picture stays); then the overlay and its dimming layer go. The previous
    // picture's files are not touched.
    void AcceptPicture(const QString& processedFilePath, const Action& saveDataCallback,
                       const Action& updatePictureCallback);
    // Forgets the current picture, deleting its files unless `keepFiles` (another record
    // still names them).
    void RemoveImage(const Action& removePreviousDataCallback, const Action& updatePictureCallback,
                     bool keepFiles = false);

    const PictureHolder& Holder() const { return pictureHolder; }
    // The loading cover or the overlay is up: the screen's back key is theirs.
    bool IsBusy() const { return pictureLoadingOverlayVisible || pictureOverlay; }

    QUrl Picture() const { return pictureSource; }
    bool PictureVisible() const { return pictureVisible; }
    bool GalleryButtonVisible() const { return !pictureVisible; }
    bool PictureLoadingOverlayVisible() const { return pictureLoadingOverlayVisible; }
    bool OverlayBackgroundVisible() const { return overlayBackgroundVisible; }
    PictureOverlayController* PictureOverlay() const { return pictureOverlay; }

signals:
    void previewChanged();
    void coversChanged();
    void pictureOverlayChanged();

private:
    Routine LoadImageRoutine(QString filePath);
    void SetCovers(bool loading, bool background);
    void ReleasePreview();

    PictureHolder pictureHolder;
    AcceptAction acceptPictureCallback;
    QPointer<PictureOverlayController> pictureOverlay;
    bool pictureLoadingOverlayVisible = false;
    bool overlayBackgroundVisible = false;
    bool pictureVisible = false;
    QString previewId;
    QUrl pictureSource;
};
