/*
 * Steps a Bullet dynamics world and turns its contact manifolds into enter and exit events. Step
 * runs the before-step callbacks, notes velocities, simulates, then compares the manifolds with
 * the table of touching pairs and queues the differences in `pending`. DeliverEvents empties that
 * queue, to listeners first and then to the handlers of the two bodies. Queued events hold ids
 * instead of pointers, so a body destroyed in between is found missing and its event dropped.
 * Joints stay listed while a body is out of the world, and rejoin Bullet when their bodies are
 * back.
 */
#include "platform/PhysicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btAxisSweep3.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <bit>

#include "platform/Log.h"
#include "platform/PhysicsListener.h"

namespace {

// A new contact counts once its deepest point is this close; an existing one lasts while
// Bullet keeps any point. The gap keeps resting contacts from flickering in and out.
constexpr btScalar kTouchDistance = 0.001f;
// Written to Bullet's global by worlds with bulletDefaults, because a world with tighter settings
// may have left its own value there.
constexpr btScalar kBulletContactBreakingThreshold = 0.02f;

// A compound that keeps its children alive.
class OwningCompoundShape : public btCompoundShape {
public:
    // The part count only reserves room for children; `true` gives the compound a bounding-box
    // tree over them.
    explicit OwningCompoundShape(int parts) : btCompoundShape(true, parts) {}
    // Bullet's own child list holds raw pointers, so the shared pointer is stored beside it for as
    // long as the compound lives.
    void Add(const std::shared_ptr<btCollisionShape>& shape, const btTransform& transform) {
        children.push_back(shape);
        addChildShape(transform, shape.get());
    }

private:
    std::vector<std::shared_ptr<btCollisionShape>> children;
};

// Sweep and prune that answers sweep queries (continuous collision) from its own sorted
// bounds: only the bodies whose bounds meet the swept box are tested. Bullet's version without
// the tree it keeps beside the axes tests every body in the world, each with a full convex cast.
class SweepAndPrune : public btAxisSweep3 {
public:
    // Bullet's last argument disables the ray tree, hence the negation. The null pair cache makes
    // Bullet create and own one.
    SweepAndPrune(const btVector3& worldMin, const btVector3& worldMax, bool treeForRays)
        : btAxisSweep3(worldMin, worldMax, kMaxHandles, nullptr, !treeForRays) {}

    // Hands the query to Bullet when the ray tree exists. Otherwise it walks the sorted edges of
    // the first axis from the place where the swept box begins, and checks the three axes for each
    // box that ends there or later.
    void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                 const btVector3& aabbMin, const btVector3& aabbMax) override {
        if (m_raycastAccelerator) {
            btAxisSweep3::rayTest(from, to, callback, aabbMin, aabbMax);
            return;
        }
        // Bounds of the whole sweep: from x = 1 to x = 4 with a box of -0.5 to 0.5 gives 0.5 to
        // 4.5.
        btVector3 low = from;
        low.setMin(to);
        btVector3 high = from;
        high.setMax(to);
        unsigned short queryMin[3];
        unsigned short queryMax[3];
        // Rounded as a lower and an upper edge, the same way the stored edges are, so the
        // comparisons below are between like integers.
        quantize(queryMin, low + aabbMin, 0);
        quantize(queryMax, high + aabbMax, 1);
        // The edges of each axis are sorted: the boxes that end before the swept box begins
        // come first and are skipped in one search.
        const Edge* axisEdges = m_pEdges[0];
        // Index 0 holds a sentinel and the real edges follow, two per box. With 3 boxes they are 1
        // to 6, and 7 is the exclusive end.
        const int edges = 2 * int(m_numHandles) + 1;
        const int first = int(std::partition_point(axisEdges + 1, axisEdges + edges,
                                                   [&](const Edge& edge) {
                                                       return edge.m_pos < queryMin[0];
                                                   }) -
                              axisEdges);
        for (int i = first; i < edges; ++i) {
            const Edge& edge = axisEdges[i];
            // A box has one upper edge on this axis, so looking at upper edges alone visits it
            // once. A box that begins before the sweep but reaches into it is still found, since
            // its upper edge lies at or after `first`.
            if (!edge.IsMax()) {
                continue;
            }
            Handle* handle = getHandle(edge.m_handle);
            bool overlaps = true;
            for (int axis = 0; axis < 3 && overlaps; ++axis) {
                overlaps = m_pEdges[axis][handle->m_minEdges[axis]].m_pos <= queryMax[axis] &&
                           m_pEdges[axis][handle->m_maxEdges[axis]].m_pos >= queryMin[axis];
            }
            // A false result ends the query; Bullet's sweep callback returns it once the closest
            // hit is at fraction zero and nothing can be nearer.
            if (overlaps && !callback.process(handle)) {
                return;
            }
        }
    }

private:
    // Each box takes two edges per axis, and edge indices are 16 bits wide: 2 * 16384 = 32768
    // still fits.
    static constexpr unsigned short kMaxHandles = 16384;
};

}  // namespace

// A hinge owns its constraint, so `constraint` is empty for it. The cast gives both branches the
// same pointer type.
btTypedConstraint* PhysicsWorld::Joint::Native() const {
    return hinge ? static_cast<btTypedConstraint*>(hinge->Native()) : constraint.get();
}

// Builds the parts in the order they depend on each other: the dispatcher needs the configuration,
// and the world keeps plain pointers to all four. With bulletDefaults, only gravity is taken over
// here and the custom algorithms stay unregistered.
PhysicsWorld::PhysicsWorld(const PhysicsWorldSettings& worldSettings) : settings(worldSettings) {
    btDefaultCollisionConstructionInfo pools;
    if (!settings.bulletDefaults) {
        // The pools are allocated when the configuration is constructed, so their sizes must be
        // set before that.
        pools.m_defaultMaxPersistentManifoldPoolSize = settings.pairPoolSize;
        pools.m_defaultMaxCollisionAlgorithmPoolSize = settings.pairPoolSize;
    }
    configuration = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    if (settings.bulletDefaults) {
        broadphase = std::make_unique<btDbvtBroadphase>();
    } else {
        sphereBoxes = SphereBoxCollision::Register(*dispatcher, *configuration);
        sphereSpheres = SphereSphereCollision::Register(*dispatcher);
        // Sweep and prune suits a crowd of bodies that each move a little per step.
        broadphase = std::make_unique<SweepAndPrune>(settings.worldMin, settings.worldMax,
                                                     settings.raycastAccelerator);
    }
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamicsWorld = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                              solver.get(), configuration.get());
    dynamicsWorld->setGravity(settings.gravity);
    if (!settings.bulletDefaults) {
        btContactSolverInfo& info = dynamicsWorld->getSolverInfo();
        info.m_numIterations = settings.solverIterations;
        // Pushes penetrating bodies apart without adding energy, so piles do not pop.
        info.m_splitImpulse = 1;
    }
}

// Changes Bullet's solver info but not `settings`, so SolverIterations() is the one to ask for the
// current value. Zero or a negative count becomes 1.
void PhysicsWorld::SetSolverIterations(int iterations) {
    dynamicsWorld->getSolverInfo().m_numIterations = std::max(iterations, 1);
}

int PhysicsWorld::SolverIterations() const {
    return dynamicsWorld->getSolverInfo().m_numIterations;
}

// Const because it touches process globals and nothing in this world. The sleep time is applied
// with bulletDefaults too.
void PhysicsWorld::ApplyProcessSettings() const {
    gDeactivationTime = settings.deactivationSeconds;
    gContactBreakingThreshold = settings.bulletDefaults ? kBulletContactBreakingThreshold
                                                        : settings.contactBreakingThreshold;
}

PhysicsWorld::~PhysicsWorld() {
    // The subscriptions capture `this`, so they end before anything they use is torn down.
    Detach();
    for (Joint& joint : joints) {
        // Constraints refer to their rigid bodies, so they leave Bullet and are freed while the
        // bodies still exist.
        dynamicsWorld->removeConstraint(joint.Native());
    }
    joints.clear();
    bodiesById.clear();
    bodies.clear();
    liveBodies.clear();
}

void PhysicsWorld::Attach(FrameLoop& loop, float fixedStep) {
    loop.SetFixedDeltaTime(fixedStep);
    FrameLoop* frameLoop = &loop;
    // The step length is read from the loop at each call, so a later change of the loop's fixed
    // step takes effect.
    stepSubscription = loop.Subscribe(FrameStage::FixedStep,
                                      [this, frameLoop] { Step(frameLoop->FixedDeltaTime()); });
    eventSubscription = loop.Subscribe(FrameStage::PhysicsEvents, [this] { DeliverEvents(); });
    // Pending events count as well: the last step may queue one just as the bodies fall asleep,
    // and it still needs a frame to be delivered in.
    frameDemand = loop.DemandFramesWhile([this] { return IsAnyBodyAwake() || !pending.empty(); });
}

bool PhysicsWorld::IsAnyBodyAwake() const {
    return std::any_of(bodiesInWorld.begin(), bodiesInWorld.end(), [](const PhysicsBody* body) {
        return body->dynamic && body->body->isActive();
    });
}

void PhysicsWorld::Detach() {
    stepSubscription.Reset();
    eventSubscription.Reset();
    frameDemand.Reset();
}

std::uint64_t PhysicsWorld::AddBeforeStep(StepCallback callback) {
    // Both callback lists draw from one counter starting at 1, so an id is unique across them and
    // 0 can serve as "none".
    const std::uint64_t id = nextCallbackId++;
    beforeStep.emplace_back(id, std::move(callback));
    return id;
}

void PhysicsWorld::RemoveBeforeStep(std::uint64_t id) {
    std::erase_if(beforeStep, [id](const auto& entry) { return entry.first == id; });
}

std::uint64_t PhysicsWorld::AddAfterStep(StepCallback callback) {
    const std::uint64_t id = nextCallbackId++;
    afterStep.emplace_back(id, std::move(callback));
    return id;
}

void PhysicsWorld::RemoveAfterStep(std::uint64_t id) {
    std::erase_if(afterStep, [id](const auto& entry) { return entry.first == id; });
}

void PhysicsWorld::Step(float seconds) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative times.
    if (!(seconds > 0.0f)) {
        return;
    }
    lastStep = seconds;
    // Another world may have stepped since this one did.
    ApplyProcessSettings();
    // A callback may remove itself.
    const auto callbacks = beforeStep;
    // Walking the copy also means that a callback added during this pass first runs in the next
    // step.
    for (const auto& [id, callback] : callbacks) {
        callback(seconds);
    }
    for (PhysicsBody* body : bodiesInWorld) {
        // Taken after the callbacks, which may set velocities, and before the solver changes them.
        // A ball that lands at -3 m/s may leave the step at 0, but its enter event reports the -3.
        body->velocityBeforeStep = body->body->getLinearVelocity();
    }
    // No substeps: the frame loop already cuts scaled time into fixed steps.
    dynamicsWorld->stepSimulation(seconds, 0);
    CollectContacts();
    // Raised after CollectContacts, which stamps touches with the old number. In the first step
    // the stamps are 0, while event handlers and after-step callbacks already read 1.
    ++stepCount;
    simulatedSeconds += seconds;
    if (settings.deliverEventsEachStep) {
        DeliverEvents();
    }
    const auto after = afterStep;
    for (const auto& [id, callback] : after) {
        // One removed by an earlier callback (or an event handler) of this step is not called.
        if (std::any_of(afterStep.begin(), afterStep.end(),
                        [id = id](const auto& entry) { return entry.first == id; })) {
            callback(seconds);
        }
    }
}

// The smaller id goes in the high half, so the order of the arguments does not matter: (7, 3) and
// (3, 7) both give 0x0000000300000007. Sorting by key therefore sorts by smaller id, then by
// larger.
std::uint64_t PhysicsWorld::PairKey(int a, int b) {
    if (a > b) {
        std::swap(a, b);
    }
    return (std::uint64_t(std::uint32_t(a)) << 32) | std::uint32_t(b);
}

void PhysicsWorld::CollectContacts() {
    const std::int64_t step = stepCount;
    const int numManifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < numManifolds; ++i) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        const int numContacts = manifold->getNumContacts();
        // Bullet keeps a manifold while the bounds of a pair overlap, even if the shapes have no
        // contact point.
        if (numContacts == 0) {
            continue;
        }
        auto* a = static_cast<PhysicsBody*>(manifold->getBody0()->getUserPointer());
        auto* b = static_cast<PhysicsBody*>(manifold->getBody1()->getUserPointer());
        // Objects without a PhysicsBody behind them are skipped, and two overlapping trigger zones
        // raise no event.
        if (!a || !b || (a->trigger && b->trigger)) {
            continue;
        }
        const std::uint64_t key = PairKey(a->id, b->id);
        // A pair that touched keeps touching while it has any point; a compound body keeps
        // one manifold per child it touches, and the pair counts once.
        if (Touch* touching = FindTouch(key)) {
            // This stamp is what keeps CollectSeparations from ending the pair.
            touching->seenInStep = step;
            continue;
        }
        // Distances are negative when shapes penetrate. Points at 0.004, 0.0005 and -0.002 select
        // the third; a lone point at 0.004 leaves `deepest` at -1, and the pair is left out of the
        // table so that a later step can still enter it.
        int deepest = -1;
        btScalar deepestDistance = kTouchDistance;
        for (int j = 0; j < numContacts; ++j) {
            const btScalar distance = manifold->getContactPoint(j).getDistance();
            if (distance <= deepestDistance) {
                deepest = j;
                deepestDistance = distance;
            }
        }
        if (deepest < 0) {
            continue;
        }
        const btManifoldPoint& point = manifold->getContactPoint(deepest);
        const bool trigger = a->trigger || b->trigger;
        PhysicsBody* self = a;
        PhysicsBody* other = b;
        btVector3 normal = point.m_normalWorldOnB;  // points from b towards a
        // Makes `self` the body that entered and `other` the zone. The normal turns with them, so
        // it keeps pointing from `other` towards `self`; the relative velocity below is computed
        // after the swap and needs no correction.
        if (trigger && a->trigger) {
            std::swap(self, other);
            normal = -normal;
        }
        const EventKind kind = trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter;
        InsertTouch(key, Touch{trigger, self->id, other->id, step});
        pending.push_back({kind, self->id, other->id,
                           self->velocityBeforeStep - other->velocityBeforeStep,
                           point.getPositionWorldOnB(), normal});
    }
    // Must follow the whole loop, because a later manifold may still stamp a pair.
    CollectSeparations();
}

void PhysicsWorld::CollectSeparations() {
    const std::int64_t step = stepCount;
    separated.clear();
    // Entries not stamped in this step have parted. An erase that wraps round the table can bring
    // an already checked entry back into view, which is harmless: its stamp is current and it
    // stays.
    for (std::size_t i = 0; i < touchSlots.size(); ++i) {
        // Erasing moves a later entry into this slot, which is then looked at again.
        while (touchSlots[i].key != 0 && touchSlots[i].touch.seenInStep != step) {
            // Copied out first, because erasing overwrites the slot.
            separated.push_back(touchSlots[i]);
            EraseTouchAt(i);
        }
    }
    // The table's order is not the order in which pairs met: listeners hear a fixed one.
    std::sort(separated.begin(), separated.end(),
              [](const TouchSlot& x, const TouchSlot& y) { return x.key < y.key; });
    for (const TouchSlot& entry : separated) {
        const Touch& touch = entry.touch;
        const PhysicsBody* self = FindBody(touch.bodyId);
        const PhysicsBody* other = FindBody(touch.otherId);
        const btVector3 velocity =
            self && other ? self->LinearVelocity() - other->LinearVelocity() : btVector3(0, 0, 0);
        pending.push_back({touch.trigger ? EventKind::TriggerExit : EventKind::CollisionExit,
                           touch.bodyId, touch.otherId, velocity, btVector3(0, 0, 0),
                           btVector3(0, 0, 0)});
    }
}

// Keeps the top log2(slots) bits of the product: 64 slots give a shift of 58 and a result from 0
// to 63. Needs an allocated table, since a shift by 64 is undefined.
std::size_t PhysicsWorld::TouchHome(std::uint64_t key) const {
    // Fibonacci hashing spreads the ids held in both halves of the key over the table.
    return std::size_t((key * 0x9E3779B97F4A7C15ull) >> touchShift);
}

// Probes from the home slot until it meets the key or a free slot; the table is at most half full,
// so the loop ends. The pointer is good only until the next insert or erase, which may move
// entries.
PhysicsWorld::Touch* PhysicsWorld::FindTouch(std::uint64_t key) {
    // Also covers the table before its first insert, when neither the mask nor the shift is
    // usable.
    if (touchCount == 0) {
        return nullptr;
    }
    const std::size_t mask = touchSlots.size() - 1;
    for (std::size_t i = TouchHome(key);; i = (i + 1) & mask) {
        TouchSlot& slot = touchSlots[i];
        if (slot.key == key) {
            return &slot.touch;
        }
        if (slot.key == 0) {
            return nullptr;
        }
    }
}

void PhysicsWorld::InsertTouch(std::uint64_t key, const Touch& touch) {
    // At most half full, so that probes stay short.
    if (2 * (touchCount + 1) > touchSlots.size()) {
        // The first insert allocates 64 slots. The 33rd pair finds 2 * 33 = 66 > 64 and doubles
        // the table to 128.
        ResizeTouches(std::max<std::size_t>(64, 2 * touchSlots.size()));
    }
    const std::size_t mask = touchSlots.size() - 1;
    std::size_t i = TouchHome(key);
    while (touchSlots[i].key != 0) {
        i = (i + 1) & mask;
    }
    touchSlots[i] = TouchSlot{key, touch};
    ++touchCount;
}

void PhysicsWorld::EraseTouchAt(std::size_t slot) {
    // Moves back each later entry of the run that the hole would cut off from its home slot,
    // so that no probe stops short of it.
    const std::size_t mask = touchSlots.size() - 1;
    std::size_t hole = slot;
    // Say slots 10 and 11 hold entries with home 10, and slot 12 one with home 12. Erasing slot 10
    // moves the entry from 11 into it and the hole to 11; the entry in 12 is at home and stays,
    // and slot 11 is freed.
    for (std::size_t i = (hole + 1) & mask; touchSlots[i].key != 0; i = (i + 1) & mask) {
        const std::size_t home = TouchHome(touchSlots[i].key);
        // Whether home lies cyclically in (hole, i]: then the entry stays.
        const bool stays = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
        // Across the wrap, with the hole at 63 and an entry in slot 0: home 63 makes it move back,
        // home 0 lets it stay.
        if (!stays) {
            touchSlots[hole] = touchSlots[i];
            hole = i;
        }
    }
    touchSlots[hole].key = 0;
    --touchCount;
}

void PhysicsWorld::ResizeTouches(std::size_t size) {
    std::vector<TouchSlot> old(size, TouchSlot{0, Touch{}});
    old.swap(touchSlots);
    // Must be set before the entries go back in, as their homes depend on it: 128 slots give 64 -
    // 7 = 57. The count restarts at 0 because InsertTouch counts each entry again.
    touchShift = 64 - std::countr_zero(size);
    touchCount = 0;
    for (const TouchSlot& entry : old) {
        if (entry.key != 0) {
            InsertTouch(entry.key, entry.touch);
        }
    }
}

void PhysicsWorld::DeliverEvents() {
    std::vector<PendingEvent> events;
    // The queue is taken whole, so a handler that steps the world or causes new events does not
    // disturb this loop; what it queues waits for the next delivery.
    events.swap(pending);
    for (const PendingEvent& event : events) {
        PhysicsBody* body = FindBody(event.bodyId);
        PhysicsBody* other = FindBody(event.otherId);
        if (!body || !other) {
            continue;  // destroyed since the step
        }
        const PhysicsContact contact{body, other, event.relativeVelocity, event.point,
                                     event.normal};
        DispatchContact(contact, event.kind);
    }
}

void PhysicsWorld::DispatchContact(const PhysicsContact& contact, EventKind kind) {
    // Kept as numbers because `contact` holds pointers that must not be read once a listener has
    // destroyed a body.
    const int bodyId = contact.body->id;
    const int otherId = contact.other->id;
    // Listeners may add or remove listeners while being called. The loop runs over a copy: a
    // removed one is skipped by the check below, and an added one first hears the next event.
    const std::vector<PhysicsListener*> listenersNow = listeners;
    for (PhysicsListener* listener : listenersNow) {
        if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) {
            continue;
        }
        // An earlier listener may have destroyed either body.
        if (!FindBody(bodyId) || !FindBody(otherId)) {
            // Ends the event entirely, so the bodies' own handlers are not called either.
            return;
        }
        switch (kind) {
            case EventKind::CollisionEnter:
                listener->OnCollisionEnter(contact);
                break;
            case EventKind::CollisionExit:
                listener->OnCollisionExit(contact);
                break;
            case EventKind::TriggerEnter:
                listener->OnTriggerEnter(contact);
                break;
            case EventKind::TriggerExit:
                listener->OnTriggerExit(contact);
                break;
        }
    }
    if (kind == EventKind::CollisionExit || kind == EventKind::TriggerExit) {
        return;  // bodies hear only enters
    }
    // Each handler may destroy either body, so both are looked up again before each call.
    auto call = [&](int selfId, int partnerId, bool reversed) {
        PhysicsBody* self = FindBody(selfId);
        PhysicsBody* partner = FindBody(partnerId);
        if (!self || !partner) {
            return;
        }
        // A copy, so that the handler outlives its own call even if it destroys or reassigns the
        // body's stored one.
        const PhysicsBody::ContactHandler handler =
            kind == EventKind::CollisionEnter ? self->onCollisionEnter : self->onTriggerEnter;
        if (!handler) {
            return;
        }
        PhysicsContact seen = contact;
        seen.body = self;
        seen.other = partner;
        // The partner sees the contact from its own side: a relative velocity of (0, -3, 0)
        // becomes (0, 3, 0), and the normal points towards it.
        if (reversed) {
            seen.relativeVelocity = -seen.relativeVelocity;
            seen.normal = -seen.normal;
        }
        handler(seen);
    };
    call(bodyId, otherId, false);
    call(otherId, bodyId, true);
}

std::shared_ptr<btCollisionShape> PhysicsWorld::MakeSphere(float radius) const {
    // A sphere's margin is its radius: nothing to tighten.
    return std::make_shared<btSphereShape>(radius);
}

std::shared_ptr<btCollisionShape> PhysicsWorld::MakeBox(const btVector3& halfExtents) const {
    auto box = std::make_shared<btBoxShape>(halfExtents);
    if (!settings.bulletDefaults) {
        // Bullet's box takes the margin out of its core, so the outer size stays at the half
        // extents.
        box->setMargin(settings.shapeMargin);
    }
    return box;
}

std::shared_ptr<btCollisionShape> PhysicsWorld::MakeCompound(
    const std::vector<ShapePart>& parts) const {
    auto compound = std::make_shared<OwningCompoundShape>(static_cast<int>(parts.size()));
    for (const ShapePart& part : parts) {
        // Parts without a shape are left out; an empty list gives a compound without children.
        if (part.shape) {
            compound->Add(part.shape, part.transform);
        }
    }
    return compound;
}

PhysicsBody* PhysicsWorld::CreateBody(const PhysicsBodySettings& bodySettings) {
    if (!bodySettings.shape) {
        qCWarning(lcPhysics) << "Cannot create body" << bodySettings.tag << "without a shape";
        return nullptr;
    }
    // Ids are not reused, so an old id held by an event or a touch cannot name a newer body.
    const int id = nextBodyId++;
    auto body = std::make_unique<PhysicsBody>(this, id, bodySettings);
    PhysicsBody* raw = body.get();
    bodies.emplace(id, std::move(body));
    // The vector is indexed by id, so slot 0 stays null and a destroyed body leaves a null behind.
    bodiesById.resize(std::size_t(id) + 1, nullptr);
    bodiesById[std::size_t(id)] = raw;
    liveBodies.insert(raw);
    if (bodySettings.addToWorld) {
        AddNative(raw);
    }
    return raw;
}

void PhysicsWorld::DestroyBody(PhysicsBody* body) {
    if (!body) {
        return;
    }
    // Reads through the pointer, so the body must still be alive; Contains answers for one that
    // may not be. Worlds number their bodies independently, which is why the address is compared
    // as well as the id.
    auto found = bodies.find(body->id);
    if (found == bodies.end() || found->second.get() != body) {
        qCWarning(lcPhysics) << "Cannot destroy a body of another world";
        return;
    }
    if (body->inWorld) {
        // Comes before the joints are erased, because it finds the constraints to take out of
        // Bullet through that list.
        RemoveNative(body);
    }
    // Frees hinges too, so a PhysicsHinge pointer obtained for this body ends here.
    std::erase_if(joints,
                  [body](const Joint& joint) { return joint.a == body || joint.b == body; });
    // A destroyed body never separates: no event names it again.
    const int id = body->id;
    for (std::size_t i = 0; i < touchSlots.size(); ++i) {
        while (touchSlots[i].key != 0 &&
               (touchSlots[i].touch.bodyId == id || touchSlots[i].touch.otherId == id)) {
            EraseTouchAt(i);
        }
    }
    liveBodies.erase(body);
    bodiesById[std::size_t(id)] = nullptr;
    // Frees the body, so it comes after the last use of the pointer.
    bodies.erase(found);
}

PhysicsBody* PhysicsWorld::FindBody(int id) const {
    return id > 0 && std::size_t(id) < bodiesById.size() ? bodiesById[std::size_t(id)] : nullptr;
}

bool PhysicsWorld::Contains(const PhysicsBody* body) const {
    return liveBodies.contains(body);
}

PhysicsHinge* PhysicsWorld::CreateHinge(PhysicsBody* body, const btVector3& pivotInBody,
                                        const btVector3& axisInBody) {
    if (!body || !body->dynamic) {
        qCWarning(lcPhysics) << "A hinge needs a dynamic body";
        return nullptr;
    }
    Joint joint;
    joint.hinge = std::make_unique<PhysicsHinge>(body, pivotInBody, axisInBody);
    joint.a = body;
    // A null second body stands for the world: AddNative and RemoveNative then look at `a` alone.
    joint.b = nullptr;
    PhysicsHinge* hinge = joint.hinge.get();
    // For a body outside the world the constraint waits in `joints` until AddNative adds it.
    if (body->inWorld) {
        dynamicsWorld->addConstraint(hinge->Native(), true);
    }
    joints.push_back(std::move(joint));
    return hinge;
}

bool PhysicsWorld::CreateFixedJoint(PhysicsBody* a, PhysicsBody* b) {
    if (!a || !b || a == b || !(a->dynamic || b->dynamic)) {
        qCWarning(lcPhysics) << "A fixed joint needs two bodies, one of them dynamic";
        return false;
    }
    const btTransform frameInA = btTransform::getIdentity();
    // Expresses A's present pose in B's frame, so the joint starts without error. With A at x = 1
    // and B at x = 3, both unrotated, the offset is -2, and 3 - 2 gives A's place again.
    const btTransform frameInB = b->Transform().inverse() * a->Transform();
    Joint joint;
    joint.constraint =
        std::make_unique<btFixedConstraint>(*a->Native(), *b->Native(), frameInA, frameInB);
    joint.a = a;
    joint.b = b;
    if (a->inWorld && b->inWorld) {
        // `true` turns off collisions between the two joined bodies, which may touch or overlap.
        dynamicsWorld->addConstraint(joint.constraint.get(), true);
    }
    joints.push_back(std::move(joint));
    return true;
}

void PhysicsWorld::AddListener(PhysicsListener* listener) {
    // Adding a listener twice has no effect, so it hears an event once. The pointer is not owned:
    // the listener must be removed before it dies.
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) {
        listeners.push_back(listener);
    }
}

void PhysicsWorld::RemoveListener(PhysicsListener* listener) {
    std::erase(listeners, listener);
}

// The body must not be in the world yet, or bodiesInWorld would list it twice.
void PhysicsWorld::AddNative(PhysicsBody* body) {
    dynamicsWorld->addRigidBody(body->body.get(), body->collisionGroup, body->collisionMask);
    // Set before the joint loop, whose readiness test reads it. A joint whose other body is still
    // out is added when that one comes in.
    body->inWorld = true;
    bodiesInWorld.push_back(body);
    if (body->dynamic) {
        body->body->activate(true);
    }
    // Joints whose bodies are all in the world again take part again.
    for (Joint& joint : joints) {
        if (joint.a != body && joint.b != body) {
            continue;
        }
        const bool ready = joint.a->inWorld && (!joint.b || joint.b->inWorld);
        if (ready) {
            dynamicsWorld->addConstraint(joint.Native(), true);
        }
    }
}

// The joints stay in the list for a later AddNative. Bullet drops the body's manifolds, so pairs
// it was touching get their exit in the next step, unless the body is destroyed first.
void PhysicsWorld::RemoveNative(PhysicsBody* body) {
    for (Joint& joint : joints) {
        if (joint.a != body && joint.b != body) {
            continue;
        }
        // Must be read before `inWorld` is cleared below; otherwise the constraint would stay in
        // Bullet with a body that has left.
        const bool wasIn = joint.a->inWorld && (!joint.b || joint.b->inWorld);
        if (wasIn) {
            dynamicsWorld->removeConstraint(joint.Native());
        }
    }
    dynamicsWorld->removeRigidBody(body->body.get());
    body->inWorld = false;
    std::erase(bodiesInWorld, body);
}
