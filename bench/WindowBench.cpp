// The app's own window, rendered as in the app (frames on demand), for figures that only a
// real window gives: the CPU an idle screen takes, the spin screen's frame time and how long
// the drum takes to fill. They need a display with OpenGL: run them under xvfb-run with
// QT_QPA_PLATFORM=xcb (Mesa's software renderer there).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <ctime>
#include <functional>
#include <memory>

#include "BenchApp.h"
#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "cages/UserCageManager.h"
#include "core/AppServices.h"
#include "core/DrumvoltaApp.h"
#include "core/InterfaceStart.h"
#include "device/DesktopShareSheet.h"
#include "device/PelmoraToast.h"
#include "device/SharePanelController.h"
#include "platform/FilePicker.h"
#include "platform/FrameDriver.h"
#include "platform/FrameLoop.h"
#include "platform/SceneManager.h"
#include "platform/Screen.h"
#include "platform/SpriteImageProvider.h"
#include "spin/DrumRig.h"
#include "spin/DrumViewModel.h"
#include "spin/InterfaceSpin.h"
#include "tools/Tools.h"

namespace {

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Runs the event loop for this long, or until the condition holds; true when it held.
// The app's own event loop runs meanwhile (the condition is looked at every 10 ms), so the
// waiting itself takes no CPU.
bool Pump(double seconds, const std::function<bool()>& until = {}) {
    QEventLoop events;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &events, &QEventLoop::quit);
    QTimer poll;
    if (until) {
        QObject::connect(&poll, &QTimer::timeout, &events, [&] {
            if (until()) {
                events.quit();
            }
        });
        if (until()) {
            return true;
        }
        poll.start(10);
    }
    deadline.start(int(seconds * 1000.0));
    events.exec();
    return until && until();
}

// The app's window as main.cpp makes it, over a fresh data folder.
struct AppWindow {
    AppWindow() {
        PrepareQuickOnce();
        AppServices::Options options;
        options.dataFolder = folder.path();
        options.seed = 1;
        options.audioDevice = AudioDevice::Kind::Null;
        services = std::make_unique<AppServices>(options);
    }
    ~AppWindow() {
        driver.reset();
        engine.reset();
        services.reset();
    }

    bool Start(const QString& firstScene) {
        services->LoadFirstScene(firstScene);
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("app"), &services->App());
        context->setContextProperty(QStringLiteral("sceneManager"), &services->Scenes());
        context->setContextProperty(QStringLiteral("filePicker"), &services->Picker());
        context->setContextProperty(QStringLiteral("sharePanel"),
                                    DesktopShareSheet::Default()->Panel());
        context->setContextProperty(QStringLiteral("toast"), &services->Toast());
        SpriteImageProvider::Install(*engine);
        engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Drumvolta/core/Main.qml")));
        if (engine->rootObjects().isEmpty()) {
            return false;
        }
        window = qobject_cast<QQuickWindow*>(engine->rootObjects().constFirst());
        if (!window) {
            return false;
        }
        Screen::SetSize(window->width(), window->height());
        driver = std::make_unique<FrameDriver>(*window, services->Loop());
        window->show();
        return Pump(5.0, [this] { return window->isExposed() && driver->RenderedFrames() > 2; });
    }

    // A cage of `balls` balls (ten records of a tenth as many copies each), selected to spin.
    void SelectCage(int balls) {
        UserCage::BallList records;
        for (int i = 0; i < 10; ++i) {
            records.append(std::make_shared<UserCageBall>(
                QString::number(i + 1), Tools::GetDefaultOptionColour(i), QString(), nullptr,
                ResultTextAlignment::Id::Middle, balls / 10, QStringLiteral("000000")));
        }
        services->CageStore().AddNewCage(std::make_shared<UserCage>(
            QStringLiteral("Bench"), records, QString(), QStringLiteral("FFFFFF")));
        services->App().SetLastSelectedCageIndex(services->CageStore().GetNumCages() - 1);
        services->App().SetSceneToReturn(QStringLiteral("CageList"));
    }

    InterfaceSpin* Spin() const {
        return qobject_cast<InterfaceSpin*>(services->Scenes().CurrentController());
    }

    QTemporaryDir folder;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow* window = nullptr;
    std::unique_ptr<FrameDriver> driver;
};

bool HasDisplay(benchmark::State& state) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        state.SkipWithError("needs a display: run under xvfb-run with QT_QPA_PLATFORM=xcb");
        return false;
    }
    return true;
}

// CPU seconds the whole process uses in 10 s of the start screen doing nothing.
void BM_IdleCpu(benchmark::State& state) {
    if (!HasDisplay(state)) {
        return;
    }
    for (auto _ : state) {
        AppWindow app;
        if (!app.Start(QStringLiteral("Start"))) {
            state.SkipWithError("the window did not come up");
            return;
        }
        Pump(InterfaceStart::ATTRACT_SECONDS + 1.0);  // the entrance and the first motion
        const int frames = app.driver->RenderedFrames();
        const int ticks = app.driver->IdleTicks();
        const double cpu = CpuSeconds();
        Pump(10.0);
        state.counters["cpu_seconds"] = CpuSeconds() - cpu;
        state.counters["frames"] = app.driver->RenderedFrames() - frames;
        state.counters["idle_ticks"] = app.driver->IdleTicks() - ticks;
    }
}
BENCHMARK(BM_IdleCpu)->Unit(benchmark::kSecond)->Iterations(1);

// Opens the spin screen of a cage of `balls` balls and waits for the first spin; the wall
// time from the first ball in the drum to the spin, or a negative figure when it never came.
double FillDrum(AppWindow& app, int balls) {
    app.SelectCage(balls);
    app.services->Scenes().LoadScene(QStringLiteral("Spin"));
    if (!Pump(10.0, [&app] { return app.Spin() && app.Spin()->DrumView()->BallCount() > 0; })) {
        return -1.0;
    }
    QElapsedTimer timer;
    timer.start();
    if (!Pump(60.0, [&app] { return app.Spin()->GetCageState() == InterfaceSpin::SPINNING; })) {
        return -1.0;
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

void BM_FillDrum(benchmark::State& state) {
    if (!HasDisplay(state)) {
        return;
    }
    for (auto _ : state) {
        AppWindow app;
        if (!app.Start(QStringLiteral("Start"))) {
            state.SkipWithError("the window did not come up");
            return;
        }
        const double seconds = FillDrum(app, int(state.range(0)));
        if (seconds < 0.0) {
            state.SkipWithError("the drum never started spinning");
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["simulated_seconds"] = app.Spin()->Rig()->SimulatedSeconds();
    }
}
BENCHMARK(BM_FillDrum)->Arg(500)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

// Milliseconds per rendered frame while the full drum spins, over a few seconds of frames;
// then the same without the key light's shadows (the light's own and the scene's shadow
// pictures), for the share the shadows take.
void BM_SpinFrame(benchmark::State& state) {
    if (!HasDisplay(state)) {
        return;
    }
    for (auto _ : state) {
        AppWindow app;
        if (!app.Start(QStringLiteral("Start")) || FillDrum(app, int(state.range(0))) < 0.0) {
            state.SkipWithError("the drum never started spinning");
            return;
        }
        const auto frameMs = [&app](double seconds) {
            const int frames = app.driver->RenderedFrames();
            const double steps = double(app.Spin()->Rig()->World().StepCount());
            QElapsedTimer timer;
            timer.start();
            Pump(seconds);
            const int rendered = app.driver->RenderedFrames() - frames;
            return std::pair<double, double>(
                rendered > 0 ? double(timer.nsecsElapsed()) / 1e6 / rendered : -1.0,
                rendered > 0 ? (double(app.Spin()->Rig()->World().StepCount()) - steps) / rendered
                             : 0.0);
        };
        Pump(1.0);  // past the renderer's first frames
        const auto [withShadows, steps] = frameMs(4.0);
        state.SetIterationTime(withShadows / 1000.0);
        state.counters["frame_ms"] = withShadows;
        state.counters["steps_per_frame"] = steps;
        state.counters["msaa"] = app.Spin()->DrumView()->Multisampling() ? 1 : 0;
        bool shadows = false;
        if (QObject* light = app.window->findChild<QObject*>(QStringLiteral("keyLight"))) {
            light->setProperty("castsShadow", false);
            shadows = true;
        }
        for (const char* name : {"drumShadow", "backPlateShadow"}) {
            if (QObject* picture = app.window->findChild<QObject*>(QLatin1String(name))) {
                picture->setProperty("visible", false);
                shadows = true;
            }
        }
        if (shadows) {
            const double withoutShadows = frameMs(3.0).first;
            state.counters["shadow_share"] = 1.0 - withoutShadows / withShadows;
        }
    }
}
BENCHMARK(BM_SpinFrame)->Arg(500)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
