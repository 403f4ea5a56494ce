#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "SpinScreenFixture.h"
#include "platform/PhysicsWorld.h"
#include "spin/VisitReplay.h"

namespace {

using VisitReplayTest = SpinScreenFixture;

int CountInputs(const VisitLog& log, VisitInput::Kind kind) {
    return int(std::count_if(log.inputs.begin(), log.inputs.end(),
                             [kind](const VisitInput& input) { return input.kind == kind; }));
}

std::string Describe(const std::vector<VisitDraw>& draws) {
    std::ostringstream out;
    for (const VisitDraw& draw : draws) {
        out << draw.number << ": ball " << draw.ballIndex << " at step " << draw.step << "; ";
    }
    return out.str();
}

bool SameDraws(const std::vector<VisitDraw>& a, const std::vector<VisitDraw>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](const VisitDraw& x, const VisitDraw& y) { return x.SameDraw(y); });
}

// A visit as the app lives it: frames of 5 ms, 16 ms and 40 ms and now and then a 200 ms
// stall, at fast speed, so that a frame runs no step, one or two (and drops the rest); the
// S key and touches come at any moment. Then the replay, one step per frame, must draw the
// same balls in the same steps; and with one input a step later, it must not.
TEST_F(VisitReplayTest, ALiveVisitOfUnevenFramesReplaysToTheSameDraws) {
    App().SetCageSpinSpeed(Tools::SpinSpeed::Fast);
    StoreCage(QStringLiteral("Live"), 10);
    InterfaceSpin* spin = ShowSpin([](InterfaceSpin* s) {
        s->SetAccelerationSource([] { return QVector3D(0.0f, 0.0f, -1.0f); });
    });
    ASSERT_NE(spin, nullptr);
    // Each draw is in the log before its result opens, with the wall clock in UTC.
    int opened = 0;
    QObject::connect(spin, &InterfaceSpin::resultAnimation, spin,
                     [&opened](InterfaceSpin::ResultTrigger trigger) {
                         opened += trigger == InterfaceSpin::Open ? 1 : 0;
                     });
    QObject::connect(spin, &InterfaceSpin::visitDrawAdded, spin, [spin, &opened] {
        const VisitDraw& draw = spin->Visit().draws.back();
        EXPECT_EQ(opened, draw.number - 1);
        EXPECT_EQ(draw.step, spin->Rig()->World().StepCount());
        EXPECT_EQ(draw.time.timeSpec(), Qt::UTC);
    });
    FrameLoop& loop = services->Loop();
    const PhysicsWorld& world = spin->Rig()->World();
    std::mt19937 chance(2024);
    int framesBySteps[3] = {0, 0, 0};
    int stalls = 0;
    constexpr std::size_t kDraws = 4;
    for (int frame = 0; frame < 40000 && spin->Visit().draws.size() < kDraws; ++frame) {
        const unsigned roll = chance() % 100;
        double seconds = roll < 45 ? 0.005 : roll < 70 ? 1.0 / 60.0 : 0.040;
        if (frame % 400 == 200) {
            seconds = 0.2;
            ++stalls;
        }
        const std::int64_t before = world.StepCount();
        loop.Tick(seconds);
        const std::int64_t steps = world.StepCount() - before;
        ASSERT_LE(steps, 2);
        ++framesBySteps[steps];
        if (chance() % 60 == 0) {
            spin->OnKeyShake();
        }
        if (chance() % 250 == 0) {
            spin->OnButtonStartStop();
        }
    }
    const VisitLog live = spin->Visit();
    ASSERT_EQ(live.draws.size(), kDraws);
    EXPECT_GT(CountInputs(live, VisitInput::Kind::Shake), 0);
    EXPECT_GT(CountInputs(live, VisitInput::Kind::Speed), 0);
    EXPECT_GT(framesBySteps[0], 0);
    EXPECT_GT(framesBySteps[2], 0);
    EXPECT_GT(stalls, 0);

    services.reset();  // a replay runs on app services of its own
    std::vector<VisitDraw> announced;
    const ReplayResult replay = VisitReplay::Run(
        live, 1000000, [&announced](const VisitDraw& draw) { announced.push_back(draw); });
    EXPECT_TRUE(replay.error.isEmpty()) << qPrintable(replay.error);
    EXPECT_TRUE(SameDraws(replay.draws, live.draws))
        << "live " << Describe(live.draws) << "\nreplayed " << Describe(replay.draws);
    for (std::size_t i = 0; i < std::min(replay.draws.size(), live.draws.size()); ++i) {
        EXPECT_EQ(replay.draws[i].text, live.draws[i].text);
    }
    EXPECT_TRUE(SameDraws(announced, replay.draws));
    EXPECT_GE(replay.stepsRun, live.draws.back().step);

    // The drum starts one step later: the same inputs no longer give the same first draw.
    VisitLog moved = live;
    const auto spinInput =
        std::find_if(moved.inputs.begin(), moved.inputs.end(),
                     [](const VisitInput& input) { return input.kind == VisitInput::Kind::Spin; });
    ASSERT_NE(spinInput, moved.inputs.end());
    ++spinInput->step;
    const ReplayResult other = VisitReplay::Run(moved, 1000000);
    EXPECT_TRUE(other.error.isEmpty()) << qPrintable(other.error);
    ASSERT_FALSE(other.draws.empty());
    EXPECT_FALSE(other.draws.front().SameDraw(live.draws.front()))
        << "live " << Describe(live.draws) << "\nreplayed " << Describe(other.draws);
}

// The replay's services are the process's own: with the app's running it refuses, and the
// running app keeps its screen.
TEST_F(VisitReplayTest, ReplayRefusesToRunBesideTheApp) {
    StoreCage(QStringLiteral("Busy"), 3);
    InterfaceSpin* spin = ShowSpin();
    ASSERT_TRUE(RunUntil([spin] { return spin->GetCageState() == InterfaceSpin::SPINNING; }));
    const ReplayResult replay = VisitReplay::Run(spin->Visit(), 1000);
    EXPECT_FALSE(replay.error.isEmpty());
    EXPECT_TRUE(replay.draws.empty());
    EXPECT_EQ(replay.stepsRun, 0);
    EXPECT_EQ(Active(), QStringLiteral("Spin"));
    EXPECT_EQ(services->Scenes().CurrentController(), spin);
}

}  // namespace
