/*
 * Runs a simulated drum through loading, spinning, shaking, stopping and drawing, and checks where
 * the balls, the drum and its weight end up. Each DrumRig test builds its own DrumTestContext,
 * whose frame loop moves only when the test runs frames, so time is simulated and does not depend
 * on the machine's speed. Order matters: balls are loaded and settled before the motor starts, and
 * a stop is requested from a drum that is already turning. When the context is destroyed it also
 * checks the contact events the drum delivered. The collision volume is tested as a plain
 * function, without a drum.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <cmath>
#include <cstring>
#include <vector>

#include "DrumTestContext.h"
#include "cages/UserCageBall.h"
#include "platform/RandomGenerator.h"

using namespace DrumRigLayout;

namespace {

// Compares raw bytes, so 0.0 and -0.0 count as different and the fourth float of btVector3 takes
// part too. The sizes are compared first, so memcmp cannot read past the shorter vector.
bool SamePositions(const std::vector<btVector3>& a, const std::vector<btVector3>& b) {
    return a.size() == b.size() &&
           std::memcmp(a.data(), b.data(), a.size() * sizeof(btVector3)) == 0;
}

}  // namespace

TEST(DrumRig, ADrawnBallFallsStraightIntoTheTriggerEndsAndCallsBack) {
    DrumTestContext ctx;
    auto balls = ctx.LoadBalls(3);
    ASSERT_TRUE(ctx.SettleLoadedBalls(balls));
    Ball* lowest = ctx.rig->LowestBall();
    ASSERT_NE(lowest, nullptr);
    // The QPointer turns null when the ball is destroyed, which is how the test notices its end.
    // The id is kept separately because it is needed after that.
    QPointer<Ball> drawn(lowest);
    const int drawnId = lowest->Body()->Id();
    int calls = 0;
    lowest->SetOnDestroyCallback([&] { ++calls; });
    ctx.rig->MoveBallToHole(lowest);
    const btVector3 hole = ctx.rig->HolePosition();
    // Cleared after the move, so the single trigger event counted below comes from the fall alone.
    ctx.listener->ClearEvents();
    for (int frame = 0; frame < 120 && drawn; ++frame) {
        ctx.RunFrames(1);
        // The frame just run may have destroyed the ball, so it is checked again before its
        // position is read.
        if (drawn) {
            EXPECT_FLOAT_EQ(drawn->Body()->Position().x(), hole.x());
            EXPECT_FLOAT_EQ(drawn->Body()->Position().z(), hole.z());
        }
    }
    EXPECT_TRUE(drawn.isNull());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ctx.rig->NumBalls(), 2);
    const auto triggerEvents = ctx.listener->EventsOf(CheckingContactListener::Kind::TriggerEnter);
    ASSERT_EQ(triggerEvents.size(), 1u);
    EXPECT_EQ(triggerEvents[0].bodyId, drawnId);
    EXPECT_EQ(triggerEvents[0].otherId, ctx.rig->OutTrigger()->Id());
    EXPECT_LT(triggerEvents[0].relativeVelocity.y(), 0.0f);

    // A ball that falls out without having been chosen just disappears.
    QPointer<Ball> other(ctx.rig->LowestBall());
    ctx.rig->MoveBallToHole(other);
    ctx.RunFrames(120);
    EXPECT_TRUE(other.isNull());
    EXPECT_EQ(calls, 1);
}

TEST(DrumRig, LowestBallPrefersTheEarlierChildOnATie) {
    DrumTestContext ctx;
    std::vector<Ball*> balls{ctx.rig->CreateBall(), ctx.rig->CreateBall(), ctx.rig->CreateBall()};
    // Balls 1 and 2 share the lowest height, -0.7, and ball 1 was created first, so it wins until
    // it is inactive. No frame runs, so the places stay exact.
    const btVector3 places[] = {{0.3f, -0.5f, 0}, {-0.3f, -0.7f, 0}, {0.0f, -0.7f, 0.1f}};
    for (int i = 0; i < 3; ++i) {
        balls[i]->SetActive(true);
        balls[i]->Body()->SetPosition(places[i]);
    }
    EXPECT_EQ(ctx.rig->LowestBall(), balls[1]);
    balls[1]->SetActive(false);  // inactive balls are not in the drum
    EXPECT_EQ(ctx.rig->LowestBall(), balls[2]);
}

TEST(DrumRig, TheWeightsMassDecidesWhetherTheDrumSwingsBack) {
    DrumTestContext ctx;
    ctx.StartSpinning();
    for (int frame = 0; frame < 60 * 20; ++frame) {
        const float angle = ctx.rig->CageAngleDegrees();
        // This window must stay wider than the drum's turn in one frame, or the loop could step
        // over it. If 20 seconds pass without a hit, the asserts below fail.
        if (angle > 85.0f && angle < 95.0f) {
            break;
        }
        ctx.RunFrames(1);
    }
    const float tilted = ctx.rig->CageAngleDegrees();
    ASSERT_GT(tilted, 85.0f);
    ASSERT_LT(tilted, 95.0f);
    ctx.rig->SetMotorEnabled(false);
    // The speeds of drum and weight are zeroed so that leftover momentum cannot pass for the pull
    // of the weight.
    ctx.rig->Cage()->SetAngularVelocity(btVector3(0, 0, 0));
    ctx.rig->WeightRigidBody()->SetLinearVelocity(btVector3(0, 0, 0));
    ctx.rig->WeightRigidBody()->SetAngularVelocity(btVector3(0, 0, 0));

    ctx.RunFrames(120);  // a light weight barely turns the drum
    EXPECT_NEAR(ctx.rig->CageAngleDegrees(), tilted, 2.0f);

    ctx.rig->SetWeightMass(WEIGHT_MASS_STOPPING);
    EXPECT_FLOAT_EQ(ctx.rig->WeightMass(), WEIGHT_MASS_STOPPING);
    // Bullet stores the inverse mass, so this checks that the new mass reached the native body and
    // not just the rig's getter.
    EXPECT_FLOAT_EQ(ctx.rig->WeightRigidBody()->Native()->getInvMass(),
                    1.0f / WEIGHT_MASS_STOPPING);
    ctx.RunFrames(5 * 60);  // a heavy one swings it back under the axis
    const float rest = ctx.rig->CageAngleDegrees();
    // The angle wraps at 360, so 359 is as close to rest as 1 is; comparing with 0 alone would
    // reject it.
    EXPECT_TRUE(rest < 2.0f || rest > 358.0f) << rest;
    EXPECT_LT(std::abs(ctx.rig->WeightRigidBody()->Position().x()), 0.05f);
}

TEST(DrumRig, AFullDrumStopsAndTheWeightSleepsWithinAboutThreeSeconds) {
    DrumTestContext ctx;
    auto balls = ctx.LoadBalls(500);
    ASSERT_TRUE(ctx.SettleLoadedBalls(balls));
    ctx.StartSpinning();
    ctx.RunFrames(5 * 60);
    // A full drum keeps its speed: the motor's limit grows with the load.
    EXPECT_NEAR(ctx.rig->Cage()->AngularVelocity().z(), MOTOR_TARGET_VELOCITY, 0.1f);
    ASSERT_TRUE(ctx.RequestStop());
    // Taken after RequestStop, so its wait for the right angle does not count. The loop may run to
    // 10 seconds, beyond the 3.5 allowed, so that a slow stop is reported with its time.
    const double stoppedAt = ctx.SimulatedTime();
    while (!ctx.rig->IsWeightAsleep() && ctx.SimulatedTime() - stoppedAt < 10.0) {
        ctx.RunFrames(1);
    }
    ASSERT_TRUE(ctx.rig->IsWeightAsleep());
    EXPECT_LE(ctx.SimulatedTime() - stoppedAt, 3.5);
    const float rest = ctx.rig->CageAngleDegrees();
    EXPECT_TRUE(rest < 3.0f || rest > 357.0f) << rest;
    int inside = 0;
    for (Ball* ball : balls) {
        inside += ctx.IsInsideDrum(ball);
    }
    EXPECT_EQ(inside, 500);
}

TEST(DrumRig, FiveHundredBallsStayInsideThroughTwoMinutesOfFastSpinningAndShaking) {
    RandomGenerator shakes(11);
    DrumTestContext ctx;
    auto balls = ctx.LoadBalls(500);
    ASSERT_TRUE(ctx.SettleLoadedBalls(balls));
    for (Ball* ball : balls) {
        ASSERT_TRUE(ctx.IsInsideDrum(ball));
    }
    ctx.loop->SetTimeScale(2.0f);
    ctx.StartSpinning();
    const double start = ctx.SimulatedTime();
    int escaped = 0;
    while (ctx.SimulatedTime() - start < 120.0) {
        // At time scale 2 these 60 frames are two simulated seconds, so the 120 seconds take about
        // 60 rounds, each with a shake.
        ctx.RunFrames(60);  // one second of real time
        ctx.rig->ShakeBalls(shakes);
        for (Ball* ball : balls) {
            if (!ctx.IsInsideDrum(ball)) {
                ++escaped;
                const btVector3 q = ctx.rig->Cage()->Transform().invXform(ball->Body()->Position());
                ADD_FAILURE() << "escaped at local " << q.x() << " " << q.y() << " " << q.z()
                              << " r " << std::sqrt(q.x() * q.x() + q.y() * q.y()) << " v "
                              << ball->Body()->LinearVelocity().length();
            }
        }
        // Stands after the loop over the balls, so all that are outside in this round are reported
        // before the test stops.
        ASSERT_EQ(escaped, 0) << "at " << ctx.SimulatedTime() - start << " s";
    }
    EXPECT_NEAR(ctx.rig->Cage()->AngularVelocity().z(), MOTOR_TARGET_VELOCITY, 0.2f);
}

TEST(DrumRig, TheSameSeedAndInputsGiveTheSamePositionsBitForBit) {
    auto run = [](std::uint64_t seed) {
        // The seed feeds only the shakes. Loading and spinning are the same in each run, so a
        // difference between seeds 5 and 6 comes from the shaking.
        RandomGenerator shakes(seed);
        DrumTestContext ctx;
        auto balls = ctx.LoadBalls(150);
        ctx.SettleLoadedBalls(balls);
        ctx.StartSpinning();
        for (int second = 0; second < 5; ++second) {
            ctx.RunFrames(60);
            ctx.rig->ShakeBalls(shakes);
        }
        std::vector<btVector3> positions;
        for (Ball* ball : balls) {
            positions.push_back(ball->Body()->Position());
        }
        return positions;
    };
    const auto first = run(5);
    EXPECT_TRUE(SamePositions(first, run(5)));
    EXPECT_FALSE(SamePositions(first, run(6)));  // the shakes do change the outcome
}

TEST(DrumRig, BallInstancesCarryPositionRotationAndTheBallsOwnColour) {
    DrumTestContext ctx;
    auto record = std::make_shared<UserCageBall>("7", Color(1.0f, 0.5f, 0.0f), QString(), nullptr,
                                                 ResultTextAlignment::Id::Middle, 2, "000000");
    Ball* first = ctx.rig->CreateBall();
    Ball* second = ctx.rig->CreateBall();
    first->InitializeData(record);
    second->InitializeData(record);
    first->SetRendererColor(Color(0, 0, 1));  // only this ball's material changes
    EXPECT_EQ(record->Colour(), Color(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(second->RendererColor(), Color(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(first->BallData(), second->BallData());

    EXPECT_TRUE(ctx.rig->UpdateBallInstances().empty());  // inactive balls are not drawn
    // Placing activates just the second ball, so the one instance is its own: green 0.5 from the
    // record, not the 0 of the blue given to the first.
    ctx.rig->PlaceBallForLoading(second, 0);
    const auto& instances = ctx.rig->UpdateBallInstances();
    ASSERT_EQ(instances.size(), 1u);
    const btVector3 p = second->Body()->Position();
    EXPECT_FLOAT_EQ(instances[0].position[1], p.y());
    EXPECT_FLOAT_EQ(instances[0].rotation[3], 1.0f);
    EXPECT_FLOAT_EQ(instances[0].color[1], 0.5f);
    // The loading place of ball i is local (0, 0.25 i, 0.25) of the container.
    const btVector3 local = ctx.rig->LocalPosition(second);
    EXPECT_NEAR(local.y(), 0.0f, 1e-5f);
    EXPECT_NEAR(local.z(), 0.25f, 1e-5f);
}

TEST(Ball, CollisionVolumeFollowsTheRelativeSpeed) {
    struct Case {
        float speed;
        float volume;
    };
    // The values fit (speed - 0.5) / 6.5 held between 0 and 0.7: 3.75 gives 3.25 / 6.5 = 0.5, and
    // 5.05 just reaches the cap. NaN has to give 0, although comparisons with it are false.
    const Case cases[] = {{0.0f, 0.0f},  {0.4f, 0.0f}, {0.5f, 0.0f},  {3.75f, 0.5f},
                          {5.05f, 0.7f}, {7.0f, 0.7f}, {50.0f, 0.7f}, {NAN, 0.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(Ball::CollisionVolume(c.speed), c.volume, 1e-5f) << c.speed;
    }
}

// Queued balls drop in at one per 1/60 s of simulated time, whatever the frame rate and the
// time scale: a slow screen does not make the filling take longer in simulated time.
TEST(DrumRig, QueuedBallsArePlacedByTheSimulatedClock) {
    struct Case {
        const char* name;
        double frameSeconds;
        float timeScale;
        int frames;
        int placed;
    };
    // One ball is placed at once and one per step after that: 30 frames of one step give 31, and
    // so do 15 frames of two. A frame of 1/20 s would need three steps but gets two, so 10 frames
    // give 21.
    const Case cases[] = {{"SixtyFps", 1.0 / 60, 1.0f, 30, 31},
                          {"ThirtyFps", 1.0 / 30, 1.0f, 15, 31},
                          {"FastAtSixtyFps", 1.0 / 60, 2.0f, 15, 31},
                          // Two steps a frame at most: a slower screen slows the simulation.
                          {"TwentyFps", 1.0 / 20, 1.0f, 10, 21}};
    for (const Case& c : cases) {
        DrumTestContext ctx;
        QList<Ball*> balls;
        // Sixty balls are more than any case places, so the queue is still loading at the check
        // below.
        for (int i = 0; i < 60; ++i) {
            balls.append(ctx.rig->CreateBall());
        }
        ctx.loop->SetTimeScale(c.timeScale);
        ctx.rig->QueueBallsForLoading(balls);
        EXPECT_TRUE(balls[0]->IsActive()) << c.name << ": the first at once";
        // The loop is driven directly because the context's RunFrames has a fixed frame of 1/60 s.
        ctx.loop->RunFrames(c.frames, c.frameSeconds);
        int placed = 0;
        for (Ball* ball : balls) {
            placed += ball->IsActive();
        }
        EXPECT_EQ(placed, c.placed) << c.name;
        EXPECT_TRUE(ctx.rig->IsLoadingBalls()) << c.name;
        // In their turns: the last one placed is still above the one before it in the chute.
        EXPECT_GT(ctx.rig->LocalPosition(balls[placed - 1]).y(),
                  ctx.rig->LocalPosition(balls[placed - 2]).y())
            << c.name;
    }
}
