/*
 * Checks the order in which a FrameLoop runs its stages, how it turns real time into scaled time
 * and fixed steps, and how subscriptions behave when they change mid-frame or outlive the loop.
 * Time moves only by the deltas that the tests pass in, so the results don't depend on the
 * machine's clock. Callbacks record names or counts, which are compared after the frames have run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/FrameLoop.h"

namespace {

TEST(FrameLoopTest, StagesRunInOrderWhateverTheSubscriptionOrder) {
    FrameLoop loop;
    std::vector<std::string> calls;
    std::vector<FrameLoop::Subscription> subscriptions;
    // Subscribed last-stage first, with a "last" callback before an ordinary one.
    subscriptions.push_back(
        loop.SubscribeLast(FrameStage::EndOfFrame, [&] { calls.push_back("EndOfFrame(last)"); }));
    const std::vector<std::pair<FrameStage, std::string>> stages = {
        {FrameStage::EndOfFrame, "EndOfFrame"},
        {FrameStage::Routines, "Routines"},
        {FrameStage::Screen, "Screen"},
        {FrameStage::LongLived, "LongLived"},
        {FrameStage::PhysicsEvents, "PhysicsEvents"},
        {FrameStage::FixedStep, "FixedStep"},
        {FrameStage::Input, "Input"},
    };
    for (const auto& [stage, name] : stages) {
        // Each callback holds its own copy of the name, so it doesn't depend on the loop variable.
        subscriptions.push_back(
            loop.Subscribe(stage, [&calls, name = name] { calls.push_back(name); }));
    }

    loop.Tick(1.0 / 60.0);

    // With the default settings a tick of 1/60 s holds exactly one fixed step, so FixedStep shows
    // up once like the other stages.
    const std::vector<std::string> expected = {"Input",      "FixedStep",       "PhysicsEvents",
                                               "LongLived",  "Screen",          "Routines",
                                               "EndOfFrame", "EndOfFrame(last)"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(loop.FrameCount(), 1);
    EXPECT_FALSE(loop.InFrame());
}

// One row of the clock table. realDelta is the unscaled seconds given to each frame; the expected
// values are totals after all the frames.
struct TimeCase {
    const char* name;
    float timeScale;
    float fixedStep;
    double realDelta;
    int frames;
    int expectedFixedSteps;
    double expectedTime;
    double expectedRealTime;
};

class FrameLoopTimeTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(FrameLoopTimeTest, FixedStepsAndClocksFollowTheTimeScale) {
    const TimeCase& c = GetParam();
    FrameLoop loop;
    loop.SetTimeScale(c.timeScale);
    loop.SetFixedDeltaTime(c.fixedStep);
    int fixedSteps = 0;
    auto sub = loop.Subscribe(FrameStage::FixedStep, [&] { ++fixedSteps; });

    loop.RunFrames(c.frames, c.realDelta);

    EXPECT_EQ(fixedSteps, c.expectedFixedSteps);
    EXPECT_NEAR(loop.Time(), c.expectedTime, 1e-5);
    EXPECT_NEAR(loop.RealTimeSinceStartup(), c.expectedRealTime, 1e-9);
    // Looks at the last frame only. In the Stalled case the scale is 1, so this holds only if both
    // deltas are capped or neither is.
    EXPECT_NEAR(loop.DeltaTime(), loop.UnscaledDeltaTime() * c.timeScale, 1e-7);
}

// Fast: each frame brings 2/60 s of scaled time, so two steps of 1/60 s, 120 over 60 frames. Half:
// a frame brings 1/120 s, so a step falls due every second frame, 30 in all.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameLoopTimeTest,
    ::testing::Values(TimeCase{"Normal", 1.0f, 1.0f / 60, 1.0 / 60, 60, 60, 1.0, 1.0},
                      TimeCase{"Fast", 2.0f, 1.0f / 60, 1.0 / 60, 60, 120, 2.0, 1.0},
                      // Four steps due a frame, two run: the physics falls behind.
                      TimeCase{"FastFineSteps", 2.0f, 1.0f / 120, 1.0 / 60, 60, 120, 2.0, 1.0},
                      TimeCase{"Half", 0.5f, 1.0f / 60, 1.0 / 60, 60, 30, 0.5, 1.0},
                      TimeCase{"Paused", 0.0f, 1.0f / 60, 1.0 / 60, 60, 0, 0.0, 1.0},
                      // A stalled frame counts for 1/3 s of scaled time, real time for all of
                      // it, and runs two of its three steps.
                      TimeCase{"Stalled", 1.0f, 1.0f / 10, 2.0, 1, 2, 1.0 / 3, 2.0}),
    [](const ::testing::TestParamInfo<TimeCase>& info) { return info.param.name; });

TEST(FrameLoopTest, CappedFixedStepsDropTheBacklog) {
    FrameLoop loop;
    loop.SetFixedDeltaTime(1.0f / 60);
    std::vector<int> stepsPerFrame;
    int steps = 0;
    auto sub = loop.Subscribe(FrameStage::FixedStep, [&] { ++steps; });
    // Closes the count for the frame; FixedStep has already run by this stage.
    auto end = loop.Subscribe(FrameStage::EndOfFrame, [&] {
        stepsPerFrame.push_back(steps);
        steps = 0;
    });

    loop.Tick(0.1);  // 6 steps due, 2 allowed unless set
    loop.SetMaxFixedStepsPerFrame(4);
    loop.Tick(0.25);  // 15 steps due, 4 allowed
    loop.Tick(1.0 / 60);

    // The final 1 proves the drop: 4 steps were left over from the first tick and 11 from the
    // second, and had they been kept, the third tick would have run up to its cap of 4.
    EXPECT_EQ(stepsPerFrame, (std::vector<int>{2, 4, 1}));
}

TEST(FrameLoopTest, SubscribingAndUnsubscribingDuringACallback) {
    FrameLoop loop;
    std::vector<std::string> calls;
    // Declared ahead of the callbacks, which capture them by reference and assign to them while
    // the frame runs.
    FrameLoop::Subscription self, later, added, addedLaterStage;
    self = loop.Subscribe(FrameStage::Screen, [&] {
        calls.push_back("self");
        // The callback goes on using its captures after this line, so the loop must keep the
        // callable alive until it returns.
        self.Reset();   // its own subscription, while it runs
        later.Reset();  // one further on in the same stage
        added = loop.Subscribe(FrameStage::Screen, [&] { calls.push_back("added"); });
        addedLaterStage =
            loop.Subscribe(FrameStage::EndOfFrame, [&] { calls.push_back("addedLaterStage"); });
    });
    later = loop.Subscribe(FrameStage::Screen, [&] { calls.push_back("later"); });

    loop.Tick(1.0 / 60);
    // Neither new subscription runs in this frame, not even the EndOfFrame one, whose stage had
    // not begun when it was made. New subscriptions start with the next frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"self"}));
    EXPECT_FALSE(self.IsActive());
    EXPECT_TRUE(added.IsActive());

    calls.clear();
    loop.RunFrames(2);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"added", "addedLaterStage", "added", "addedLaterStage"}));
}

TEST(FrameLoopTest, InstanceIsTheFirstLoopAndSubscriptionsMayOutliveIt) {
    FrameLoop::Subscription survivor;
    {
        FrameLoop first;
        // A second loop doesn't take over Instance. It is destroyed before the first, being
        // declared later.
        FrameLoop second;
        EXPECT_EQ(FrameLoop::Instance(), &first);
        survivor = first.Subscribe(FrameStage::Input, [] {});
        EXPECT_TRUE(survivor.IsActive());
    }
    EXPECT_EQ(FrameLoop::Instance(), nullptr);
    EXPECT_FALSE(survivor.IsActive());
    survivor.Reset();  // must not touch the destroyed loop
}

// No frame runs here, so the scale of 2 has nothing to act on.
TEST(FrameLoopTest, AdvanceRealTimeMovesOnlyRealTime) {
    FrameLoop loop;
    loop.SetTimeScale(2.0f);
    loop.AdvanceRealTime(5.0);
    EXPECT_DOUBLE_EQ(loop.RealTimeSinceStartup(), 5.0);
    EXPECT_DOUBLE_EQ(loop.Time(), 0.0);
    EXPECT_EQ(loop.FrameCount(), 0);
}

}  // namespace
