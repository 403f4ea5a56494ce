#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/FrameLoop.h"
#include "platform/PhysicsBody.h"
#include "platform/PhysicsContact.h"
#include "platform/PhysicsHinge.h"
#include "platform/SphereBoxCollision.h"
#include "platform/SphereSphereCollision.h"

class PhysicsListener;

struct PhysicsWorldSettings {
    // Bullet's out-of-the-box set-up (dynamic AABB tree broadphase with its default margin,
    // default shape margins and solver settings), kept to compare against ours.
    bool bulletDefaults = false;
    btVector3 gravity{0, -9.81f, 0};
    // Bounds of the sweep-and-prune broadphase: bodies outside still work, only slower.
    btVector3 worldMin{-20, -20, -20};
    btVector3 worldMax{20, 60, 20};
    float shapeMargin = 0.004f;  // convex shapes other than spheres (spheres need none)
    // How far apart two bodies may be and still keep contact points; also widens every
    // bounding box in the broadphase. Bullet's default is 0.02: small bodies in a crowd want
    // less, or every neighbour becomes a pair.
    float contactBreakingThreshold = 0.005f;
    int solverIterations = 10;
    // Contact manifolds and collision algorithms (one of each per pair of bodies whose boxes
    // meet) come from pools of this many; beyond them every pair that meets costs a malloc
    // and every pair that parts a free. Bullet's default is 4096.
    int pairPoolSize = 4096;
    // Sweep and prune can keep a second, tree-shaped broadphase for ray queries, and then
    // every bounding-box update pays twice. Continuous collision sweeps do not need it: they
    // are answered from the sorted bounds.
    bool raycastAccelerator = false;
    // A body must stay below its sleep thresholds this long before its island may sleep.
    float deactivationSeconds = 0.5f;
    // Delivers the events a step found right after that step (before the after-step
    // callbacks) instead of once per frame, so that a handler sees the world exactly as that
    // step left it, however many steps a frame runs. DeliverEvents then finds nothing left.
    bool deliverEventsEachStep = false;
    // Bullet keeps the last two in process-wide variables; each world puts its own values
    // there before every step, so worlds with other values do not disturb each other.
};

// Our physics engine over Bullet: a discrete dynamics world stepped with the frame loop's
// fixed step, bodies with tags, hinges with motors, trigger zones, and collision and trigger
// events delivered after the steps of a frame (or after each step, see the settings). Knows
// nothing of what it simulates. Main thread only.
//
// A pair of bodies enters once when it first touches and exits once when its last contact
// point has gone; only then can it enter again. No event names a body that has been
// destroyed, not even one that was queued before.
class PhysicsWorld {
public:
    using StepCallback = std::function<void(float seconds)>;
    // Changes whenever our own contact algorithms change how a step comes out (the settings
    // cannot show it), so that a result can tell which ones it was simulated with.
    static constexpr int CONTACT_ALGORITHMS_REVISION = 2;

    explicit PhysicsWorld(const PhysicsWorldSettings& settings = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    const PhysicsWorldSettings& Settings() const { return settings; }
    // Solver passes per step, from the next step on (at least one). Fewer are cheaper and
    // leave piles softer and slower to settle.
    void SetSolverIterations(int iterations);
    int SolverIterations() const;

    // Steps in the loop's FixedStep stage with its fixed step (set to `fixedStep` here) and
    // delivers events in its PhysicsEvents stage, and keeps the loop's frames coming while any
    // body moves. Detach by destroying the world or calling Detach().
    void Attach(FrameLoop& loop, float fixedStep);
    void Detach();

    // Manual driving, for tests, benchmarks and headless runs.
    void Step(float seconds);
    void DeliverEvents();

    // Runs before every step (e.g. to drive a motor or hold a body's speed).
    [[nodiscard]] std::uint64_t AddBeforeStep(StepCallback callback);
    void RemoveBeforeStep(std::uint64_t id);
    // Runs after every step, once its events are delivered when they are delivered per step:
    // the place for decisions taken from the simulation, which then fall on the same step
    // however long the frames are. StepCount() already counts the step.
    [[nodiscard]] std::uint64_t AddAfterStep(StepCallback callback);
    void RemoveAfterStep(std::uint64_t id);

    // Shapes with the world's margins.
    std::shared_ptr<btCollisionShape> MakeSphere(float radius) const;
    std::shared_ptr<btCollisionShape> MakeBox(const btVector3& halfExtents) const;
    struct ShapePart {
        std::shared_ptr<btCollisionShape> shape;
        btTransform transform;
    };
    std::shared_ptr<btCollisionShape> MakeCompound(const std::vector<ShapePart>& parts) const;

    PhysicsBody* CreateBody(const PhysicsBodySettings& settings);
    // Removes the body with its joints; pending events that name it are dropped.
    void DestroyBody(PhysicsBody* body);
    PhysicsBody* FindBody(int id) const;
    // Whether the body is one of this world's; never reads through the pointer.
    bool Contains(const PhysicsBody* body) const;
    int NumBodies() const { return static_cast<int>(bodies.size()); }
    // Whether a dynamic body in the world is awake: the simulation is still running.
    bool IsAnyBodyAwake() const;

    // Hinge of one body on an axis fixed in the world.
    PhysicsHinge* CreateHinge(PhysicsBody* body, const btVector3& pivotInBody,
                              const btVector3& axisInBody);
    // Joins two bodies rigidly in their current relative placement.
    bool CreateFixedJoint(PhysicsBody* a, PhysicsBody* b);

    void AddListener(PhysicsListener* listener);
    void RemoveListener(PhysicsListener* listener);

    btDiscreteDynamicsWorld& Native() { return *dynamicsWorld; }
    float LastStepSeconds() const { return lastStep; }
    // The steps run so far; the number of the next step to run.
    std::int64_t StepCount() const { return stepCount; }
    // The sum of all steps: how much time this world has simulated.
    double SimulatedSeconds() const { return simulatedSeconds; }

private:
    friend class PhysicsBody;
    enum class EventKind { CollisionEnter, CollisionExit, TriggerEnter, TriggerExit };
    struct PendingEvent {
        EventKind kind;
        int bodyId;
        int otherId;
        btVector3 relativeVelocity;
        btVector3 point;
        btVector3 normal;
    };
    struct Joint {
        std::unique_ptr<btTypedConstraint> constraint;
        std::unique_ptr<PhysicsHinge> hinge;  // set for hinges, which own their constraint
        PhysicsBody* a;
        PhysicsBody* b;
        btTypedConstraint* Native() const;
    };

    // Bullet's process-wide settings, set to this world's values.
    void ApplyProcessSettings() const;
    void AddNative(PhysicsBody* body);
    void RemoveNative(PhysicsBody* body);
    struct Touch {
        bool trigger;
        int bodyId;  // as the enter named them
        int otherId;
        std::int64_t seenInStep;  // the last step that found the pair touching
    };
    void CollectContacts();
    // Queues an exit for every pair that touched after the last step and does not now, and
    // forgets it.
    void CollectSeparations();
    void DispatchContact(const PhysicsContact& contact, EventKind kind);
    static std::uint64_t PairKey(int a, int b);

    // The touching pairs by pair key, open addressing with linear probing: every step looks
    // up every touching pair, and a map of nodes spends that time chasing pointers. Key 0 marks
    // a free slot (ids start at 1, so no pair has it).
    struct TouchSlot {
        std::uint64_t key;
        Touch touch;
    };
    Touch* FindTouch(std::uint64_t key);
    void InsertTouch(std::uint64_t key, const Touch& touch);  // the key is not there yet
    void EraseTouchAt(std::size_t slot);
    std::size_t TouchHome(std::uint64_t key) const;
    void ResizeTouches(std::size_t size);  // a power of two

    PhysicsWorldSettings settings;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<SphereBoxCollision::Registration> sphereBoxes;  // outlive the dispatcher
    std::unique_ptr<SphereSphereCollision::CreateFunc> sphereSpheres;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamicsWorld;

    std::unordered_map<int, std::unique_ptr<PhysicsBody>> bodies;
    std::vector<PhysicsBody*> bodiesById;  // the same by id, null once destroyed: FindBody
    std::unordered_set<const PhysicsBody*> liveBodies;  // the same, by address
    std::vector<PhysicsBody*> bodiesInWorld;            // in insertion order, for determinism
    std::vector<Joint> joints;
    int nextBodyId = 1;

    std::vector<std::pair<std::uint64_t, StepCallback>> beforeStep;
    std::vector<std::pair<std::uint64_t, StepCallback>> afterStep;
    std::uint64_t nextCallbackId = 1;
    std::vector<PhysicsListener*> listeners;

    // Kept from step to step, so that only pairs that start or stop touching cost an entry.
    std::vector<TouchSlot> touchSlots;
    std::size_t touchCount = 0;
    int touchShift = 64;  // 64 - log2(slots)
    std::vector<TouchSlot> separated;  // reused by each step
    std::vector<PendingEvent> pending;

    FrameLoop::Subscription stepSubscription;
    FrameLoop::Subscription eventSubscription;
    FrameLoop::Subscription frameDemand;
    float lastStep = 0.0f;
    std::int64_t stepCount = 0;
    double simulatedSeconds = 0.0;
};
