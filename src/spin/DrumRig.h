#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVector3D>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/PhysicsWorld.h"
#include "spin/BallInstance.h"

class AudioElement;
class Ball;
class FrameLoop;
class RandomGenerator;

// The spin screen's physical drum: a drum on a hinge about z with a motor, a weight fixed
// to it, bouncers inside, the hole and the out trigger below it, the ball template and the
// ball container. Built from DrumRigLayout; owns its physics world.
class DrumRig : public QObject {
    Q_OBJECT
public:
    struct Options {
        // Bullet's default broadphase and margins, for comparison.
        bool bulletDefaults = false;
        // Stepped by this loop when given; otherwise call Step of World(). The world delivers
        // its events right after each step.
        FrameLoop* loop = nullptr;
    };

    explicit DrumRig(const Options& options, QObject* parent = nullptr);
    ~DrumRig() override;

    PhysicsWorld& World() { return *world; }
    // The time the drum's physics has simulated.
    double SimulatedSeconds() const { return world->SimulatedSeconds(); }

    // Rig objects.
    PhysicsBody* Cage() const { return cage; }
    PhysicsHinge* CageHingeJoint() const { return hinge; }
    PhysicsBody* WeightRigidBody() const { return weight; }
    PhysicsBody* OutTrigger() const { return outTrigger; }
    QObject* BallList() const { return ballList; }
    btVector3 HolePosition() const;

    // Makes a ball from the template (tagged "Ball", with the collision clip): a child of
    // the ball container, inactive until placed.
    Ball* CreateBall();
    void SetBallCollisionSound(std::shared_ptr<AudioElement> sound);

    // The container's children that are balls, in child order.
    QList<Ball*> Balls() const;
    int NumBalls() const;

    // Hinge motor: on while spinning, off for a stop. The physics follows: the balls tumble
    // with few solver passes and no rolling resistance while it turns, and settle with more
    // of both while it does not.
    void SetMotorEnabled(bool enabled);
    bool IsMotorEnabled() const;
    bool IsTumbling() const { return tumbling; }
    void SetWeightMass(float mass);
    float WeightMass() const;
    bool IsWeightAsleep() const;
    btVector3 WeightVelocity() const;
    // The drum's rotation about z in degrees, 0..360.
    float CageAngleDegrees() const;
    void SetBouncersActive(bool active);
    bool AreBouncersActive() const { return bouncersActive; }

    // Puts the ball at local (0, 0.25 index, 0.25) of the container and activates it; it
    // drops into the drum.
    void PlaceBallForLoading(Ball* ball, int index);
    // Places the balls for loading in turn (ball i at the place of index i): the first now,
    // then one per LOAD_INTERVAL of simulated time, before the physics step that is due.
    void QueueBallsForLoading(const QList<Ball*>& balls);
    // Queued balls not placed yet.
    bool IsLoadingBalls() const { return !loadQueue.empty(); }
    // A ball's position in the container's space.
    btVector3 LocalPosition(const Ball* ball) const;
    // A random impulse, each component uniform in [-1, 1], on every active ball; returns
    // them, one per active ball in child order.
    std::vector<QVector3D> ShakeBalls(RandomGenerator& random);
    // Gives the active balls these impulses, in child order, as ShakeBalls does. False when
    // their number is not the number of active balls (as many as both have are applied).
    bool ApplyShake(const std::vector<QVector3D>& impulses);
    // The active ball with the lowest world height; the earlier child on a tie.
    Ball* LowestBall() const;
    // Moves the ball to the hole and frees only its vertical movement; it falls into the
    // out trigger.
    void MoveBallToHole(Ball* ball);

    // Positions, rotations and colours of the active balls, for drawing.
    const std::vector<BallInstance>& UpdateBallInstances();
    const std::vector<BallInstance>& BallInstances() const { return instances; }

signals:
    void ballInstancesChanged();

private:
    void BuildDrum();
    void SetTumbling(bool tumbling);
    float BallRollingFriction() const;
    void BeforeStep(float seconds);
    btTransform ContainerToWorld(const btVector3& local) const;

    std::unique_ptr<PhysicsWorld> world;
    PhysicsBody* cage = nullptr;
    PhysicsHinge* hinge = nullptr;
    PhysicsBody* weight = nullptr;
    PhysicsBody* outTrigger = nullptr;
    QObject* ballList = nullptr;
    std::shared_ptr<btCollisionShape> drumWithBouncers;
    std::shared_ptr<btCollisionShape> drumWithoutBouncers;
    PhysicsBodySettings ballTemplate;
    std::shared_ptr<AudioElement> ballCollisionSound;
    bool bouncersActive = false;
    bool tumbling = false;
    void PlaceQueuedBall();

    std::vector<QPointer<Ball>> chuteBalls;  // placed balls still falling towards the drum
    std::deque<QPointer<Ball>> loadQueue;
    int nextLoadIndex = 0;
    double loadClock = 0.0;  // simulated seconds since the last ball was placed
    std::uint64_t beforeStepId = 0;
    std::vector<BallInstance> instances;
};
