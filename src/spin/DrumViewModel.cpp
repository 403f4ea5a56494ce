/*
 * Turns the rig's physics state into values the 3D view can bind to. The constructor derives the
 * fixed dimensions once and, given a loop, subscribes to the end of the frame; there the frame's
 * time is judged first, then Update copies the balls, the drum and the weight. Colour and picture
 * come in through their own setters and do not touch the rig.
 */
#include "spin/DrumViewModel.h"

#include "platform/PhysicsBody.h"
#include "platform/SpriteImageProvider.h"
#include "spin/BallGeometry.h"
#include "spin/BallInstancing.h"
#include "spin/DrumRig.h"
#include "tools/PelmoraColorTools.h"

using namespace DrumRigLayout;

namespace {

QVector3D ToQt(const btVector3& v) {
    return QVector3D(float(v.x()), float(v.y()), float(v.z()));
}

}  // namespace

DrumViewModel::DrumViewModel(DrumRig* drumRig, FrameLoop* loop, QObject* parent)
    : QObject(parent),
      rig(drumRig),
      instancing(std::make_unique<BallInstancing>()),
      geometry(std::make_unique<BallGeometry>()) {
    instancing->SetBallScale(BALL_RADIUS);
    // The ridges as the rig builds them: centred a little inside the wall, reaching 2 cm into
    // it, the first half a wall segment past the bottom.
    bouncerCentreRadius = DRUM_INNER_RADIUS - 0.5f * BOUNCER_HEIGHT + 0.02f;
    bouncerFirstAngle = 180.0f / float(DRUM_WALL_SEGMENTS);
    // With the centre at 0.9 - 0.08 + 0.02 = 0.84 and a height of 0.16 + 0.04 = 0.20, a ridge
    // spans radii 0.74 to 0.94: it stands 0.16 out from the wall at 0.9, with its foot buried in
    // it.
    bouncerHeight = BOUNCER_HEIGHT + 0.04f;
    weightRestPosition = QVector3D(WEIGHT_X, WEIGHT_Y, WEIGHT_Z);
    holePosition = QVector3D(HOLE_X, HOLE_Y, HOLE_Z);
    outTriggerPosition = QVector3D(HOLE_X, TRIGGER_Y, HOLE_Z);
    outTriggerHalfSize = QVector3D(TRIGGER_HALF_X, TRIGGER_HALF_Y, TRIGGER_HALF_Z);
    SetCageColor(Color::White());
    if (loop) {
        frame = loop->Subscribe(FrameStage::EndOfFrame, [this, loop] {
            OnFrameTime(loop->UnscaledDeltaTime());
            Update();
        });
    }
    Update();
}

DrumViewModel::~DrumViewModel() {
    if (!cagePictureId.isEmpty()) {
        SpriteImageProvider::Unregister(cagePictureId);
    }
}

QQuick3DInstancing* DrumViewModel::Instancing() const {
    return instancing.get();
}

QQuick3DGeometry* DrumViewModel::Geometry() const {
    return geometry.get();
}

void DrumViewModel::Update() {
    // The pointer clears itself when the rig is destroyed; the last values then stay as they are
    // and no signal goes out.
    if (!rig) {
        return;
    }
    instancing->SetBalls(rig->UpdateBallInstances());
    const int newCount = instancing->Count();
    if (newCount != ballCount) {
        ballCount = newCount;
        emit ballCountChanged();
    }

    const btTransform drum = rig->Cage()->Transform();
    const btQuaternion q = drum.getRotation();
    drumPosition = ToQt(drum.getOrigin());
    // Bullet orders a quaternion x, y, z, w, while QQuaternion takes the scalar first.
    drumRotation = QQuaternion(float(q.w()), float(q.x()), float(q.y()), float(q.z()));
    angle = rig->CageAngleDegrees();
    weightPosition = ToQt(rig->WeightRigidBody()->Position());
    emit drumMoved();

    if (rig->AreBouncersActive() != bouncersVisible) {
        bouncersVisible = rig->AreBouncersActive();
        emit bouncersVisibleChanged();
    }
}

void DrumViewModel::OnFrameTime(double seconds) {
    // Written as a negation, the test also turns away NaN. Skipped frames count neither as warm-up
    // nor towards a window, and once multisampling is off nothing here turns it on again.
    if (!multisampling || !(seconds > 0.0) || seconds > FRAME_GAP_SECONDS) {
        return;
    }
    if (warmUpFrames > 0) {
        --warmUpFrames;
        return;
    }
    windowSeconds += seconds;
    if (++windowFrames < FRAME_RATE_WINDOW) {
        return;
    }
    // Windows follow one another without overlap. Thirty frames in 1.2 s give 25 fps and switch
    // multisampling off; exactly 30 fps keeps it.
    const double fps = windowFrames / windowSeconds;
    windowFrames = 0;
    windowSeconds = 0.0;
    if (fps < MIN_MULTISAMPLING_FPS) {
        multisampling = false;
        emit multisamplingChanged();
    }
}

void DrumViewModel::SetCageColor(const Color& colour) {
    cageColor = QColor::fromRgbF(colour.r, colour.g, colour.b, 1.0f);
    const bool white = PelmoraColorTools::IsSameColor(colour, QStringLiteral("FFFFFF"));
    cageEmissionColor = QColor(white ? QStringLiteral("#808080") : QStringLiteral("#0F0F0F"));
    emit cageColorChanged();
}

QVector3D DrumViewModel::CageEmissiveFactor() const {
    return QVector3D(cageEmissionColor.redF(), cageEmissionColor.greenF(),
                     cageEmissionColor.blueF());
}

bool DrumViewModel::SetCagePicture(const Sprite& sprite) {
    if (sprite.IsNull()) {
        return false;
    }
    // A new id for every picture: the view caches images by source.
    const QString id = SpriteImageProvider::NewId(QStringLiteral("cage-picture"));
    // The new picture is registered before the old one is dropped, so a failure here leaves the
    // old picture and its source as they were.
    if (!SpriteImageProvider::Register(id, sprite)) {
        return false;
    }
    if (!cagePictureId.isEmpty()) {
        SpriteImageProvider::Unregister(cagePictureId);
    }
    cagePictureId = id;
    cagePictureSource = SpriteImageProvider::Url(id);
    emit cagePictureChanged();
    return true;
}

void DrumViewModel::SetCagePictureVisible(bool visible) {
    if (visible == cagePictureVisible) {
        return;
    }
    cagePictureVisible = visible;
    emit cagePictureChanged();
}
