// A fast cage from a pasted list: the text of N lines to the cage stored as a new slot, as
// OK does it (the list's text read back from the input, the balls made, one store commit).
// Past 500 lines only the first 500 become balls.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <memory>

#include "audio/DrumvoltaAudioManager.h"
#include "cages/UserCage.h"
#include "cages/UserCageManager.h"
#include "editing/InterfaceFastCage.h"
#include "platform/PreferenceStore.h"
#include "platform/TextLines.h"

namespace {

QString Lines(int count) {
    QString text;
    for (int i = 1; i <= count; ++i) {
        text += QStringLiteral("Participant number %1\n").arg(i);
    }
    return text;
}

void BM_FastCageFromLines(benchmark::State& state) {
    QTemporaryDir folder;
    auto store = PreferenceStore::Open(folder.filePath(QStringLiteral("fast.db")));
    if (!store) {
        state.SkipWithError("no store");
        return;
    }
    PreferenceStore::SetInstance(store.get());
    DrumvoltaAudioManager audio;
    audio.InitializeAudio();
    UserCageManager cages(store.get());
    cages.InitializeUserCageManager();
    // The input as the view holds it after the paste.
    TextLines input([](QStringView) { return TextLines::Flags(0); });
    input.SetText(Lines(int(state.range(0))));

    for (auto _ : state) {
        const std::shared_ptr<UserCage> cage =
            InterfaceFastCage::BuildLinesCage(QStringLiteral("Pasted"), input.Text());
        if (!cage || !cages.Save(cages.GetNumCages(), cage)) {
            state.SkipWithError("no cage stored");
            break;
        }
        state.PauseTiming();
        cages.Delete(0);
        state.ResumeTiming();
    }
    PreferenceStore::SetInstance(nullptr);
}
BENCHMARK(BM_FastCageFromLines)->Arg(500)->Arg(10000)->Unit(benchmark::kMillisecond);

// What the counter costs while the list is pasted: every line of the block classified.
void BM_FastCageCountPastedLines(benchmark::State& state) {
    const QString block = Lines(int(state.range(0)));
    TextLines input([](QStringView line) {
        return TextLines::Flags(InterfaceFastCage::IsCountedLine(line) ? 1 : 0);
    });
    for (auto _ : state) {
        input.SetText(block);
        benchmark::DoNotOptimize(input.LinesWith(1));
    }
}
BENCHMARK(BM_FastCageCountPastedLines)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
