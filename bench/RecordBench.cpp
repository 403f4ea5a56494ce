// Draw records: verifying a visit of a full drum by replaying it, and what keeping the record
// on disk costs a live visit per frame (to set beside BM_DrumStep/500).

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <optional>

#include "HeadlessApp.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"
#include "platform/Files.h"
#include "spin/DrawRecord.h"
#include "spin/DrawRecordVerifier.h"
#include "spin/DrawRecorder.h"
#include "spin/InterfaceSpin.h"
#include "spin/VisitReplay.h"

namespace {

constexpr int kDraws = 20;

// One live visit of a 500-ball cage with 20 draws, made once: its record (kept in a folder
// of its own) and the frames it took. The app is gone again afterwards, as a replay needs.
struct RecordedVisit {
    RecordedVisit() {
        HeadlessApp services(5, QStringList{"CageList"}, folder.path());
        services.CageStore().AddNewCage(
            PlainCage(QStringLiteral("Five hundred"), UserCageManager::MAX_BALLS, QString()));
        services.App().SetLastSelectedCageIndex(services.CageStore().GetNumCages() - 1);
        services.App().SetSceneToReturn(QStringLiteral("CageList"));
        services.Scenes().LoadSceneNow(QStringLiteral("Spin"));
        auto* spin = services.Current<InterfaceSpin>();
        const auto until = [&](const std::function<bool()>& condition) {
            for (int i = 0; i < 60 * 120 && !condition(); ++i) {
                services.Frames(1);
                ++frames;
            }
            return condition();
        };
        for (int d = 0; spin && d < kDraws; ++d) {
            if (!until([spin] { return spin->GetCageState() == InterfaceSpin::SPINNING; })) {
                return;
            }
            // The touch a little after the shortest spin that a stop waits for.
            const int spinFrames = 60 + 7 * (d % 4);
            services.Frames(spinFrames);
            frames += spinFrames;
            if (d % 5 == 2) {
                spin->OnKeyShake();
            }
            spin->OnButtonStartStop();
            if (!until([spin] {
                    return spin->GetCageState() == InterfaceSpin::STOPPED && !spin->IsResultPending();
                })) {
                return;
            }
            services.Frames(1);
            ++frames;
            spin->OnButtonStartStop();
        }
        if (!spin || spin->Visit().draws.size() != size_t(kDraws)) {
            return;
        }
        visit = spin->Visit();
        path = spin->DrawRecordPath();
        services.Scenes().LoadSceneNow(QStringLiteral("CageList"));
    }

    static const RecordedVisit& Get() {
        static const RecordedVisit recorded;
        return recorded;
    }

    QTemporaryDir folder;
    QString path;
    VisitLog visit;
    std::int64_t frames = 0;
};

void BM_VerifyVisit(benchmark::State& state) {
    const RecordedVisit& recorded = RecordedVisit::Get();
    if (recorded.path.isEmpty()) {
        state.SkipWithError("the live visit did not draw its balls");
        return;
    }
    std::int64_t steps = 0;
    QString verdict;
    const DrawRecordVerifier verifier(
        [&steps](const VisitLog& visit, std::int64_t maxSteps, const DrawRecordVerifier::OnDraw& onDraw) {
            ReplayResult result = VisitReplay::Run(visit, maxSteps, onDraw);
            steps = result.stepsRun;
            return DrawRecordVerifier::Replayed{std::move(result.draws), result.error};
        },
        nullptr, [&verdict](const QString& line) { verdict = line; });
    for (auto _ : state) {
        if (verifier.Verify(recorded.path) != DrawRecordVerifier::VERIFIED) {
            // A replay needs the process to itself: run this before benchmarks that keep an
            // app alive, or alone.
            state.SkipWithError(verdict.toUtf8().constData());
            return;
        }
    }
    const double simulated = double(recorded.visit.draws.back().step) / 60.0;
    state.counters["balls"] = double(UserCageManager::MAX_BALLS);
    state.counters["draws"] = double(recorded.visit.draws.size());
    state.counters["simulated_seconds"] = simulated;
    state.counters["steps_replayed"] = double(steps);
    // How much faster than the visit itself.
    state.counters["speedup"] = benchmark::Counter(simulated * double(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VerifyVisit)->Arg(500)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

// The recorder's work over the recorded visit, as the screen calls it (the record made at
// the load, written whole and flushed to the disk at every draw and at the end), divided by
// the frames of the live visit: the time reported is per frame.
void BM_RecordOverhead(benchmark::State& state) {
    const RecordedVisit& recorded = RecordedVisit::Get();
    if (recorded.path.isEmpty()) {
        state.SkipWithError("the live visit did not draw its balls");
        return;
    }
    QTemporaryDir folder;
    const QString previous = Files::ChosenDataFolder();
    Files::SetDataFolder(folder.path());
    const VisitLog& full = recorded.visit;
    for (auto _ : state) {
        VisitLog visit;
        visit.cageName = full.cageName;
        visit.balls = full.balls;
        visit.seed = full.seed;
        const auto start = std::chrono::steady_clock::now();
        {
            DrawRecorder recorder(visit);
            size_t draw = 0;
            for (const VisitInput& input : full.inputs) {
                for (; draw < full.draws.size() && full.draws[draw].step < input.step; ++draw) {
                    visit.draws.push_back(full.draws[draw]);
                    recorder.OnDrawAdded();
                }
                visit.inputs.push_back(input);
                recorder.OnInputAdded();
            }
            for (; draw < full.draws.size(); ++draw) {
                visit.draws.push_back(full.draws[draw]);
                recorder.OnDrawAdded();
            }
            recorder.Finish();
            if (!recorder.LastWriteOk()) {
                state.SkipWithError("the record could not be written");
                break;
            }
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count() / double(recorded.frames));
        state.PauseTiming();
        for (const QString& file : Files::FilesIn(folder.path() + QStringLiteral("/records"))) {
            Files::Delete(file);
        }
        state.ResumeTiming();
    }
    Files::SetDataFolder(previous);
    state.counters["frames_per_visit"] = double(recorded.frames);
    state.counters["writes_per_visit"] = double(full.draws.size() + 2);
    state.counters["record_bytes"] = double(Files::Size(recorded.path));
}
BENCHMARK(BM_RecordOverhead)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(20);

}  // namespace
