#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <cstdint>
#include <memory>

#include "HeadlessApp.h"
#include "TestPictures.h"
#include "core/AppServices.h"
#include "editing/PictureOverlayController.h"
#include "editing/PictureSelectorController.h"
#include "platform/Behaviour.h"
#include "platform/SceneManager.h"
#include "tools/PelmoraTextureTools.h"
#include "tools/Tools.h"

// A 12-megapixel phone photo taken with the phone turned: what the picture framing overlay
// turns upright on the main thread before the user can frame it.
namespace {

const Texture& Photo() {
    static const Texture photo = [] {
        Texture texture(4000, 3000);
        std::vector<Color32> pixels(std::size_t(4000) * 3000);
        std::uint32_t state = 1;
        for (Color32& p : pixels) {
            state = state * 1664525u + 1013904223u;
            p = {std::uint8_t(state >> 24), std::uint8_t(state >> 16), std::uint8_t(state >> 8),
                 255};
        }
        texture.SetPixels32(pixels);
        return texture;
    }();
    return photo;
}

void BM_ExifRotate12MP(benchmark::State& state) {
    const Texture& photo = Photo();
    for (auto _ : state) {
        Texture upright = PelmoraTextureTools::ApplyExifOrientation(
            photo, ExifOrientation::ORIENTATION_ROTATE_90);
        benchmark::DoNotOptimize(upright.Image().constBits());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(photo.Width()) * photo.Height());
}


// The whole framing of a 12-megapixel photo taken with the phone turned (EXIF orientation 6):
// the picture selector's loading cover, the decode and the turn on the worker, the fitted
// frame, OK, and the 512 and 128 pair written, driven frame by frame as the app runs it.
// "max_frame_ms" is the longest single frame of main-thread work on the way.
struct FramingApp {
    FramingApp() {
        HeadlessApp::Options options;
        options.standIns = {QStringLiteral("Host")};
        options.firstScene = QStringLiteral("Host");
        options.firstFrames = 2;
        options.registerScenes = false;
        services = std::make_unique<HeadlessApp>(options);
        selector = new PictureSelectorController(services->Scenes().CurrentController());
        selector->InitializePictureSelector(
            [this](const QString& saved) {
                path = saved;
                selector->AcceptPicture(saved, {}, {});
            },
            QString());
        // A camera photo compresses to a few megabytes: smooth light with some grain.
        QImage photo(4000, 3000, QImage::Format_RGB32);
        std::uint32_t grain = 7;
        for (int y = 0; y < photo.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
            for (int x = 0; x < photo.width(); ++x) {
                grain = grain * 1664525u + 1013904223u;
                const int noise = int(grain >> 28);
                row[x] = qRgb(x * 255 / 4000, y * 255 / 3000, (128 + noise * 4) & 0xFF);
            }
        }
        photoPath = services->DataFile(QStringLiteral("photo.jpg"));
        QFile file(photoPath);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(TestPictures::WithExifOrientation(TestPictures::Jpeg(photo, 90), 6));
        }
    }

    // One frame at the display's 60 Hz, timed; returns its main-thread milliseconds.
    double Frame() {
        QElapsedTimer clock;
        clock.start();
        services->Loop().Tick(1.0 / 60.0);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        QThread::usleep(static_cast<unsigned long>(std::max(0.0, 1000.0 / 60.0 - ms) * 1000.0));
        return ms;
    }

    std::unique_ptr<HeadlessApp> services;
    PictureSelectorController* selector = nullptr;
    QString photoPath;
    QString path;
};

void BM_FramePicture12MP(benchmark::State& state) {
    // The app's services are one per process: each run has its own, gone at its end.
    FramingApp app;
    if (Texture::ReadExifOrientation(app.photoPath) != 6) {
        state.SkipWithError("the test photo carries no orientation 6");
        return;
    }
    double longest = 0.0;
    double frames = 0.0;
    for (auto _ : state) {
        app.path.clear();
        app.selector->LoadImage(app.photoPath);
        PictureOverlayController* overlay = nullptr;
        while (!overlay || overlay->GetPhase() == PictureOverlayController::Phase::Preparing) {
            longest = std::max(longest, app.Frame());
            ++frames;
            overlay = app.selector->PictureOverlay();
            if (!overlay && !app.selector->PictureLoadingOverlayVisible()) {
                state.SkipWithError("the photo could not be framed");
                return;
            }
        }
        overlay->OnAcceptProcessing();
        while (app.path.isEmpty() && app.selector->PictureOverlay()) {
            longest = std::max(longest, app.Frame());
            ++frames;
        }
        state.PauseTiming();
        if (app.path.isEmpty()) {
            state.SkipWithError("the framed picture was not saved");
            return;
        }
        Tools::DeleteImageFile(app.path);
        state.ResumeTiming();
    }
    state.counters["max_frame_ms"] = longest;
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_ExifRotate12MP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramePicture12MP)->Unit(benchmark::kMillisecond)->UseRealTime();
