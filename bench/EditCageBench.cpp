// Opening the cage editor on a cage of 500 balls in the app's real window: from the request
// for the "EditCage" scene to the first frame on the screen (the view, the screen's start with
// its 500 rows, the list's first layout and the render).

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QImage>
#include <algorithm>
#include <cstdint>
#include <memory>

#include "BenchApp.h"
#include "HeadlessApp.h"
#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "cages/UserCageManager.h"
#include "core/AppServices.h"
#include "core/DrumvoltaApp.h"
#include "editing/InterfaceEditCage.h"
#include "platform/SceneManager.h"
#include "tools/Tools.h"

namespace {

// The app's window on "Rest", a screen without a view to leave the editor for between two
// openings, with one cage of 500 balls (every tenth with a picture) selected.
HeadlessApp::Options EditorOptions() {
    HeadlessApp::Options options;
    options.standIns = {QStringLiteral("Rest")};
    options.firstScene = QStringLiteral("Rest");
    options.firstFrames = 0;
    options.beforeFirstScene = [](AppServices& services) {
        QImage thumbnail(128, 128, QImage::Format_RGB32);
        thumbnail.fill(Qt::darkCyan);
        UserCage::BallList balls;
        for (int i = 0; i < 500; ++i) {
            QString picture;
            if (i % 10 == 0) {
                const Tools::ImageFilePaths paths = Tools::GetImageFilePathUsingDate(i);
                thumbnail.save(paths.big);
                thumbnail.save(paths.small);
                picture = paths.big;
            }
            balls.append(std::make_shared<UserCageBall>(
                QStringLiteral("Ball number %1").arg(i + 1), Tools::GetDefaultOptionColour(i),
                picture, nullptr, ResultTextAlignment::Id::Middle, 1, QStringLiteral("000000")));
        }
        services.CageStore().AddNewCage(std::make_shared<UserCage>(
            QStringLiteral("Five hundred"), balls, QString(), QStringLiteral("FFFFFF")));
        services.App().SetLastSelectedCageIndex(0);
    };
    return options;
}

void BM_OpenCageEditor500(benchmark::State& state) {
    // The app's services are one per process: each run has its own, gone at its end.
    BenchApp app(EditorOptions());
    if (!app.Ok() || !app.NextFrame()) {
        state.SkipWithError("no window for the app's views");
        return;
    }
    for (auto _ : state) {
        app.LoadScene(QStringLiteral("EditCage"));
        // The screen starts in its first frame; the rows reach the list and the screen.
        if (!app.NextFrame()) {
            state.SkipWithError("the editor's first frame did not come");
            return;
        }
        state.PauseTiming();
        auto* editor =
            qobject_cast<InterfaceEditCage*>(app.Services().Scenes().CurrentController());
        if (!editor || editor->BallListItems().size() != 500) {
            state.SkipWithError("the editor did not show the cage");
            return;
        }
        app.LoadScene(QStringLiteral("Rest"));
        app.NextFrame();
        state.ResumeTiming();
    }
}

// Scrolling the editor's 500 rows from top to bottom, 40 px a frame, as a steady finger does:
// each frame brings new rows (a ball, its thumbnail, the edit and delete buttons, the grip)
// into view. The time is a whole pass; the counters are the mean and the slowest frame.
void BM_ScrollCageEditor500(benchmark::State& state) {
    BenchApp app(EditorOptions());
    if (!app.Ok() || !app.NextFrame()) {
        state.SkipWithError("no window for the app's views");
        return;
    }
    app.LoadScene(QStringLiteral("EditCage"));
    app.NextFrame();
    auto* editor = qobject_cast<InterfaceEditCage*>(app.Services().Scenes().CurrentController());
    QObject* list = editor ? editor->ScrollRect() : nullptr;
    if (!list) {
        state.SkipWithError("the editor has no list");
        return;
    }
    const double top = list->property("originY").toDouble();
    const double bottom =
        top + list->property("contentHeight").toDouble() - list->property("height").toDouble();
    double slowestMs = 0.0;
    double totalMs = 0.0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        for (double y = top; y <= bottom; y += 40.0) {
            list->setProperty("contentY", y);
            QElapsedTimer frame;
            frame.start();
            if (!app.NextFrame()) {
                state.SkipWithError("a frame did not come");
                return;
            }
            const double ms = double(frame.nsecsElapsed()) / 1e6;
            slowestMs = std::max(slowestMs, ms);
            totalMs += ms;
            ++frames;
        }
        state.PauseTiming();
        list->setProperty("contentY", top);
        app.NextFrame();
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
    state.counters["mean_frame_ms"] = frames > 0 ? totalMs / double(frames) : 0.0;
    state.counters["slowest_frame_ms"] = slowestMs;
}

}  // namespace

BENCHMARK(BM_OpenCageEditor500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScrollCageEditor500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
