// A whole headless visit of the spin screen: a 20-ball cage loaded into the drum, then each
// ball drawn (touch, stop, rest, fall, result) and hidden again until the drum is empty, with
// real physics on a manual 60 fps clock and a silent audio device.

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "HeadlessApp.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"
#include "platform/Random.h"
#include "spin/DrumRig.h"
#include "spin/InterfaceSpin.h"

namespace {

struct SpinApp {
    SpinApp() {
        services->CageStore().AddNewCage(PlainCage(QStringLiteral("Twenty"), 20, QString()));
        services->App().SetLastSelectedCageIndex(services->CageStore().GetNumCages() - 1);
        services->App().SetSceneToReturn(QStringLiteral("CageList"));
    }

    // Frames until the condition holds, at most `max`; the frames run.
    int Until(const std::function<bool()>& condition, int max = 60 * 60) {
        int frames = 0;
        while (!condition() && frames < max) {
            services->Loop().RunFrames(1);
            ++frames;
        }
        return frames;
    }

    std::unique_ptr<HeadlessApp> services =
        std::make_unique<HeadlessApp>(1, QStringList{"CageList"});
};

void BM_FullVisit20(benchmark::State& state) {
    static SpinApp app;
    std::uint64_t seed = 100;
    double frames = 0;
    double simulated = 0;
    double draws = 0;
    for (auto _ : state) {
        Random::Seed(seed++);
        FrameLoop& loop = app.services->Loop();
        const double start = loop.Time();
        app.services->Scenes().LoadSceneNow(QStringLiteral("Spin"));
        auto* spin = qobject_cast<InterfaceSpin*>(app.services->Scenes().CurrentController());
        loop.RunFrames(1);  // the screen's start creates the balls
        frames += 1;
        while (spin && spin->Rig()->NumBalls() > 0) {
            frames += app.Until([spin] { return spin->GetCageState() == InterfaceSpin::SPINNING; });
            spin->OnButtonStartStop();
            frames += app.Until([spin] {
                return spin->GetCageState() == InterfaceSpin::STOPPED && !spin->IsResultPending();
            });
            loop.RunFrames(1);
            frames += 1;
            spin->OnButtonStartStop();
            draws += 1;
        }
        simulated += loop.Time() - start;
        // Leaves the screen, as the app does, so that the next visit starts fresh.
        app.services->Scenes().LoadSceneNow(QStringLiteral("CageList"));
    }
    state.counters["frames_per_visit"] = benchmark::Counter(frames / double(state.iterations()));
    state.counters["draws_per_visit"] = benchmark::Counter(draws / double(state.iterations()));
    state.counters["simulated_seconds"] =
        benchmark::Counter(simulated / double(state.iterations()));
}
BENCHMARK(BM_FullVisit20)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
