/*
 * Times single 1/60 s frames of a drum already turning with a crowd of balls, under either setting
 * of bulletDefaults, and measures how much simulated time the weight needs to come to rest after a
 * stop. Each benchmark builds its own SpinningDrum, whose constructor fills the drum, lets it
 * settle and spins it up, so the measured loops start with the crowd in motion. Simulated time
 * moves on through RunFrames on the drum's own loop.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/FrameLoop.h"
#include "platform/PhysicsBody.h"
#include "platform/Random.h"
#include "spin/Ball.h"
#include "spin/DrumRig.h"
#include "spin/DrumRigLayout.h"

namespace {

using namespace DrumRigLayout;

constexpr double kFrame = 1.0 / 60.0;

// A drum with `count` balls put straight into it (hexagonal layers, lowest first), which is
// quicker than dropping them in and gives the same crowd after a few seconds of spinning.
struct SpinningDrum {
    SpinningDrum(int count, bool bulletDefaults) {
        // The fixed seed comes before the rig is made, so each drum starts from the same random
        // sequence.
        Random::Seed(7);
        loop = std::make_unique<FrameLoop>();
        DrumRig::Options options;
        options.loop = loop.get();
        options.bulletDefaults = bulletDefaults;
        rig = std::make_unique<DrumRig>(options);
        const float spacing = 2.0f * BALL_RADIUS + 0.002f;
        const float limit = DRUM_INNER_RADIUS - BALL_RADIUS - 0.01f;
        const float zLimit = DRUM_INNER_HALF_DEPTH - BALL_RADIUS - 0.01f;
        // Neighbouring rows are shifted by half a spacing, so this height leaves their centres one
        // full spacing apart: sqrt(0.5² + 0.866²) = 1.
        const float rowStep = spacing * std::sqrt(3.0f) / 2.0f;
        std::vector<btVector3> spots;
        for (float y = -limit; y <= limit && int(spots.size()) < count; y += rowStep) {
            // Rounding recovers the row number from y, which gathers float error as rowStep is
            // added.
            const int row = int(std::lround((y + limit) / rowStep));
            for (float z = -zLimit; z <= zLimit && int(spots.size()) < count; z += spacing) {
                const float offset = (row % 2) ? 0.5f * spacing : 0.0f;
                for (float x = -limit + offset; x <= limit && int(spots.size()) < count;
                     x += spacing) {
                    // The x and y loops cover a square; this keeps the centres inside the round
                    // wall. If the space runs out first, spots ends up shorter than count.
                    if (x * x + y * y < limit * limit) {
                        spots.emplace_back(x, y, z);
                    }
                }
            }
        }
        for (const btVector3& spot : spots) {
            Ball* ball = rig->CreateBall();
            btTransform transform = btTransform::getIdentity();
            transform.setOrigin(spot);
            ball->Body()->SetTransform(transform);
            ball->SetActive(true);
        }
        placed = int(spots.size());
        // One second at rest with the motor off, then three seconds of spinning below.
        loop->RunFrames(60, kFrame);
        rig->SetWeightMass(WEIGHT_MASS_SPINNING);
        rig->SetMotorEnabled(true);
        rig->SetBouncersActive(true);
        loop->RunFrames(3 * 60, kFrame);
    }
    ~SpinningDrum() {
        // The rig was given a raw pointer to the loop, so it goes first.
        rig.reset();
        loop.reset();
    }
    std::unique_ptr<FrameLoop> loop;
    std::unique_ptr<DrumRig> rig;
    int placed = 0;
};

// One frame of the spinning drum; a function of its own so that an instruction count can be
// taken of the timed part alone (valgrind --tool=callgrind --toggle-collect='*DrumFrame*').
[[gnu::noinline]] void DrumFrame(SpinningDrum& drum) {
    drum.loop->RunFrames(1, kFrame);
}

void RunDrumStep(benchmark::State& state, bool bulletDefaults) {
    SpinningDrum drum(int(state.range(0)), bulletDefaults);
    if (drum.placed < state.range(0)) {
        state.SkipWithError("the drum holds fewer balls");
        return;
    }
    for (auto _ : state) {
        DrumFrame(drum);
    }
    state.counters["balls"] = drum.placed;
}

void BM_DrumStep(benchmark::State& state) {
    RunDrumStep(state, false);
}
void BM_DrumStepBulletDefaults(benchmark::State& state) {
    RunDrumStep(state, true);
}

// Simulated seconds from a stop request (motor off, heavy weight, at the screen's stop angle)
// until the weight sleeps.
void BM_StopToRest(benchmark::State& state) {
    double restSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        SpinningDrum drum(int(state.range(0)), false);
        int wait = 0;
        // Waits at most 20 simulated seconds for the angle window with the weight moving down;
        // after that the stop begins wherever the drum is.
        while (wait++ < 60 * 20) {
            const float angle = drum.rig->CageAngleDegrees();
            if (angle > 30.0f && angle < 50.0f && drum.rig->WeightVelocity().y() < 0.0f) {
                break;
            }
            drum.loop->RunFrames(1, kFrame);
        }
        drum.rig->SetMotorEnabled(false);
        drum.rig->SetWeightMass(WEIGHT_MASS_STOPPING);
        const double start = drum.loop->Time();
        state.ResumeTiming();
        int frames = 0;
        while (!drum.rig->IsWeightAsleep() && frames++ < 60 * 30) {
            drum.loop->RunFrames(1, kFrame);
        }
        // -1 marks a weight still awake after 1800 frames, or 30 simulated seconds.
        restSeconds = drum.rig->IsWeightAsleep() ? drum.loop->Time() - start : -1.0;
    }
    state.counters["rest_seconds"] = restSeconds;
}

}  // namespace

BENCHMARK(BM_DrumStep)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrumStepBulletDefaults)->Arg(500)->Unit(benchmark::kMillisecond);
// A single iteration, as rest_seconds keeps just the last one's value and each builds a new drum.
BENCHMARK(BM_StopToRest)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(1);
