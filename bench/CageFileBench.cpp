// The cage file at its largest: 500 balls, each with its own 512 x 512 picture (the size the
// picture framing writes), exported and imported. The pictures are smooth gradients with
// noise, so that their PNG files are about as large as those of photos.
//
// The import runs its frames back to back, as fast as the workers allow, and reports the
// longest main-thread frame (the goal is under 8 ms) and the peak memory the import added
// over what the process held before it (the goal is under twice the file's size). Beside it,
// libpng alone decodes the same 500 pictures in one thread: the floor the import is held to.
//
// A cage file of one ball and 10,000 embedded sounds (a quarter of a second each) is imported
// and stored as the import screen does; it reports the gallery entries and sound files that
// remain, and the longest frame.

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <png.h>
#include <vector>

#include "BenchApp.h"
#include "audio/AudioElement.h"
#include "audio/DrumvoltaAudioManager.h"
#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "files/UserCageImporterExporter.h"
#include "TestSounds.h"
#include "platform/Files.h"
#include "platform/PreferenceStore.h"
#include "platform/FrameLoop.h"
#include "platform/Random.h"
#include "platform/Routine.h"
#include "platform/Texture.h"
#include "tools/Tools.h"

namespace {

constexpr int kBalls = 500;
constexpr int kSide = 512;

struct Fixture {
    QTemporaryDir sources;
    QTemporaryDir data;
    std::shared_ptr<UserCage> cage;
    QString exported;  // a file written by the export benchmark, kept for the import
};

// The audio manager these benchmarks need, for as long as one runs: a manager left behind
// would be a second one for the next benchmark's app, which then destroys its own.
class AudioWhileRunning {
public:
    AudioWhileRunning() {
        if (!PelmoraAudioManager::Instance()) {
            own = std::make_unique<DrumvoltaAudioManager>();
            own->InitializeAudio();
        }
    }
    PelmoraAudioManager& Manager() { return *PelmoraAudioManager::Instance(); }

private:
    std::unique_ptr<DrumvoltaAudioManager> own;
};

Fixture& Shared() {
    static Fixture* fixture = [] {
        auto* f = new Fixture;
        UserCage::BallList balls;
        std::uint32_t noise = 12345;
        for (int b = 0; b < kBalls; ++b) {
            QImage image(kSide, kSide, QImage::Format_RGB888);
            for (int y = 0; y < kSide; ++y) {
                uchar* row = image.scanLine(y);
                for (int x = 0; x < kSide; ++x) {
                    noise = noise * 1664525u + 1013904223u;
                    const int n = int(noise >> 28);  // 0..15
                    row[3 * x] = uchar((x / 2 + b * 7 + n) & 0xFF);
                    row[3 * x + 1] = uchar((y / 2 + b * 13 + n) & 0xFF);
                    row[3 * x + 2] = uchar(((x + y) / 4 + n) & 0xFF);
                }
            }
            const QString path = f->sources.filePath(QStringLiteral("p%1.png").arg(b));
            Files::WriteBytes(path, Texture(image).EncodeToPNG(Texture::PNG_FAST_COMPRESSION));
            balls.append(std::make_shared<UserCageBall>(
                QStringLiteral("Ball %1").arg(b), Tools::GetDefaultOptionColour(b), path, nullptr,
                ResultTextAlignment::Id::Middle, 1, QStringLiteral("000000")));
        }
        f->cage = std::make_shared<UserCage>(QStringLiteral("Class photos"), std::move(balls),
                                             QString(), QStringLiteral("FFFFFF"));
        return f;
    }();
    return *fixture;
}

// As the cage options share a cage: the file written on the worker while the main thread
// runs its frames back to back, until the routine answers. The peak memory is what the export
// added over what the process held before it (the goal is at most 1.2 times the file).
void BM_ExportCage500Pictures(benchmark::State& state) {
    AudioWhileRunning audio;
    Fixture& f = Shared();
    Files::SetDataFolder(f.data.path());
    FrameLoop* loop = FrameLoop::Instance();
    std::unique_ptr<FrameLoop> ownLoop;
    if (!loop) {
        ownLoop = std::make_unique<FrameLoop>();
        loop = ownLoop.get();
    }
    qint64 bytes = 0;
    double longestFrameMs = 0.0;
    double peakExtraBytes = 0.0;
    for (auto _ : state) {
        ResetPeakResidentBytes();
        const qint64 before = ResidentBytes();
        QString path;
        bool done = false;
        {
            RoutineHost host;
            host.StartRoutine(UserCageImporterExporter().WriteSharedCageFile(
                f.cage, {}, [&](const QString& written, UserCageImporterExporter::ExportError) {
                    path = written;
                    done = true;
                }));
            QElapsedTimer frame;
            while (!done) {
                frame.start();
                loop->Tick(1.0 / 60.0);
                longestFrameMs = std::max(longestFrameMs, double(frame.nsecsElapsed()) / 1e6);
            }
        }
        peakExtraBytes = std::max(peakExtraBytes, double(PeakResidentBytes() - before));
        if (path.isEmpty()) {
            state.SkipWithError("the export wrote no file");
            return;
        }
        bytes = Files::Size(path);
        f.exported = path;
    }
    state.counters["file_MB"] = double(bytes) / (1024.0 * 1024.0);
    state.counters["peak_extra_MB"] = peakExtraBytes / (1024.0 * 1024.0);
    state.counters["peak_per_file_size"] = peakExtraBytes / double(std::max<qint64>(bytes, 1));
    state.counters["longest_frame_ms"] = longestFrameMs;
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ExportCage500Pictures)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ImportCage500Pictures(benchmark::State& state) {
    AudioWhileRunning audio;
    Fixture& f = Shared();
    Files::SetDataFolder(f.data.path());
    if (f.exported.isEmpty() || !Files::Exists(f.exported)) {
        f.exported = UserCageImporterExporter().CreateSharedCageFile(f.cage);
    }
    const qint64 fileBytes = Files::Size(f.exported);
    FrameLoop* loop = FrameLoop::Instance();
    std::unique_ptr<FrameLoop> ownLoop;
    if (!loop) {
        ownLoop = std::make_unique<FrameLoop>();
        loop = ownLoop.get();
    }
    double longestFrameMs = 0.0;
    double peakExtraBytes = 0.0;
    std::int64_t slowFrames = 0;
    int balls = 0;
    for (auto _ : state) {
        ResetPeakResidentBytes();
        const qint64 before = ResidentBytes();
        std::shared_ptr<UserCage> result;
        bool done = false;
        {
            RoutineHost host(*loop);
            UserCageImporterExporter reader;
            host.StartRoutine(reader.ReadCageFromFile(
                host, f.exported, nullptr,
                [&](std::shared_ptr<UserCage> cage, const QStringList&, const QStringList&) {
                    result = std::move(cage);
                    done = true;
                }));
            QElapsedTimer frame;
            while (!done) {
                frame.start();
                loop->Tick(1.0 / 60.0);
                const double ms = double(frame.nsecsElapsed()) / 1e6;
                longestFrameMs = std::max(longestFrameMs, ms);
                slowFrames += ms > 8.0 ? 1 : 0;
                // The app's main thread waits for the display between frames; spinning here
                // would take a core from the workers that a phone's main thread leaves them.
                QThread::yieldCurrentThread();
            }
        }
        peakExtraBytes = std::max(peakExtraBytes, double(PeakResidentBytes() - before));
        balls = result ? result->GetNumberOfBalls() : 0;
        state.PauseTiming();
        if (result) {
            // The pictures wait in the staging folder, as no screen stores the cage here.
            UserCageImporterExporter::DiscardImportedFiles(*result);
        }
        result.reset();
        state.ResumeTiming();
    }
    if (balls != kBalls) {
        state.SkipWithError("the import did not give the whole cage");
    }
    state.counters["file_MB"] = double(fileBytes) / (1024.0 * 1024.0);
    state.counters["longest_frame_ms"] = longestFrameMs;
    state.counters["peak_extra_MB"] = peakExtraBytes / (1024.0 * 1024.0);
    state.counters["peak_per_file_size"] = peakExtraBytes / double(std::max<qint64>(fileBytes, 1));
    state.counters["frames_over_8ms"] = double(slowFrames) / double(state.iterations());
}
BENCHMARK(BM_ImportCage500Pictures)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The pictures embedded in the file above, decoded from memory by libpng's own API into their
// own pixel format, one after another in one thread.
void BM_LibpngDecode500(benchmark::State& state) {
    Fixture& f = Shared();
    std::vector<QByteArray> files;
    for (const auto& ball : f.cage->Balls()) {
        files.push_back(Files::ReadBytes(ball->PicturePath()));
    }
    std::vector<unsigned char> pixels;
    std::int64_t decoded = 0;
    for (auto _ : state) {
        decoded = 0;
        for (const QByteArray& bytes : files) {
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            if (!png_image_begin_read_from_memory(&image, bytes.constData(),
                                                  std::size_t(bytes.size()))) {
                state.SkipWithError(image.message);
                return;
            }
            pixels.resize(PNG_IMAGE_SIZE(image));
            if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
                state.SkipWithError(image.message);
                return;
            }
            benchmark::DoNotOptimize(pixels.data());
            ++decoded;
        }
    }
    if (decoded != kBalls) {
        state.SkipWithError("not every picture decoded");
    }
    state.SetItemsProcessed(state.iterations() * decoded);
}
BENCHMARK(BM_LibpngDecode500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

constexpr int kSounds = 10000;

// Imports `path` to its end with frames back to back; gives the cage and the longest frame.
std::shared_ptr<UserCage> ImportToTheEnd(FrameLoop& loop, const QString& path,
                                         double& longestFrameMs) {
    std::shared_ptr<UserCage> result;
    bool done = false;
    RoutineHost host(loop);
    UserCageImporterExporter reader;
    host.StartRoutine(reader.ReadCageFromFile(
        host, path, nullptr,
        [&](std::shared_ptr<UserCage> cage, const QStringList&, const QStringList&) {
            result = std::move(cage);
            done = true;
        }));
    QElapsedTimer frame;
    while (!done) {
        frame.start();
        loop.Tick(1.0 / 60.0);
        longestFrameMs = std::max(longestFrameMs, double(frame.nsecsElapsed()) / 1e6);
        QThread::yieldCurrentThread();
    }
    return result;
}

void BM_ImportCage10000SoundsOneUsed(benchmark::State& state) {
    QTemporaryDir root;
    const QString data = root.filePath(QStringLiteral("data"));
    QDir().mkpath(data);
    const QString previousFolder = Files::DataFolder();
    Files::SetDataFolder(data);
    PreferenceStore* previousStore = PreferenceStore::Instance();
    const auto store = PreferenceStore::Open(root.filePath(QStringLiteral("prefs.db")));
    PreferenceStore::SetInstance(store.get());
    AudioWhileRunning audioWhileRunning;
    PelmoraAudioManager& audio = audioWhileRunning.Manager();
    FrameLoop* loop = FrameLoop::Instance();
    std::unique_ptr<FrameLoop> ownLoop;
    if (!loop) {
        ownLoop = std::make_unique<FrameLoop>();
        loop = ownLoop.get();
    }

    const QByteArray sound = ToneWav(0.25, 8000).toBase64();
    QByteArray text = "app:es.pelmora.drumvolta\nfileformat:v1\ndata:cage\nappversion:1.0.0\n"
                      "platform:android\nnumberofexternalsounds:" +
                      QByteArray::number(kSounds) + "\n";
    text.reserve(qsizetype(kSounds) * (sound.size() + 160));
    for (int i = 0; i < kSounds; ++i) {
        const QByteArray key = "externalsound" + QByteArray::number(i);
        text += key + "id:" + QByteArray::number(i).rightJustified(32, '0') + "\n" + key +
                "friendlyname:Sound " + QByteArray::number(i) + "\n" + key + "contents:" + sound +
                "\n" + key + "extension:wav\n";
    }
    // The one ball uses the last sound.
    text += "name:T25lIGJhbGw=\ncolor:FFFFFFFF\nnumberofballs:1\norder:0\nball0text:MQ==\n"
            "ball0color:FF0000FF\nball0picture:\nball0sound:" +
            QByteArray::number(kSounds - 1).rightJustified(32, '0') +
            "\nball0resulttextalignment:middle\nball0numcopies:1\nball0textcolor:000000FF\n"
            "picture:";
    const QString path = root.filePath(QStringLiteral("sounds.vqx"));
    Files::WriteBytes(path, text);

    double longestFrameMs = 0.0;
    qsizetype gallery = 0;
    qsizetype soundFiles = 0;
    for (auto _ : state) {
        const std::shared_ptr<UserCage> cage = ImportToTheEnd(*loop, path, longestFrameMs);
        if (cage) {
            UserCageImporterExporter::PlaceImportedFiles(*cage);
        }
        state.PauseTiming();
        gallery = audio.GetExternalGallery().size();
        soundFiles = QDir(data).entryList({QStringLiteral("sound-*")}, QDir::Files).size();
        for (const auto& added : audio.GetExternalGallery()) {
            Files::Delete(AudioElement::PathFromFileAddress(added->Filename()));
            audio.RemoveSoundFromExternalGallery(added->Id());
        }
        state.ResumeTiming();
    }
    state.counters["file_MB"] = double(text.size()) / (1024.0 * 1024.0);
    state.counters["gallery_sounds"] = double(gallery);
    state.counters["sound_files"] = double(soundFiles);
    state.counters["longest_frame_ms"] = longestFrameMs;
    PreferenceStore::SetInstance(previousStore);
    Files::SetDataFolder(previousFolder);
}
BENCHMARK(BM_ImportCage10000SoundsOneUsed)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
