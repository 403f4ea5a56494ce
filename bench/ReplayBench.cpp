// Replaying a recorded visit of the spin screen: the live visit is played first on the
// headless app (a 500-ball cage, three draws at 60 fps), then VisitReplay runs it again one
// fixed step per frame. Its rate in physics steps per second is what a check of a record
// costs. VisitReplay needs the process to itself: run it before any benchmark that keeps
// an app alive (or alone, with --benchmark_filter).

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "HeadlessApp.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"
#include "spin/InterfaceSpin.h"
#include "spin/VisitReplay.h"

namespace {

VisitLog LiveVisit(int balls, int draws) {
    HeadlessApp services(3, QStringList{"CageList"});
    services.CageStore().AddNewCage(PlainCage(QStringLiteral("Replay"), balls, QString()));
    services.App().SetLastSelectedCageIndex(services.CageStore().GetNumCages() - 1);
    services.App().SetSceneToReturn(QStringLiteral("CageList"));
    services.Scenes().LoadSceneNow(QStringLiteral("Spin"));
    auto* spin = qobject_cast<InterfaceSpin*>(services.Scenes().CurrentController());
    const auto until = [&services](const std::function<bool()>& condition) {
        return services.RunUntil(condition, 60 * 120);
    };
    for (int draw = 0; spin && draw < draws; ++draw) {
        if (!until([spin] { return spin->GetCageState() == InterfaceSpin::SPINNING; })) {
            break;
        }
        services.Frames(120);
        spin->OnButtonStartStop();
        if (!until([spin] {
                return spin->GetCageState() == InterfaceSpin::STOPPED && !spin->IsResultPending();
            })) {
            break;
        }
        services.Frames(1);
        spin->OnButtonStartStop();
    }
    return spin ? spin->Visit() : VisitLog();
}

void BM_VisitReplay(benchmark::State& state) {
    const VisitLog log = LiveVisit(int(state.range(0)), 3);
    if (log.draws.empty()) {
        state.SkipWithError("the live visit drew nothing");
        return;
    }
    double steps = 0;
    for (auto _ : state) {
        const ReplayResult result = VisitReplay::Run(log, 1000000);
        if (!result.error.isEmpty() || result.draws.size() != log.draws.size()) {
            state.SkipWithError("the replay did not draw what the visit drew");
            return;
        }
        steps += double(result.stepsRun);
    }
    state.counters["steps_per_second"] = benchmark::Counter(steps, benchmark::Counter::kIsRate);
    state.counters["steps_per_replay"] = benchmark::Counter(steps / double(state.iterations()));
}

}  // namespace

BENCHMARK(BM_VisitReplay)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
