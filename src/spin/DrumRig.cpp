/*
 * Holds the physics of the drum: a hinged cage with a weight fixed to it, a trigger below the
 * hole, and the balls. Balls are created outside the world, then placed one by one from a queue in
 * a chute above the drum, where they pass through its wall until they are wholly inside. The hook
 * that runs before each fixed step drives this loading, matches the motor to the number of active
 * balls and steers the balls in the chute. Balls are children of one list object, and their order
 * there is what lets a recorded shake be applied again. Motor state also sets the solver's
 * iterations and the balls' rolling friction.
 */
#include "spin/DrumRig.h"

#include <cmath>

#include "audio/DrumvoltaAudioManager.h"
#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "platform/RandomGenerator.h"
#include "spin/Ball.h"
#include "spin/DrumRigLayout.h"

using namespace DrumRigLayout;

namespace {

// Pairs of bodies whose boxes meet: a full drum of 1,000 tumbling balls keeps about 7,000.
constexpr int kPairPoolSize = 12288;

// Bullet's default filter lets two bodies collide when each one's mask holds the other's group.
// Leaving GROUP_DRUM out of the ball's mask is therefore enough to let it through the wall, with
// no change to the drum.
constexpr int kBallCollidesWith = GROUP_BALL | GROUP_DRUM | GROUP_TRIGGER;
// A ball on its way in passes through the drum's wall.
constexpr int kChuteBallCollidesWith = GROUP_BALL | GROUP_TRIGGER;

// Tells whether the whole ball is clear of the wall, not just its centre: the ball's radius and a
// margin are taken off the drum's radius. Turning wall collisions on any earlier would leave ball
// and wall overlapping, and the solver would push them apart with a jolt. Squared lengths are
// compared, which saves a square root.
bool IsInsideDrum(const btVector3& position) {
    const float limit = DRUM_INNER_RADIUS - BALL_RADIUS - CHUTE_RELEASE_MARGIN;
    return position.x() * position.x() + position.y() * position.y() < limit * limit &&
           std::abs(position.z()) < DRUM_INNER_HALF_DEPTH - BALL_RADIUS;
}

btTransform Placed(const btVector3& origin, float angleAboutZ) {
    btTransform transform;
    transform.setIdentity();
    transform.setRotation(btQuaternion(btVector3(0, 0, 1), angleAboutZ));
    transform.setOrigin(origin);
    return transform;
}

}  // namespace

DrumRig::DrumRig(const Options& options, QObject* parent) : QObject(parent) {
    PhysicsWorldSettings settings;
    settings.bulletDefaults = options.bulletDefaults;
    settings.deactivationSeconds = DEACTIVATION_SECONDS;
    settings.solverIterations = SOLVER_ITERATIONS_SETTLING;
    settings.pairPoolSize = kPairPoolSize;
    // A ball that reaches the out trigger is drawn in that very step, however many steps the
    // frame runs, so a replay one step per frame draws it in the same step.
    settings.deliverEventsEachStep = true;
    world = std::make_unique<PhysicsWorld>(settings);
    // Without a loop the world is not attached to one here, and whoever owns the rig has to drive
    // the steps.
    if (options.loop) {
        world->Attach(*options.loop, FIXED_STEP);
    }
    // Parent of the balls: Balls() finds them among its children, and deleting it deletes them
    // all.
    ballList = new QObject(this);
    ballList->setObjectName(QStringLiteral("BallList"));
    BuildDrum();
    // Added after BuildDrum because the hook uses the hinge and the ball list, which must exist by
    // the first step.
    beforeStepId = world->AddBeforeStep([this](float seconds) { BeforeStep(seconds); });
    if (PelmoraAudioManager* manager = PelmoraAudioManager::Instance()) {
        ballCollisionSound =
            manager->FindAudioElementById(DrumvoltaAudioManager::SOUND_NAME_SPIN_COLLISION);
    }
}

DrumRig::~DrumRig() {
    // The balls own bodies of the world, so they go first.
    delete ballList;
    ballList = nullptr;
    // The hook holds a bare pointer to this rig, so it must not outlast it.
    world->RemoveBeforeStep(beforeStepId);
}

// Builds both drum shapes from one growing list of parts, then the drum body on its hinge, the
// weight, the trigger and the settings that new balls are made from. The drum's axis is the z axis
// through the origin, which IsInsideDrum relies on.
void DrumRig::BuildDrum() {
    PhysicsWorld& w = *world;
    const float wallMiddle = DRUM_INNER_RADIUS + 0.5f * DRUM_WALL_THICKNESS;
    const float outerRadius = DRUM_INNER_RADIUS + DRUM_WALL_THICKNESS;
    // Segments as long as the outer polygon's sides: they overlap on the inside, no gaps.
    const float segmentHalfLength = outerRadius * std::tan(PI / DRUM_WALL_SEGMENTS);
    const float outerHalfDepth = DRUM_INNER_HALF_DEPTH + DRUM_WALL_THICKNESS;
    auto segment =
        w.MakeBox(btVector3(segmentHalfLength, 0.5f * DRUM_WALL_THICKNESS, outerHalfDepth));
    auto plate = w.MakeBox(btVector3(outerRadius, outerRadius, 0.5f * DRUM_WALL_THICKNESS));
    // The extra 0.02 here and in the bouncer's centre make it span from DRUM_INNER_RADIUS -
    // BOUNCER_HEIGHT up to DRUM_INNER_RADIUS + 0.04: the full height stands inside the drum and
    // the foot sinks into the wall.
    auto bouncer = w.MakeBox(
        btVector3(BOUNCER_HALF_THICKNESS, 0.5f * BOUNCER_HEIGHT + 0.02f, DRUM_INNER_HALF_DEPTH));

    std::vector<PhysicsWorld::ShapePart> parts;
    for (int i = 0; i < DRUM_WALL_SEGMENTS; ++i) {
        const float angle = 2.0f * PI * float(i) / float(DRUM_WALL_SEGMENTS);
        // Segment 0 lies at the bottom and the others follow around the axis. Centre and box turn
        // by the same angle, which keeps each box's long side along the rim.
        const btVector3 centre = btVector3(0, -wallMiddle, 0).rotate(btVector3(0, 0, 1), angle);
        parts.push_back({segment, Placed(centre, angle)});
    }
    // Puts the plates' inner faces at DRUM_INNER_HALF_DEPTH and their outer faces level with the
    // ends of the wall segments.
    const float plateZ = DRUM_INNER_HALF_DEPTH + 0.5f * DRUM_WALL_THICKNESS;
    parts.push_back({plate, Placed(btVector3(0, 0, plateZ), 0)});
    parts.push_back({plate, Placed(btVector3(0, 0, -plateZ), 0)});
    drumWithoutBouncers = w.MakeCompound(parts);
    // Ridges between wall segments, reaching a little into the wall.
    const float bouncerMiddle = DRUM_INNER_RADIUS - 0.5f * BOUNCER_HEIGHT + 0.02f;
    for (int i = 0; i < BOUNCER_COUNT; ++i) {
        // Half a segment's angle is added because segment centres lie at 0, 2 PI / n and so on:
        // the first bouncer then sits at PI / n, the joint between segments 0 and 1.
        const float angle =
            2.0f * PI * float(i) / float(BOUNCER_COUNT) + PI / float(DRUM_WALL_SEGMENTS);
        const btVector3 centre = btVector3(0, -bouncerMiddle, 0).rotate(btVector3(0, 0, 1), angle);
        parts.push_back({bouncer, Placed(centre, angle)});
    }
    drumWithBouncers = w.MakeCompound(parts);

    // A thin-walled cylinder: all mass on the rim for the spin, spread along z for the rest.
    const float r2 = wallMiddle * wallMiddle;
    const float depth = 2.0f * outerHalfDepth;
    const btVector3 drumInertia(DRUM_MASS * (0.5f * r2 + depth * depth / 12.0f),
                                DRUM_MASS * (0.5f * r2 + depth * depth / 12.0f), DRUM_MASS * r2);

    PhysicsBodySettings drum;
    // Must agree with the starting value of bouncersActive, since SetBouncersActive does nothing
    // when the value it is given is unchanged.
    drum.shape = drumWithoutBouncers;
    drum.mass = DRUM_MASS;
    drum.localInertia = drumInertia;
    drum.friction = DRUM_FRICTION;
    drum.restitution = DRUM_RESTITUTION;
    drum.angularDamping = DRUM_ANGULAR_DAMPING;
    drum.linearSleepThreshold = DRUM_SLEEP_LINEAR;
    drum.angularSleepThreshold = DRUM_SLEEP_ANGULAR;
    drum.collisionGroup = GROUP_DRUM;
    drum.collisionMask = GROUP_BALL;
    drum.tag = QStringLiteral("Cage");
    cage = w.CreateBody(drum);
    hinge = w.CreateHinge(cage, btVector3(0, 0, 0), btVector3(0, 0, 1));
    // The motor's limit is an impulse, torque times step length. This is a starting value for an
    // empty drum; BeforeStep sets it anew for the balls at hand.
    hinge->SetMotor(MOTOR_TARGET_VELOCITY, MOTOR_BASE_TORQUE * FIXED_STEP);
    hinge->SetMotorEnabled(false);

    PhysicsBodySettings weightSettings;
    weightSettings.shape = w.MakeSphere(WEIGHT_RADIUS);
    weightSettings.mass = WEIGHT_MASS_STOPPING;  // the drum waits upright until the first spin
    weightSettings.transform = Placed(btVector3(WEIGHT_X, WEIGHT_Y, WEIGHT_Z), 0);
    weightSettings.linearDamping = WEIGHT_LINEAR_DAMPING;
    weightSettings.linearSleepThreshold = WEIGHT_SLEEP_LINEAR;
    weightSettings.angularSleepThreshold = WEIGHT_SLEEP_ANGULAR;
    weightSettings.collisionGroup = GROUP_WEIGHT;
    // The weight touches nothing and acts on the drum through the fixed joint alone.
    weightSettings.collisionMask = 0;
    weightSettings.tag = QStringLiteral("Weight");
    weight = w.CreateBody(weightSettings);
    w.CreateFixedJoint(cage, weight);

    PhysicsBodySettings trigger;
    trigger.shape = w.MakeBox(btVector3(TRIGGER_HALF_X, TRIGGER_HALF_Y, TRIGGER_HALF_Z));
    trigger.trigger = true;
    trigger.transform = Placed(btVector3(HOLE_X, TRIGGER_Y, HOLE_Z), 0);
    trigger.collisionGroup = GROUP_TRIGGER;
    trigger.collisionMask = GROUP_BALL;
    trigger.tag = Ball::OUT_TRIGGER_TAG;
    outTrigger = w.CreateBody(trigger);

    ballTemplate.shape = w.MakeSphere(BALL_RADIUS);
    ballTemplate.mass = BALL_MASS;
    ballTemplate.friction = BALL_FRICTION;
    ballTemplate.restitution = BALL_RESTITUTION;
    ballTemplate.rollingFriction = BALL_ROLLING_FRICTION;
    ballTemplate.spinningFriction = BALL_SPINNING_FRICTION;
    ballTemplate.linearDamping = BALL_LINEAR_DAMPING;
    ballTemplate.angularDamping = BALL_ANGULAR_DAMPING;
    ballTemplate.linearSleepThreshold = BALL_SLEEP_LINEAR;
    ballTemplate.angularSleepThreshold = BALL_SLEEP_ANGULAR;
    ballTemplate.ccdMotionThreshold = BALL_CCD_MOTION_THRESHOLD;
    ballTemplate.ccdSweptSphereRadius = BALL_CCD_SWEPT_RADIUS;
    ballTemplate.collisionGroup = GROUP_BALL;
    ballTemplate.collisionMask = kBallCollidesWith;
    ballTemplate.tag = Ball::TAG;
    // A new ball stays out of the world until PlaceBallForLoading or MoveBallToHole activates it.
    ballTemplate.addToWorld = false;
}

btVector3 DrumRig::HolePosition() const {
    return btVector3(HOLE_X, HOLE_Y, HOLE_Z);
}

Ball* DrumRig::CreateBall() {
    PhysicsBody* body = world->CreateBody(ballTemplate);
    if (!body) {
        return nullptr;
    }
    // The template holds the friction for a settling drum. A ball made while the drum tumbles
    // needs the other value at once, as SetTumbling reaches just the balls that exist when it is
    // called.
    body->SetRollingFriction(BallRollingFriction());
    auto* ball = new Ball(body, ballList);
    ball->SetCollisionSound(ballCollisionSound);
    return ball;
}

void DrumRig::SetBallCollisionSound(std::shared_ptr<AudioElement> sound) {
    ballCollisionSound = std::move(sound);
    for (Ball* ball : Balls()) {
        ball->SetCollisionSound(ballCollisionSound);
    }
}

// Returns a fresh list in order of creation, the order in which QObject keeps children. ShakeBalls
// and ApplyShake pair impulses with balls by this order, so changing it would break the replay of
// recorded shakes.
QList<Ball*> DrumRig::Balls() const {
    QList<Ball*> balls;
    if (!ballList) {
        return balls;
    }
    const QObjectList& children = ballList->children();
    balls.reserve(children.size());
    for (QObject* child : children) {
        if (auto* ball = qobject_cast<Ball*>(child)) {
            balls.append(ball);
        }
    }
    return balls;
}

int DrumRig::NumBalls() const {
    return static_cast<int>(Balls().size());
}

void DrumRig::SetMotorEnabled(bool enabled) {
    hinge->SetMotorEnabled(enabled);
    SetTumbling(enabled);
}

// Switches solver and balls together: rolling friction is zero while the drum tumbles and comes
// back when it settles, helping the balls to come to rest.
void DrumRig::SetTumbling(bool value) {
    tumbling = value;
    world->SetSolverIterations(tumbling ? SOLVER_ITERATIONS_SPINNING : SOLVER_ITERATIONS_SETTLING);
    for (Ball* ball : Balls()) {
        ball->Body()->SetRollingFriction(BallRollingFriction());
    }
}

float DrumRig::BallRollingFriction() const {
    return tumbling ? 0.0f : BALL_ROLLING_FRICTION;
}

bool DrumRig::IsMotorEnabled() const {
    return hinge->IsMotorEnabled();
}

void DrumRig::SetWeightMass(float mass) {
    weight->SetMass(mass);
}

float DrumRig::WeightMass() const {
    return weight->Mass();
}

bool DrumRig::IsWeightAsleep() const {
    return weight->IsSleeping();
}

btVector3 DrumRig::WeightVelocity() const {
    return weight->LinearVelocity();
}

// Reads the turn about z from the rotated x axis, whose components are the cosine and sine of the
// angle. atan2 gives -180 to 180, so -90 becomes 270.
float DrumRig::CageAngleDegrees() const {
    const btMatrix3x3 basis = cage->Transform().getBasis();
    float degrees = std::atan2(basis[1][0], basis[0][0]) * 180.0f / PI;
    if (degrees < 0.0f) {
        degrees += 360.0f;
    }
    // A tiny negative angle such as -0.000001 rounds to exactly 360 in float once 360 is added; it
    // is returned as 0 to keep the result below 360.
    return degrees >= 360.0f ? 0.0f : degrees;
}

void DrumRig::SetBouncersActive(bool active) {
    if (active == bouncersActive) {
        return;
    }
    bouncersActive = active;
    cage->SetShape(active ? drumWithBouncers : drumWithoutBouncers);
}

btTransform DrumRig::ContainerToWorld(const btVector3& local) const {
    btTransform transform;
    transform.setIdentity();
    transform.setOrigin(btVector3(CONTAINER_X, CONTAINER_Y, CONTAINER_Z) + CONTAINER_SCALE * local);
    return transform;
}

// The inverse of ContainerToWorld. A null ball gives the container's origin, which a caller cannot
// tell from a ball that is really there.
btVector3 DrumRig::LocalPosition(const Ball* ball) const {
    if (!ball || !ball->Body()) {
        return btVector3(0, 0, 0);
    }
    return (ball->Body()->Position() - btVector3(CONTAINER_X, CONTAINER_Y, CONTAINER_Z)) /
           CONTAINER_SCALE;
}

// Places a ball at a height that grows with its index: index 3 starts three LOAD_STEP_HEIGHT, in
// container units, above index 0. Even and odd indexes spin in opposite directions.
void DrumRig::PlaceBallForLoading(Ball* ball, int index) {
    if (!ball || !ball->Body()) {
        return;
    }
    PhysicsBody* body = ball->Body();
    const btTransform placed =
        ContainerToWorld(btVector3(0, LOAD_STEP_HEIGHT * float(index), LOAD_DEPTH));
    body->SetTransform(placed);
    const bool inside = IsInsideDrum(placed.getOrigin());
    // Set before the ball is activated, so that it never takes part in a step with the wrong mask.
    // A ball that starts inside collides with the drum from the outset and needs no steering in
    // the chute.
    body->SetCollisionFilter(GROUP_BALL, inside ? kBallCollidesWith : kChuteBallCollidesWith);
    ball->SetActive(true);
    body->SetLinearVelocity(btVector3(0, -CHUTE_SPEED, 0));
    body->SetAngularVelocity(btVector3(0, 0, index % 2 == 0 ? CHUTE_SPIN : -CHUTE_SPIN));
    if (!inside) {
        chuteBalls.emplace_back(ball);
    }
}

// Adds to whatever is still queued, but restarts the index and the clock for all of it. The first
// ball is placed at once and the rest follow from BeforeStep, one per LOAD_INTERVAL.
void DrumRig::QueueBallsForLoading(const QList<Ball*>& balls) {
    for (Ball* ball : balls) {
        loadQueue.emplace_back(ball);
    }
    nextLoadIndex = 0;
    loadClock = 0.0;
    if (!loadQueue.empty()) {
        PlaceQueuedBall();
    }
}

void DrumRig::PlaceQueuedBall() {
    const QPointer<Ball> ball = loadQueue.front();
    loadQueue.pop_front();
    if (ball) {
        PlaceBallForLoading(ball, nextLoadIndex);
    }
    // Counted for a ball deleted while it waited too, so the balls behind it keep their heights
    // and their times.
    ++nextLoadIndex;
}

void DrumRig::BeforeStep(float seconds) {
    if (!loadQueue.empty()) {
        // Sums of float steps drift by rounding; a ball that is due up to that is due.
        constexpr double kDueTolerance = 1e-4;
        loadClock += seconds;
        while (!loadQueue.empty() && loadClock >= LOAD_INTERVAL * (1.0 - kDueTolerance)) {
            // Subtracting the interval instead of zeroing the clock carries the remainder over, so
            // the pace does not drift. A ball taken a hair early leaves a slightly negative clock,
            // which the next one makes up for. A step longer than the interval places several
            // balls.
            loadClock -= LOAD_INTERVAL;
            PlaceQueuedBall();
        }
    }

    // Walks the children directly, so no list has to be built at each step.
    int active = 0;
    for (QObject* child : ballList->children()) {
        auto* ball = qobject_cast<Ball*>(child);
        if (ball && ball->IsActive()) {
            ++active;
        }
    }
    // Torque times the step's length is the impulse allowed in this step. With 10 active balls
    // that is (MOTOR_BASE_TORQUE + 10 * MOTOR_TORQUE_PER_BALL) * seconds, so a fuller drum gets a
    // stronger motor.
    hinge->SetMaxMotorImpulse((MOTOR_BASE_TORQUE + MOTOR_TORQUE_PER_BALL * float(active)) *
                              seconds);

    // The test does the work as well: it drops balls that are deleted, inactive or ended, hands
    // those now inside over to wall collisions, and steers the ones it keeps.
    std::erase_if(chuteBalls, [](const QPointer<Ball>& ball) {
        if (!ball || !ball->IsActive() || ball->HasEnded()) {
            return true;
        }
        PhysicsBody* body = ball->Body();
        if (IsInsideDrum(body->Position())) {
            body->SetCollisionFilter(GROUP_BALL, kBallCollidesWith);
            return true;
        }
        // Renewed each step to undo what gravity and knocks from other balls did to the velocity,
        // so the ball comes down straight and evenly.
        body->SetLinearVelocity(btVector3(0, -CHUTE_SPEED, 0));
        return false;
    });
}

std::vector<QVector3D> DrumRig::ShakeBalls(RandomGenerator& random) {
    std::vector<QVector3D> impulses;
    for (const Ball* ball : Balls()) {
        if (!ball->IsActive()) {
            continue;
        }
        // Three separate statements fix the order of the random numbers. As arguments of one call
        // they could be evaluated in any order, and the same seed could give another shake.
        const float x = random.Range(-1.0f, 1.0f);
        const float y = random.Range(-1.0f, 1.0f);
        const float z = random.Range(-1.0f, 1.0f);
        impulses.emplace_back(x, y, z);
    }
    ApplyShake(impulses);
    return impulses;
}

// Pairs impulses with active balls by position and returns whether the counts agree. Nothing is
// undone on a mismatch: with 3 active balls, 2 impulses push two balls and return false, and 4
// push all three and return false.
bool DrumRig::ApplyShake(const std::vector<QVector3D>& impulses) {
    std::size_t next = 0;
    for (Ball* ball : Balls()) {
        if (!ball->IsActive()) {
            continue;
        }
        if (next == impulses.size()) {
            return false;
        }
        const QVector3D& impulse = impulses[next++];
        ball->Body()->AddImpulse(btVector3(impulse.x(), impulse.y(), impulse.z()));
    }
    return next == impulses.size();
}

// Compares world heights over active balls that have not ended; on a tie the earlier ball stays.
// Null when there is no such ball.
Ball* DrumRig::LowestBall() const {
    Ball* lowest = nullptr;
    float lowestHeight = 0.0f;
    for (Ball* ball : Balls()) {
        if (!ball->IsActive() || ball->HasEnded()) {
            continue;
        }
        const float height = ball->Body()->Position().y();
        if (!lowest || height < lowestHeight) {
            lowest = ball;
            lowestHeight = height;
        }
    }
    return lowest;
}

void DrumRig::MoveBallToHole(Ball* ball) {
    if (!ball || !ball->Body()) {
        qCWarning(lcPhysics) << "No ball to move to the hole";
        return;
    }
    PhysicsBody* body = ball->Body();
    // Left in this list, the ball would be given the chute's velocity again before the next step.
    std::erase_if(chuteBalls, [ball](const QPointer<Ball>& b) { return b == ball; });
    btTransform transform = body->Transform();
    transform.setOrigin(HolePosition());
    if (!ball->IsActive()) {
        ball->SetActive(true);
    }
    // A ball taken out of the chute still has the mask without the drum, so the full one is put
    // back.
    body->SetCollisionFilter(GROUP_BALL, kBallCollidesWith);
    body->SetTransform(transform);
    body->SetLinearVelocity(btVector3(0, 0, 0));
    // Lets the ball move along y alone, so it drops straight from the hole to the trigger, which
    // has the same x and z.
    body->SetLinearFactor(btVector3(0, 1, 0));
}

// Refills one reused vector, so the returned reference shows new contents after the next call. The
// signal goes out once the list is complete, also when it is empty.
const std::vector<BallInstance>& DrumRig::UpdateBallInstances() {
    instances.clear();
    for (Ball* ball : Balls()) {
        if (!ball->IsActive()) {
            continue;
        }
        const btTransform& transform = ball->Body()->Native()->getWorldTransform();
        const btVector3& p = transform.getOrigin();
        const btQuaternion q = transform.getRotation();
        const Color& c = ball->RendererColor();
        instances.push_back(BallInstance{{float(p.x()), float(p.y()), float(p.z())},
                                         {float(q.x()), float(q.y()), float(q.z()), float(q.w())},
                                         {c.r, c.g, c.b, c.a}});
    }
    emit ballInstancesChanged();
    return instances;
}
