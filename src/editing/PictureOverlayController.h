#pragma once

#include <QtQml/qqmlregistration.h>

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVector2D>
#include <functional>
#include <memory>
#include <optional>

#include "core/PopUpController.h"
#include "platform/Texture.h"
#include "platform/WorkerTask.h"
#include "spin/GestureController.h"

// The framing overlay: a picked picture inside a square frame, moved with one finger (or the
// mouse) and zoomed with two (or the wheel, a pinch of the trackpad); OK cuts the framed square
// out into a 512 x 512 picture and a 128 x 128 companion. Made for one framing and destroyed
// when it closes.
//
// Positions are layout units of the overlay with y up, the frame's centre at the origin. The
// picture's rectangle of `initialSize` is centred on `position` and scaled by `pictureScale`.
// Decoding the photo and writing the pictures run on a worker; meanwhile the overlay shows
// its loading cover and leaves the back key alone.
class PictureOverlayController : public PopUpController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by a picture selector for each framing")
    Q_PROPERTY(Phase phase READ GetPhase NOTIFY phaseChanged)
    Q_PROPERTY(bool loadingVisible READ LoadingVisible NOTIFY phaseChanged)
    Q_PROPERTY(QUrl pictureSource READ PictureSource NOTIFY pictureChanged)
    Q_PROPERTY(QSizeF initialSize READ InitialSizeF NOTIFY pictureChanged)
    Q_PROPERTY(QPointF position READ PositionF NOTIFY transformChanged)
    Q_PROPERTY(float pictureScale READ Scale NOTIFY transformChanged)
    Q_PROPERTY(float frameSize READ FrameSize CONSTANT)
    Q_PROPERTY(GestureController* gestureController READ GetGestureController CONSTANT)
    // Window pixels per layout unit of the overlay, from the view: the gestures' distances are
    // converted with it.
    Q_PROPERTY(qreal pixelsPerUnit READ PixelsPerUnit WRITE SetPixelsPerUnit NOTIFY
                   pixelsPerUnitChanged)
public:
    static constexpr int PICTURE_SIZE_BIG = 512;
    static constexpr int PICTURE_SIZE_SMALL = 128;
    static constexpr float PICTURE_CONTROL_SIZE_IN_UI = 300.0f;
    static constexpr float ZOOM_SPEED_FACTOR = 200.0f;
    static constexpr float MAX_SCALE = 50.0f;
    // The shorter side of the picture the view shows while framing; the cut-out is made from
    // the whole loaded picture.
    static constexpr int PREVIEW_SHORT_SIDE = 1024;

    // Preparing: the photo is being decoded. Framing: the user moves and zooms it. Saving:
    // the framed square is being written. Finished: the overlay has handed on its result or
    // given up.
    enum class Phase { Preparing, Framing, Saving, Finished };
    Q_ENUM(Phase)

    // The cut-out of the loaded picture, in its 0..1 coordinates (v = 0 is its bottom).
    struct CutOut {
        float uMin = 0.0f;
        float uMax = 1.0f;
        float vMin = 0.0f;
        float vMax = 1.0f;
    };

    using OkAction = std::function<void(const QString& path)>;
    using CancelAction = std::function<void()>;

    explicit PictureOverlayController(QObject* parent = nullptr);
    ~PictureOverlayController() override;

    // Starts preparing the frame for the picked file. `onOk` receives the path of the saved big
    // picture ("" when none could be made); `onCancel` closes the overlay, and is also how it
    // hides itself after a failure (with a toast).
    void InitializePictureOverlay(const QString& filePath, OkAction onOk, CancelAction onCancel);

    Q_INVOKABLE void OnAcceptProcessing();
    Q_INVOKABLE void OnClickBack();
    // The gesture controller's receivers: the change of distance between two fingers in
    // pixels (positive when they close), and one finger's movement in layout units.
    void OnZoom(float zoomLevel);
    void OnSlowDrag(float angle, QVector2D displacement);

    // The framed square as it stands.
    CutOut ComputeCutOut() const;

    bool IsCancelablePopUp() const override { return phase == Phase::Framing; }
    void OnBeforePopUpClosed(bool ok) override;

    Phase GetPhase() const { return phase; }
    bool LoadingVisible() const { return phase == Phase::Preparing || phase == Phase::Saving; }
    QUrl PictureSource() const { return pictureSource; }
    QVector2D InitialSize() const { return initialSize; }
    QSizeF InitialSizeF() const { return {initialSize.x(), initialSize.y()}; }
    QVector2D Position() const { return position; }
    QPointF PositionF() const { return {position.x(), position.y()}; }
    float Scale() const { return scale; }
    float TextureRatio() const { return textureRatio; }
    float InitialScale() const { return initialScale; }
    float MinScale() const { return minScale; }
    float MaxScale() const { return maxScale; }
    QVector2D MaxDisplacement() const { return maxDisplacement; }
    float FrameSize() const { return PICTURE_CONTROL_SIZE_IN_UI; }
    const Texture& LoadedTexture() const { return loadedTexture; }
    GestureController* GetGestureController() const { return gestureController; }
    qreal PixelsPerUnit() const { return pixelsPerUnit; }
    void SetPixelsPerUnit(qreal value);

signals:
    void phaseChanged();
    void pictureChanged();
    void transformChanged();
    void pixelsPerUnitChanged();

private:
    struct Loaded {
        Texture picture;
        QImage preview;
    };

    Routine Prepare(QString filePath);
    Routine Save(CutOut cutOut);
    // Fits the loaded picture so that it just covers the frame, centred.
    void FitPicture();
    void AdjustMaxDisplacement();
    void AdjustMinScale();
    void SetPhase(Phase value);
    // A long toast with the text, then the overlay goes.
    void Fail(const QString& textId);
    void ReleasePreview();

    float textureRatio = 1.0f;
    float initialScale = 1.0f;
    float minScale = 1.0f;
    float maxScale = MAX_SCALE;
    QVector2D maxDisplacement;
    QVector2D initialSize{PICTURE_CONTROL_SIZE_IN_UI, PICTURE_CONTROL_SIZE_IN_UI};
    OkAction onOkAction;
    CancelAction onCancelAction;
    Texture loadedTexture;
    GestureController* gestureController = nullptr;

    QVector2D position;
    float scale = 1.0f;
    Phase phase = Phase::Preparing;
    bool cancelWhenHidden = false;
    qreal pixelsPerUnit = 1.0;
    QString previewId;
    QUrl pictureSource;
    std::shared_ptr<WorkerTask<Loaded>> loading;
    std::shared_ptr<WorkerTask<QString>> saving;
};
