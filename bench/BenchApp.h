#pragma once

#include <QQmlApplicationEngine>
#include <QString>
#include <memory>

#include "HeadlessApp.h"

class QQuickWindow;
class QTemporaryDir;

// The app as its main builds it, on the window of the app's QML: the headless app's services
// over the data folder given, the engine with Main.qml, and one app frame per rendered frame
// on demand. Only one can live at a time (the services are the app's single instances).
class BenchApp {
public:
    // The services over `dataFolder` with no screen loaded yet.
    explicit BenchApp(const QString& dataFolder);
    // The services as `options` make them (their first screen comes before the window).
    explicit BenchApp(const HeadlessApp::Options& options);
    ~BenchApp();

    // The window was made and shown.
    bool Ok() const { return window != nullptr; }
    // Loads a screen at once, as the app's first scene is loaded.
    void LoadScene(const QString& name);
    // Runs one app frame and waits for the window to show it; false when no frame came.
    bool NextFrame();

    HeadlessApp& Services() { return *services; }
    QQuickWindow* Window() { return window; }

private:
    std::unique_ptr<HeadlessApp> services;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow* window = nullptr;
};

// The app's Quick Controls style and fonts, set once per process before its first view:
// Qt Quick Controls keeps the first style it sees, and says so when it is set again.
void PrepareQuickOnce();

// Runs one frame of `loop` and waits up to `timeoutMs` for `window` to show it; false when
// no frame came.
bool RenderNextFrame(QQuickWindow* window, FrameLoop& loop, int timeoutMs);

// A fresh data folder holding a copy of the store file `storeFile`, as a last run left it;
// null when the copy fails.
std::unique_ptr<QTemporaryDir> DataFolderWithStore(const QString& storeFile);

// The process's resident memory and its high-water mark, in bytes; -1 when unknown.
qint64 ResidentBytes();
qint64 PeakResidentBytes();
// Starts the high-water mark again from the present resident size.
void ResetPeakResidentBytes();
