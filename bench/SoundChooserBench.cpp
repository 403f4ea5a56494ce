// The sound chooser: opening its user tab on a gallery of 100 sounds in the app's real window,
// until the first frame shows it; and adding a 10 MB mp3 picked by the user, from the picker's
// answer to the sound registered and shown, frame by frame.

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "BenchApp.h"
#include "HeadlessApp.h"
#include "audio/AudioElement.h"
#include "audio/DrumvoltaAudioManager.h"
#include "audio/OverlayChooseSoundController.h"
#include "core/AppServices.h"
#include "core/DrumvoltaApp.h"
#include "core/InterfaceScene.h"
#include "editing/OverlayTabController.h"
#include "files/FileOpenHelperFileData.h"
#include "platform/AudioClip.h"
#include "platform/Files.h"
#include "platform/SceneManager.h"

namespace {

// A sine tone in the given format. `compression` 0 asks lossy encoders for their highest
// bit rate, so a few minutes of mp3 make megabytes.
bool WriteTone(const QString& path, int format, double seconds, int rate, double compression) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = format;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file) {
        return false;
    }
    if (compression >= 0) {
        int constant = SF_BITRATE_MODE_CONSTANT;
        sf_command(file, SFC_SET_BITRATE_MODE, &constant, sizeof(constant));
        sf_command(file, SFC_SET_COMPRESSION_LEVEL, &compression, sizeof(compression));
    }
    const auto frames = static_cast<sf_count_t>(seconds * rate);
    std::vector<short> chunk(2 * 4096);
    bool ok = true;
    for (sf_count_t done = 0; ok && done < frames; done += 4096) {
        const sf_count_t n = std::min<sf_count_t>(4096, frames - done);
        for (sf_count_t i = 0; i < n; ++i) {
            const double t = double(done + i) / rate;
            chunk[2 * i] = chunk[2 * i + 1] =
                static_cast<short>(9000 * std::sin(2 * M_PI * (330 + 40 * std::sin(t)) * t));
        }
        ok = sf_writef_short(file, chunk.data(), n) == n;
    }
    return sf_close(file) == 0 && ok;
}

class RestScreen : public InterfaceScene {};

// The app's services on "Rest", an empty screen for the chooser to open over.
HeadlessApp::Options ChooserOptions() {
    HeadlessApp::Options options;
    options.standIns = {QStringLiteral("Rest")};
    options.standIn = [] { return new RestScreen(); };
    options.firstScene = QStringLiteral("Rest");
    options.firstFrames = 1;
    return options;
}

InterfaceScene* CurrentScreen(AppServices& services) {
    return qobject_cast<InterfaceScene*>(services.Scenes().CurrentController());
}

void BM_OpenSoundChooserUserTab(benchmark::State& state) {
    BenchApp app(ChooserOptions());
    if (!app.Ok() || !app.NextFrame()) {
        state.SkipWithError("no window for the app's views");
        return;
    }
    DrumvoltaAudioManager& manager = app.Services().AudioManager();
    const int count = int(state.range(0));
    std::shared_ptr<AudioElement> current;
    for (int i = 0; i < count; ++i) {
        const QString path = Files::InDataFolder(QStringLiteral("sound-%1.ogg").arg(i));
        if (!WriteTone(path, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 3.0, 44100, -1)) {
            state.SkipWithError("cannot write the gallery's sounds");
            return;
        }
        current = manager.AddNewSoundToExternalGallery(QStringLiteral("Sound %1").arg(i), path);
    }
    double slowestLoadingFrameMs = 0.0;
    double loadingMs = 0.0;
    for (auto _ : state) {
        auto* chooser = new OverlayChooseSoundController(CurrentScreen(app.Services()));
        // The last sound is the ball's: the tab opens scrolled to the bottom.
        chooser->InitializeSoundOverlay(QString(), QStringLiteral("Sound for the result"), current,
                                        {}, {});
        if (!app.NextFrame()) {
            state.SkipWithError("the chooser's first frame did not come");
            return;
        }
        state.PauseTiming();
        if (chooser->SoundToggles().size() != count) {
            state.SkipWithError("the chooser does not show the gallery");
            return;
        }
        // The files decode in the background while frames go on.
        const auto allLoaded = [&manager] {
            for (const std::shared_ptr<AudioElement>& sound : manager.GetExternalGallery()) {
                if (!sound->HasAudioClip()) {
                    return false;
                }
            }
            return true;
        };
        QElapsedTimer all;
        all.start();
        while (!allLoaded() && all.elapsed() < 20000) {
            QElapsedTimer frame;
            frame.start();
            app.NextFrame();
            slowestLoadingFrameMs = std::max(slowestLoadingFrameMs, frame.nsecsElapsed() / 1e6);
        }
        if (!allLoaded()) {
            state.SkipWithError("the gallery's sounds did not load");
            return;
        }
        loadingMs = std::max(loadingMs, all.nsecsElapsed() / 1e6);
        chooser->TabController()->OnClickBack();
        app.NextFrame();
        state.ResumeTiming();
    }
    state.counters["slowest_loading_frame_ms"] = slowestLoadingFrameMs;
    state.counters["all_loaded_ms"] = loadingMs;
}

void BM_AddUserSound10MB(benchmark::State& state) {
    HeadlessApp app(ChooserOptions());
    const QString picked = app.DataFile(QStringLiteral("picked/party.mp3"));
    QDir().mkpath(QFileInfo(picked).absolutePath());
    // About 10 MB at the encoder's highest bit rate.
    if (!WriteTone(picked, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 260.0, 44100, 0.0)) {
        state.SkipWithError("cannot write the mp3");
        return;
    }
    const qint64 bytes = Files::Size(picked);
    DrumvoltaAudioManager& manager = app.AudioManager();
    auto* chooser = new OverlayChooseSoundController(CurrentScreen(app));
    chooser->InitializeSoundOverlay(QString(), QStringLiteral("Sound for the result"), nullptr,
                                    {}, {});
    chooser->TabController()->OnTabClick(OverlayChooseSoundController::TAB_INDEX_EXTERNAL);
    double slowestFrameMs = 0.0;
    double registeringMs = 0.0;
    int framesOver8Ms = 0;
    int frames = 0;
    for (auto _ : state) {
        chooser->OnExternalSoundPicked(FileOpenHelperFileData(picked, QStringLiteral("mp3")));
        // The app's frames go on while the worker checks and copies.
        while (chooser->AddingSound()) {
            QElapsedTimer frame;
            frame.start();
            app.Loop().Tick(1.0 / 60.0);
            const double ms = frame.nsecsElapsed() / 1e6;
            slowestFrameMs = std::max(slowestFrameMs, ms);
            framesOver8Ms += ms > 8.0 ? 1 : 0;
            if (!chooser->AddingSound()) {
                // The frame that registered the sound: the store's commit is in it.
                registeringMs += ms;
            }
            ++frames;
            if (chooser->AddingSound()) {
                QThread::usleep(500);
            }
        }
        state.PauseTiming();
        const AudioElementList gallery = manager.GetExternalGallery();
        if (gallery.size() != 1 || Files::Size(gallery[0]->Filename()) != bytes) {
            state.SkipWithError("the sound was not added");
            return;
        }
        // The reloaded tab decodes the new sound in the background: that is the chooser's
        // next work, not the add's, so it ends before the next add.
        AudioClipRequest::WaitForWorkers(60000);
        app.Loop().Tick(1.0 / 60.0);
        const QString copy = gallery[0]->Filename();
        manager.UnloadDynamicSounds(true, true);
        manager.RemoveSoundFromExternalGallery(gallery[0]->Id());
        Files::Delete(copy);
        state.ResumeTiming();
    }
    state.counters["file_mb"] = double(bytes) / (1024 * 1024);
    state.counters["slowest_frame_ms"] = slowestFrameMs;
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["frames_over_8ms"] = framesOver8Ms;
    state.counters["registering_frame_ms"] =
        benchmark::Counter(registeringMs, benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_OpenSoundChooserUserTab)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AddUserSound10MB)->Unit(benchmark::kMillisecond)->UseRealTime();
