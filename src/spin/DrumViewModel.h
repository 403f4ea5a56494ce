#pragma once

#include <QtQuick3D/qquick3dgeometry.h>
#include <QtQuick3D/qquick3dinstancing.h>
#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQuaternion>
#include <QString>
#include <QUrl>
#include <QVector3D>
#include <memory>

#include "platform/Color.h"
#include "platform/FrameLoop.h"
#include "spin/DrumRigLayout.h"

class BallGeometry;
class BallInstancing;
class DrumRig;
class Sprite;

// What the 3D drum view draws of a drum rig: the balls as an instance table, the drum's and
// the weight's places, the cage colour and picture, and whether the bouncers are in. Refreshed
// once a frame (at the end of the frame when given a loop, otherwise by Update). The rig's
// dimensions are exposed as constants so that the view draws the same drum the physics has.
class DrumViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The spin screen makes the drum's view model")
    Q_PROPERTY(QQuick3DInstancing* ballInstancing READ Instancing CONSTANT)
    // The mesh of one ball, of radius 1 (the instances scale it to the ball radius).
    Q_PROPERTY(QQuick3DGeometry* ballGeometry READ Geometry CONSTANT)
    Q_PROPERTY(int ballCount READ BallCount NOTIFY ballCountChanged)

    Q_PROPERTY(float angle READ Angle NOTIFY drumMoved)
    Q_PROPERTY(QVector3D drumPosition READ DrumPosition NOTIFY drumMoved)
    Q_PROPERTY(QQuaternion drumRotation READ DrumRotation NOTIFY drumMoved)
    Q_PROPERTY(QVector3D weightPosition READ WeightPosition NOTIFY drumMoved)
    Q_PROPERTY(bool bouncersVisible READ BouncersVisible NOTIFY bouncersVisibleChanged)

    Q_PROPERTY(QColor cageColor READ CageColor NOTIFY cageColorChanged)
    Q_PROPERTY(QColor cageEmissionColor READ CageEmissionColor NOTIFY cageColorChanged)
    // The emission colour as a material's emissive factor takes it.
    Q_PROPERTY(QVector3D cageEmissiveFactor READ CageEmissiveFactor NOTIFY cageColorChanged)

    // Multisampled edges, while the frames keep up: off for the rest of the visit once they
    // run below MIN_MULTISAMPLING_FPS, where its cost is better spent on the frame rate.
    Q_PROPERTY(bool multisampling READ Multisampling NOTIFY multisamplingChanged)

    Q_PROPERTY(QUrl cagePictureSource READ CagePictureSource NOTIFY cagePictureChanged)
    Q_PROPERTY(bool cagePictureVisible READ CagePictureVisible NOTIFY cagePictureChanged)

    // The rig's dimensions (metres, world axes with y up and z towards the viewer).
    Q_PROPERTY(float ballRadius MEMBER ballRadius CONSTANT)
    Q_PROPERTY(float drumInnerRadius MEMBER drumInnerRadius CONSTANT)
    Q_PROPERTY(float drumInnerHalfDepth MEMBER drumInnerHalfDepth CONSTANT)
    Q_PROPERTY(float drumWallThickness MEMBER drumWallThickness CONSTANT)
    Q_PROPERTY(int drumWallSegments MEMBER drumWallSegments CONSTANT)
    Q_PROPERTY(int bouncerCount MEMBER bouncerCount CONSTANT)
    Q_PROPERTY(float bouncerHeight MEMBER bouncerHeight CONSTANT)
    Q_PROPERTY(float bouncerHalfThickness MEMBER bouncerHalfThickness CONSTANT)
    // Distance of a bouncer's centre from the axis, and the first bouncer's angle (degrees).
    Q_PROPERTY(float bouncerCentreRadius MEMBER bouncerCentreRadius CONSTANT)
    Q_PROPERTY(float bouncerFirstAngle MEMBER bouncerFirstAngle CONSTANT)
    Q_PROPERTY(float weightRadius MEMBER weightRadius CONSTANT)
    // The weight's place in the drum's own frame.
    Q_PROPERTY(QVector3D weightRestPosition MEMBER weightRestPosition CONSTANT)
    Q_PROPERTY(QVector3D holePosition MEMBER holePosition CONSTANT)
    Q_PROPERTY(QVector3D outTriggerPosition MEMBER outTriggerPosition CONSTANT)
    Q_PROPERTY(QVector3D outTriggerHalfSize MEMBER outTriggerHalfSize CONSTANT)

public:
    static constexpr double MIN_MULTISAMPLING_FPS = 30.0;
    // Frames judged together, after as many first frames that warm the renderer up.
    static constexpr int FRAME_RATE_WINDOW = 30;
    // A longer gap between frames is a pause (nothing to draw, a stall), not a frame rate.
    static constexpr double FRAME_GAP_SECONDS = 0.25;

    // The rig is not owned and may go first. With a loop, the view model refreshes itself at
    // the end of every frame.
    explicit DrumViewModel(DrumRig* rig, FrameLoop* loop = nullptr, QObject* parent = nullptr);
    ~DrumViewModel() override;

    // Reads the rig's current state.
    void Update();

    // Tints the drum; the emission is mid grey for a white cage (so that it reads as white
    // under the lights) and near black otherwise.
    void SetCageColor(const Color& colour);
    // Shows this picture on the holder; false (and nothing changes) for no sprite.
    bool SetCagePicture(const Sprite& sprite);
    void SetCagePictureVisible(bool visible);

    QQuick3DInstancing* Instancing() const;
    QQuick3DGeometry* Geometry() const;
    BallInstancing* Balls() const { return instancing.get(); }
    int BallCount() const { return ballCount; }
    float Angle() const { return angle; }
    QVector3D DrumPosition() const { return drumPosition; }
    QQuaternion DrumRotation() const { return drumRotation; }
    QVector3D WeightPosition() const { return weightPosition; }
    bool BouncersVisible() const { return bouncersVisible; }
    QColor CageColor() const { return cageColor; }
    QColor CageEmissionColor() const { return cageEmissionColor; }
    QVector3D CageEmissiveFactor() const;
    QUrl CagePictureSource() const { return cagePictureSource; }
    bool CagePictureVisible() const { return cagePictureVisible; }
    bool Multisampling() const { return multisampling; }
    // Counts a frame that followed the last one after `seconds` (called by the loop's frames).
    void OnFrameTime(double seconds);

signals:
    void ballCountChanged();
    void drumMoved();
    void bouncersVisibleChanged();
    void cageColorChanged();
    void cagePictureChanged();
    void multisamplingChanged();

private:
    QPointer<DrumRig> rig;
    std::unique_ptr<BallInstancing> instancing;
    std::unique_ptr<BallGeometry> geometry;
    FrameLoop::Subscription frame;
    int ballCount = 0;
    float angle = 0.0f;
    QVector3D drumPosition;
    QQuaternion drumRotation;
    QVector3D weightPosition;
    bool bouncersVisible = false;
    QColor cageColor = Qt::white;
    QColor cageEmissionColor;
    QString cagePictureId;
    QUrl cagePictureSource;
    bool cagePictureVisible = false;
    bool multisampling = true;
    int warmUpFrames = FRAME_RATE_WINDOW;
    int windowFrames = 0;
    double windowSeconds = 0.0;

    float ballRadius = DrumRigLayout::BALL_RADIUS;
    float drumInnerRadius = DrumRigLayout::DRUM_INNER_RADIUS;
    float drumInnerHalfDepth = DrumRigLayout::DRUM_INNER_HALF_DEPTH;
    float drumWallThickness = DrumRigLayout::DRUM_WALL_THICKNESS;
    int drumWallSegments = DrumRigLayout::DRUM_WALL_SEGMENTS;
    int bouncerCount = DrumRigLayout::BOUNCER_COUNT;
    float bouncerHeight = DrumRigLayout::BOUNCER_HEIGHT;
    float bouncerHalfThickness = DrumRigLayout::BOUNCER_HALF_THICKNESS;
    float bouncerCentreRadius;
    float bouncerFirstAngle;
    float weightRadius = DrumRigLayout::WEIGHT_RADIUS;
    QVector3D weightRestPosition;
    QVector3D holePosition;
    QVector3D outTriggerPosition;
    QVector3D outTriggerHalfSize;
};
