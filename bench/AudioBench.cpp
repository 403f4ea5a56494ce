#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/AudioClip.h"

// A drawn ball's result sound is decoded on the main thread when it is first played, so its
// decode time is a hitch in the frame that plays it. This measures the longest stock one.
namespace {

void BM_DecodeResultSound(benchmark::State& state) {
    const QFileInfoList sounds =
        QDir(QStringLiteral(":/assets/Sounds/Results")).entryInfoList(QDir::Files, QDir::Size);
    if (sounds.isEmpty()) {
        state.SkipWithError("no result sounds in the resources");
        return;
    }
    const QFileInfo& largest = sounds.first();
    QFile file(largest.filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("cannot read the largest result sound");
        return;
    }
    const QByteArray bytes = file.readAll();
    double seconds = 0.0;
    for (auto _ : state) {
        auto clip = AudioClip::DecodeMemory(bytes, largest.completeBaseName());
        if (!clip) {
            state.SkipWithError("the largest result sound does not decode");
            return;
        }
        seconds = clip->LengthSeconds();
        benchmark::DoNotOptimize(clip->Samples().data());
    }
    state.SetLabel(QStringLiteral("%1, %2 KB, %3 s")
                       .arg(largest.fileName())
                       .arg(bytes.size() / 1024)
                       .arg(seconds, 0, 'f', 2)
                       .toStdString());
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["audio_s_per_s"] = benchmark::Counter(
        seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeResultSound)->Unit(benchmark::kMillisecond);

}  // namespace
