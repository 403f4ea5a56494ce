#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "CheckingContactListener.h"
#include "platform/FrameLoop.h"
#include "platform/PhysicsBody.h"
#include "platform/PhysicsWorld.h"
#include "platform/SphereBoxCollision.h"

namespace {

using Kind = CheckingContactListener::Kind;

constexpr float kStep = 1.0f / 120.0f;
constexpr int kBodies = 12;

// A floor and a loose pile of spheres and boxes dropped onto it: the pile's contacts depend
// on the contact breaking threshold, the moment it falls asleep on the deactivation time.
struct Pile {
    explicit Pile(const PhysicsWorldSettings& settings) : world(settings) {
        PhysicsBodySettings floor;
        floor.shape = world.MakeBox(btVector3(5, 0.1f, 5));
        floor.transform.setOrigin(btVector3(0, -0.1f, 0));
        world.CreateBody(floor);
        for (int i = 0; i < kBodies; ++i) {
            PhysicsBodySettings s;
            s.shape = i % 2 ? world.MakeSphere(0.1f) : world.MakeBox(btVector3(0.1f, 0.1f, 0.1f));
            s.mass = 1.0f;
            s.restitution = 0.3f;
            s.rollingFriction = 0.05f;
            s.angularDamping = 0.2f;
            s.transform.setOrigin(btVector3(0.07f * float(i % 3) - 0.07f, 0.15f + 0.22f * float(i),
                                            0.05f * float(i % 2)));
            bodies.push_back(world.CreateBody(s));
        }
    }
    // One step, then every body's position and whether it sleeps.
    void Step(std::vector<float>& trace) {
        world.Step(kStep);
        for (const PhysicsBody* body : bodies) {
            const btVector3 p = body->Position();
            trace.insert(trace.end(), {p.x(), p.y(), p.z(), body->IsSleeping() ? 1.0f : 0.0f});
        }
    }
    std::vector<float> Run(int steps) {
        std::vector<float> trace;
        for (int i = 0; i < steps; ++i) {
            Step(trace);
        }
        return trace;
    }
    PhysicsWorld world;
    std::vector<PhysicsBody*> bodies;
};

PhysicsWorldSettings Ours() {
    PhysicsWorldSettings settings;
    settings.deactivationSeconds = 0.3f;
    return settings;
}

bool Same(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Bullet keeps the deactivation time and the contact breaking threshold in process-wide
// variables; a second world with other values, made and stepped between the steps of the
// first, must not change the first one's simulation by a bit.
TEST(PhysicsWorldSettingsTest, AnotherWorldWithOtherSettingsDoesNotChangeASimulation) {
    constexpr int kSteps = 3 * 120;  // the pile lands, settles and mostly falls asleep
    const std::vector<float> alone = Pile(Ours()).Run(kSteps);
    int asleep = 0;
    for (std::size_t i = alone.size() - kBodies * 4 + 3; i < alone.size(); i += 4) {
        asleep += alone[i] == 1.0f;
    }
    ASSERT_GE(asleep, 6) << "most of the pile should sleep by the end";

    struct Case {
        const char* name;
        std::function<void(PhysicsWorldSettings&)> change;
    };
    const Case cases[] = {
        {"longer deactivation", [](PhysicsWorldSettings& s) { s.deactivationSeconds = 3.0f; }},
        {"wider contact threshold",
         [](PhysicsWorldSettings& s) { s.contactBreakingThreshold = 0.08f; }},
        {"Bullet's defaults", [](PhysicsWorldSettings& s) { s.bulletDefaults = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorldSettings otherSettings = Ours();
        c.change(otherSettings);
        const std::vector<float> otherAlone = Pile(otherSettings).Run(kSteps);
        EXPECT_FALSE(Same(otherAlone, alone)) << "the settings should make a difference";

        Pile first(Ours());
        Pile other(otherSettings);
        std::vector<float> firstTrace, otherTrace;
        for (int i = 0; i < kSteps; ++i) {
            first.Step(firstTrace);
            other.Step(otherTrace);
        }
        EXPECT_TRUE(Same(firstTrace, alone));
        EXPECT_TRUE(Same(otherTrace, otherAlone));
    }
}

// A world stepped by a manual frame loop at 120 steps a second, with a checking listener.
struct WorldContext {
    WorldContext() { world.Attach(loop, kStep); }
    ~WorldContext() { EXPECT_THAT(listener.Violations(), ::testing::IsEmpty()); }
    PhysicsBody* Sphere(const btVector3& at, float mass, float restitution = 0.0f) {
        PhysicsBodySettings s;
        s.shape = world.MakeSphere(0.1f);
        s.mass = mass;
        s.restitution = restitution;
        s.transform.setOrigin(at);
        return world.CreateBody(s);
    }
    PhysicsBody* Box(const btVector3& at, const btVector3& halfExtents, bool trigger = false) {
        PhysicsBodySettings s;
        s.shape = world.MakeBox(halfExtents);
        s.trigger = trigger;
        s.restitution = 1.0f;
        s.transform.setOrigin(at);
        return world.CreateBody(s);
    }
    PhysicsBody* Floor() { return Box(btVector3(0, -0.1f, 0), btVector3(2, 0.1f, 2)); }
    void Seconds(float seconds) { loop.RunFrames(int(seconds * 60.0f)); }
    FrameLoop loop;
    PhysicsWorld world;
    CheckingContactListener listener{world};
};

TEST(PhysicsWorldEventsTest, ADroppedBallEntersWithItsImpactSpeedAndEntersAgainOnlyAfterLeaving) {
    struct Case {
        float height;
        float restitution;
        bool bounces;
    };
    for (const Case& c : {Case{0.2f, 0.0f, false}, Case{1.0f, 0.0f, false}, Case{3.0f, 0.0f, false},
                          Case{1.0f, 0.8f, true}}) {
        SCOPED_TRACE(testing::Message() << c.height << " m, restitution " << c.restitution);
        WorldContext ctx;
        PhysicsBody* ground = ctx.Floor();
        PhysicsBody* ball = ctx.Sphere(btVector3(0, 0.1f + c.height, 0), 1.0f, c.restitution);
        std::vector<PhysicsContact> seenByBall;
        ball->SetOnCollisionEnter(
            [&](const PhysicsContact& contact) { seenByBall.push_back(contact); });

        ctx.Seconds(3.0f);  // falls, bounces or not, and rests

        const auto enters = ctx.listener.EventsOf(Kind::CollisionEnter);
        ASSERT_GE(enters.size(), 1u);
        const float impact = std::sqrt(2.0f * 9.81f * c.height);
        EXPECT_NEAR(enters[0].relativeVelocity.length(), impact, 9.81f * kStep + 0.02f);
        // The body hears what the listener hears, from its own side.
        ASSERT_EQ(seenByBall.size(), enters.size());
        EXPECT_EQ(seenByBall[0].other, ground);
        EXPECT_LT(seenByBall[0].relativeVelocity.y(), 0.0f);  // the ball moves down
        EXPECT_GT(seenByBall[0].normal.y(), 0.9f);            // from the floor towards the ball
        if (c.bounces) {
            // Each bounce leaves the floor and lands again, a little slower each time.
            ASSERT_GE(enters.size(), 3u);
            EXPECT_GE(ctx.listener.Count(Kind::CollisionExit, ball, ground), 2);
            EXPECT_LT(enters[1].relativeVelocity.length(), 0.9f * impact);
            EXPECT_LT(enters[2].relativeVelocity.length(), enters[1].relativeVelocity.length());
        } else {
            // While a dead ball settles, its few contact points may lapse for a step; it
            // then leaves and enters again, slowly.
            for (std::size_t i = 1; i < enters.size(); ++i) {
                EXPECT_LT(enters[i].relativeVelocity.length(), 0.5f);
            }
        }
        EXPECT_EQ(ctx.listener.Touching(ball, ground), !c.bounces);
    }
}

// A body touching two parts of a compound at once, as a ball touches two segments of the
// drum's wall, has one manifold per part but is one pair: one enter, one exit.
TEST(PhysicsWorldEventsTest, TwoPartsOfOneCompoundTouchedAtOnceAreOnePair) {
    WorldContext ctx;
    ctx.world.Native().setGravity(btVector3(0, 0, 0));
    auto block = ctx.world.MakeBox(btVector3(0.1f, 0.1f, 0.5f));
    btTransform left = btTransform::getIdentity();
    btTransform right = btTransform::getIdentity();
    left.setOrigin(btVector3(-0.17f, 0, 0));  // a notch narrower than the ball
    right.setOrigin(btVector3(0.17f, 0, 0));
    PhysicsBodySettings wall;
    wall.shape = ctx.world.MakeCompound({{block, left}, {block, right}});
    PhysicsBody* twoBlocks = ctx.world.CreateBody(wall);
    // Falls into the notch between the two blocks and touches both in the same step.
    PhysicsBody* ball = ctx.Sphere(btVector3(0, 0.5f, 0), 1.0f);
    ball->SetLinearVelocity(btVector3(0, -2, 0));
    int heard = 0;
    ball->SetOnCollisionEnter([&](const PhysicsContact&) { ++heard; });
    ctx.Seconds(1.0f);
    ASSERT_GT(ball->Position().y(), 0.1f) << "the ball should sit in the notch";
    EXPECT_EQ(ctx.listener.Count(Kind::CollisionEnter, ball, twoBlocks), 1);
    EXPECT_EQ(heard, 1);
    ball->SetLinearVelocity(btVector3(0, 3, 0));
    ctx.Seconds(1.0f);
    EXPECT_EQ(ctx.listener.Count(Kind::CollisionExit, ball, twoBlocks), 1);
    EXPECT_FALSE(ctx.listener.Touching(ball, twoBlocks));
}

TEST(PhysicsWorldEventsTest, ATriggerHearsABodyComeAndGoAndLeavingTheWorldIsSeparating) {
    WorldContext ctx;
    PhysicsBody* zone = ctx.Box(btVector3(0, 0, 0), btVector3(0.5f, 0.2f, 0.5f), true);
    PhysicsBody* ball = ctx.Sphere(btVector3(0, 1, 0), 1.0f);
    std::vector<PhysicsContact> seenByZone, seenByBall;
    zone->SetOnTriggerEnter([&](const PhysicsContact& c) { seenByZone.push_back(c); });
    ball->SetOnTriggerEnter([&](const PhysicsContact& c) { seenByBall.push_back(c); });
    ctx.Seconds(1.5f);  // falls through the zone, which does not hold it
    EXPECT_LT(ball->Position().y(), -1.0f);
    EXPECT_EQ(ctx.listener.Count(Kind::TriggerEnter, ball, zone), 1);
    EXPECT_EQ(ctx.listener.Count(Kind::TriggerExit, ball, zone), 1);
    EXPECT_TRUE(ctx.listener.EventsOf(Kind::CollisionEnter).empty());
    ASSERT_EQ(seenByBall.size(), 1u);
    ASSERT_EQ(seenByZone.size(), 1u);
    EXPECT_EQ(seenByBall[0].other, zone);
    EXPECT_EQ(seenByZone[0].other, ball);
    EXPECT_LT(seenByBall[0].relativeVelocity.y(), 0.0f);

    // A body taken out of the world while inside leaves the zone, and enters again when it
    // comes back.
    ctx.world.Native().setGravity(btVector3(0, 0, 0));
    ball->SetPosition(btVector3(0, 0, 0));
    ball->SetLinearVelocity(btVector3(0, 0, 0));
    ctx.Seconds(0.5f);
    ASSERT_TRUE(ctx.listener.Touching(ball, zone));
    ball->SetInWorld(false);
    ctx.Seconds(0.5f);
    EXPECT_FALSE(ctx.listener.Touching(ball, zone));
    ball->SetInWorld(true);
    ctx.Seconds(0.5f);
    EXPECT_TRUE(ctx.listener.Touching(ball, zone));
    EXPECT_EQ(ctx.listener.Count(Kind::TriggerEnter, ball, zone), 3);
    EXPECT_EQ(ctx.listener.Count(Kind::TriggerExit, ball, zone), 2);
}

// Bodies destroyed by a handler, between the step and the events, or while they touch: no
// event names them afterwards, not even the ones queued before.
TEST(PhysicsWorldEventsTest, NoEventNamesADestroyedBody) {
    WorldContext ctx;
    ctx.world.Native().setGravity(btVector3(0, 0, 0));
    PhysicsBody* a = ctx.Sphere(btVector3(-1, 0, 0), 1.0f);
    PhysicsBody* b = ctx.Sphere(btVector3(0, 0, 0), 1.0f);
    PhysicsBody* c = ctx.Sphere(btVector3(0, 3, 0), 1.0f);
    a->SetLinearVelocity(btVector3(3, 0, 0));
    c->SetLinearVelocity(btVector3(0, -3, 0));
    std::vector<btVector3> seenByA, seenByB;
    a->SetOnCollisionEnter(
        [&](const PhysicsContact& contact) { seenByA.push_back(contact.relativeVelocity); });
    b->SetOnCollisionEnter([&](const PhysicsContact& contact) {
        seenByB.push_back(contact.relativeVelocity);
        if (contact.other == a) {
            ctx.world.DestroyBody(c);  // c would reach b later; it never does now
        }
    });
    ctx.Seconds(2.0f);
    ASSERT_EQ(seenByA.size(), 1u);
    ASSERT_EQ(seenByB.size(), 1u);
    EXPECT_NEAR(seenByA[0].x(), 3.0f, 1e-4f);
    EXPECT_NEAR(seenByB[0].x(), -3.0f, 1e-4f);
    EXPECT_EQ(ctx.world.NumBodies(), 2);
    EXPECT_EQ(ctx.listener.EventsOf(Kind::CollisionEnter).size(), 1u);

    // Queued in the step, destroyed before the events: nothing is delivered.
    WorldContext manual;
    manual.world.Detach();
    PhysicsBody* floor = manual.Floor();
    PhysicsBody* dropped = manual.Sphere(btVector3(0, 0.1f, 0), 1.0f);
    PhysicsBody* resting = manual.Sphere(btVector3(1, 0.1f, 0), 1.0f);
    int heardByFloor = 0;
    floor->SetOnCollisionEnter([&](const PhysicsContact&) { ++heardByFloor; });
    manual.world.Step(kStep);
    manual.world.DestroyBody(dropped);
    manual.world.DeliverEvents();
    EXPECT_EQ(manual.listener.Count(Kind::CollisionEnter, resting, floor), 1);
    EXPECT_EQ(manual.listener.Events().size(), 1u);
    EXPECT_EQ(heardByFloor, 1);
    // Destroyed while touching: it never separates.
    manual.world.DestroyBody(resting);
    for (int i = 0; i < 10; ++i) {
        manual.world.Step(kStep);
        manual.world.DeliverEvents();
    }
    EXPECT_EQ(manual.listener.Events().size(), 1u);
}

// A listener may destroy a body; the listeners after it and the bodies' handlers then hear
// nothing of it.
TEST(PhysicsWorldEventsTest, AListenerThatDestroysABodyEndsItsEvent) {
    WorldContext ctx;
    PhysicsBody* floor = ctx.Floor();
    PhysicsBody* ball = ctx.Sphere(btVector3(0, 0.3f, 0), 1.0f);
    struct Destroyer : PhysicsListener {
        PhysicsWorld* world = nullptr;
        void OnCollisionEnter(const PhysicsContact& c) override { world->DestroyBody(c.body); }
    } destroyer;
    destroyer.world = &ctx.world;
    ctx.world.RemoveListener(&ctx.listener);
    ctx.world.AddListener(&destroyer);
    ctx.world.AddListener(&ctx.listener);
    int heard = 0;
    floor->SetOnCollisionEnter([&](const PhysicsContact&) { ++heard; });
    ctx.Seconds(1.0f);
    EXPECT_EQ(ctx.world.NumBodies(), 1);
    EXPECT_TRUE(ctx.listener.Events().empty());
    EXPECT_EQ(heard, 0);
    ctx.world.RemoveListener(&destroyer);
    (void)ball;
}

}  // namespace

// The closed-form sphere-box contact: the nearest point of the box's surface and the outward
// normal, outside and inside the box.
TEST(SphereBoxCollisionTest, NearestPointOnABox) {
    struct Case {
        const char* name;
        btVector3 centre;
        btScalar distance;
        btVector3 point;
        btVector3 normal;
    };
    const btVector3 half(1.0f, 0.5f, 0.25f);
    const float r = std::sqrt(0.5f);
    const Case cases[] = {
        {"AboveAFace", {0.2f, 2.0f, 0.1f}, 1.5f, {0.2f, 0.5f, 0.1f}, {0, 1, 0}},
        {"BeyondAnEdge", {1.5f, 1.0f, 0.0f}, std::sqrt(0.5f), {1.0f, 0.5f, 0.0f}, {r, r, 0}},
        {"BeyondACorner", {-2.0f, -1.5f, 1.25f}, std::sqrt(3.0f), {-1, -0.5f, 0.25f},
         {-1 / std::sqrt(3.0f), -1 / std::sqrt(3.0f), 1 / std::sqrt(3.0f)}},
        {"InsideNearTheBack", {0.3f, 0.1f, -0.2f}, -0.05f, {0.3f, 0.1f, -0.25f}, {0, 0, -1}},
        {"InsideNearASide", {-0.9f, 0.0f, 0.0f}, -0.1f, {-1.0f, 0.0f, 0.0f}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        btVector3 point;
        btVector3 normal;
        const btScalar distance = SphereBoxCollision::NearestOnBox(half, c.centre, point, normal);
        EXPECT_NEAR(distance, c.distance, 1e-5f) << c.name;
        EXPECT_LT((point - c.point).length(), 1e-5f) << c.name;
        EXPECT_LT((normal - c.normal).length(), 1e-5f) << c.name;
    }
}

// A ball dropped onto a box, onto a box that is part of a compound, and onto a compound with
// a sphere among its parts (Bullet's own dispatch) comes to rest on the top face, where it is
// reported touching once.
TEST(SphereBoxCollisionTest, ABallRestsOnABoxAloneOrInACompound) {
    enum class Floor { Box, CompoundOfBoxes, MixedCompound };
    for (const Floor kind : {Floor::Box, Floor::CompoundOfBoxes, Floor::MixedCompound}) {
        PhysicsWorld world(Ours());
        CheckingContactListener listener(world);
        PhysicsBodySettings floor;
        const auto slab = world.MakeBox(btVector3(1, 0.1f, 1));
        btTransform below = btTransform::getIdentity();
        below.setOrigin(btVector3(0, -0.1f, 0));
        if (kind == Floor::Box) {
            floor.shape = slab;
            floor.transform = below;
        } else {
            btTransform aside = btTransform::getIdentity();
            aside.setOrigin(btVector3(3, 0, 0));
            floor.shape = world.MakeCompound(
                {{slab, below},
                 {kind == Floor::MixedCompound ? world.MakeSphere(0.2f) : slab, aside}});
        }
        world.CreateBody(floor);
        PhysicsBodySettings ball;
        ball.shape = world.MakeSphere(0.1f);
        ball.mass = 1.0f;
        ball.transform.setOrigin(btVector3(0.2f, 0.5f, -0.1f));
        PhysicsBody* body = world.CreateBody(ball);
        for (int i = 0; i < 240; ++i) {
            world.Step(kStep);
            world.DeliverEvents();
        }
        const int name = int(kind);
        EXPECT_NEAR(body->Position().y(), 0.1f, 0.005f) << name;
        EXPECT_NEAR(body->Position().x(), 0.2f, 1e-4f) << name;
        EXPECT_LT(body->LinearVelocity().length(), 0.05f) << name;
        EXPECT_EQ(listener.EventsOf(Kind::CollisionEnter).size(), 1u) << name;
        EXPECT_THAT(listener.Violations(), ::testing::IsEmpty()) << name;
    }
}

// Two balls whose bounding boxes meet but who do not touch hold no manifold; touching, they
// hold one with one point and enter; apart again, the manifold goes and they exit.
TEST(SphereSphereCollisionTest, TwoBallsHoldAManifoldOnlyWhileTheyTouch) {
    PhysicsWorldSettings settings = Ours();
    settings.gravity = btVector3(0, 0, 0);
    PhysicsWorld world(settings);
    CheckingContactListener listener(world);
    PhysicsBodySettings ball;
    ball.shape = world.MakeSphere(0.1f);
    ball.mass = 1.0f;
    ball.neverSleeps = true;
    PhysicsBody* a = world.CreateBody(ball);
    PhysicsBody* b = world.CreateBody(ball);
    btDispatcher& dispatcher = *world.Native().getDispatcher();
    const auto stepAt = [&](const btVector3& offset) {
        a->SetPosition(btVector3(0, 0, 0));
        b->SetPosition(offset);
        a->SetLinearVelocity(btVector3(0, 0, 0));
        b->SetLinearVelocity(btVector3(0, 0, 0));
        world.Step(kStep);
        world.DeliverEvents();
    };
    struct Case {
        const char* name;
        btVector3 offset;
        int manifolds;
        bool touching;
    };
    const Case cases[] = {
        {"BoxesMeetOnTheDiagonal", {0.15f, 0.15f, 0}, 0, false},
        {"Overlapping", {0.19f, 0, 0}, 1, true},
        {"StillOverlapping", {0.195f, 0, 0}, 1, true},
        {"ApartAgain", {0.15f, 0.15f, 0}, 0, false},
    };
    for (const Case& c : cases) {
        stepAt(c.offset);
        EXPECT_EQ(world.Native().getBroadphase()->getOverlappingPairCache()->getNumOverlappingPairs(), 1)
            << c.name;
        ASSERT_EQ(dispatcher.getNumManifolds(), c.manifolds) << c.name;
        if (c.manifolds > 0) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(0);
            ASSERT_EQ(manifold->getNumContacts(), 1) << c.name;
            EXPECT_LT(manifold->getContactPoint(0).getDistance(), 0.0f) << c.name;
        }
        EXPECT_EQ(listener.Touching(a, b), c.touching) << c.name;
    }
    EXPECT_EQ(listener.Count(Kind::CollisionEnter, a, b), 1);
    EXPECT_EQ(listener.Count(Kind::CollisionExit, a, b), 1);
    EXPECT_THAT(listener.Violations(), ::testing::IsEmpty());
}

// An attached world keeps its loop's frames coming while a body moves, and no longer once
// everything sleeps.
TEST(PhysicsWorldFramesTest, FramesAreWantedWhileABodyIsAwake) {
    FrameLoop loop;
    PhysicsWorld world(Ours());
    world.Attach(loop, kStep);
    PhysicsBodySettings floor;
    floor.shape = world.MakeBox(btVector3(1, 0.1f, 1));
    floor.transform.setOrigin(btVector3(0, -0.1f, 0));
    world.CreateBody(floor);
    loop.RunFrames(1);
    EXPECT_FALSE(loop.WantsFrames());  // a static body is no simulation
    PhysicsBodySettings ball;
    ball.shape = world.MakeSphere(0.1f);
    ball.mass = 1.0f;
    ball.transform.setOrigin(btVector3(0, 0.5f, 0));
    world.CreateBody(ball);
    EXPECT_TRUE(loop.WantsFrames());
    int frames = 0;
    while (loop.WantsFrames() && frames < 600) {
        loop.RunFrames(1);
        ++frames;
    }
    EXPECT_GT(frames, 30);
    EXPECT_LT(frames, 600);
    EXPECT_FALSE(world.IsAnyBodyAwake());
}
