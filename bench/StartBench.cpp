// The app's start with the store it finds: from building the app's services (which open the
// store) and its window to the start screen's first frame on the screen. "0" starts with an
// empty store, "350k" with 100 cages of 500 balls (350,000 ball keys).

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "BenchApp.h"
#include "BenchCages.h"
#include "cages/UserCageManager.h"
#include "core/Scenes.h"
#include "platform/PreferenceStore.h"

namespace {

// A closed, empty store file, built once per run.
QString EmptyStore() {
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("empty.db"));
        return PreferenceStore::Open(file) ? file : QString();
    }();
    return path;
}

// One start outside the figures: the engine's one-time work (types, shaders, fonts).
void WarmUp() {
    static const bool done = [] {
        QTemporaryDir folder;
        BenchApp app(folder.path());
        if (app.Ok()) {
            app.LoadScene(Scenes::START);
            app.NextFrame();
        }
        return true;
    }();
    (void)done;
}

void StartWithStore(benchmark::State& state, bool full) {
    const QString fixture = full ? BenchCages::FullCagesStore() : EmptyStore();
    if (fixture.isEmpty()) {
        state.SkipWithError("fixture store missing");
        return;
    }
    WarmUp();
    double rssMB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A data folder of its own with a copy of the store, as it was left by a last run.
        std::unique_ptr<QTemporaryDir> folder = DataFolderWithStore(fixture);
        state.ResumeTiming();
        if (!folder) {
            state.SkipWithError("cannot copy the store");
            return;
        }
        auto app = std::make_unique<BenchApp>(folder->path());
        if (!app->Ok()) {
            state.SkipWithError("no window for the app's views");
            return;
        }
        app->LoadScene(Scenes::START);
        if (!app->NextFrame()) {
            state.SkipWithError("the start screen's first frame did not come");
            return;
        }
        state.PauseTiming();
        rssMB = double(ResidentBytes()) / (1024.0 * 1024.0);
        if (app->Services().CageStore().GetNumCages() != (full ? BenchCages::kFullCages : 0)) {
            state.SkipWithError("the app did not find the stored cages");
            return;
        }
        app.reset();
        folder.reset();
        state.ResumeTiming();
    }
    state.counters["rss_MB"] = rssMB;
}

const bool kRegistered = [] {
    benchmark::RegisterBenchmark("BM_StartWithStore/0", StartWithStore, false)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(6);
    benchmark::RegisterBenchmark("BM_StartWithStore/350k", StartWithStore, true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(6);
    return true;
}();

}  // namespace
