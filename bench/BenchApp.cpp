/*
 * Builds the real QML window over headless services, drives it one rendered frame at a time, and
 * reads or resets the process's memory figures through Linux's /proc. Construction goes from style
 * and fonts to services to the QML engine, and destruction takes the engine down first. A frame is
 * one tick of the app's loop followed by a wait for the window's buffer swap.
 */
#include "BenchApp.h"

#include <QtQml/qqmlextensionplugin.h>
#include <malloc.h>

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

#include "platform/Fonts.h"
#include "platform/FrameLoop.h"
#include "platform/SceneManager.h"
#include "platform/Screen.h"
#include "platform/SpriteImageProvider.h"

// A statically linked QML plugin has to be imported by name, or the linker may drop it and its
// types.
Q_IMPORT_QML_PLUGIN(DrumvoltaPlugin)

namespace {

HeadlessApp::Options InFolder(const QString& dataFolder) {
    HeadlessApp::Options options;
    options.dataFolder = dataFolder;
    options.firstScene.clear();  // the benchmark loads it, on the window
    return options;
}

}  // namespace

void PrepareQuickOnce() {
    static const bool prepared = [] {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        Fonts::Load();
        return true;
    }();
    (void)prepared;
}

BenchApp::BenchApp(const QString& dataFolder) : BenchApp(InFolder(dataFolder)) {}

BenchApp::BenchApp(const HeadlessApp::Options& options) {
    PrepareQuickOnce();
    services = std::make_unique<HeadlessApp>(options);

    engine = std::make_unique<QQmlApplicationEngine>();
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    SpriteImageProvider::Install(*engine);
    engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Drumvolta/core/Main.qml")));
    // A failed load leaves no root objects, and a root that is not a window casts to null; in both
    // cases Ok() is false.
    window = engine->rootObjects().isEmpty()
                 ? nullptr
                 : qobject_cast<QQuickWindow*>(engine->rootObjects().constFirst());
    if (window) {
        Screen::SetSize(window->width(), window->height());
        window->show();
    }
}

BenchApp::~BenchApp() {
    // The views go before the controllers they show.
    engine.reset();
    services.reset();
}

void BenchApp::LoadScene(const QString& name) {
    services->Scenes().LoadSceneNow(name);
}

bool BenchApp::NextFrame() {
    return RenderNextFrame(window, services->Loop(), 10000);
}

bool RenderNextFrame(QQuickWindow* window, FrameLoop& loop, int timeoutMs) {
    QEventLoop wait;
    bool swapped = false;
    // With `wait` as context the handler runs on this thread, even when Qt's render thread emits
    // the signal, so `swapped` needs no lock.
    const QMetaObject::Connection done =
        QObject::connect(window, &QQuickWindow::frameSwapped, &wait, [&] {
            swapped = true;
            wait.quit();
        });
    // On timeout the loop quits with `swapped` still false. The timer is tied to `wait`, so it
    // cannot fire after this function returns.
    QTimer::singleShot(timeoutMs, &wait, &QEventLoop::quit);
    loop.Tick(1.0 / 60.0);
    window->update();
    wait.exec();
    QObject::disconnect(done);
    return swapped;
}

namespace {

// `field` includes its colon. For "VmRSS:    1234 kB" the rest is trimmed to "1234 kB", and 1234 *
// 1024 gives 1263616 bytes.
qint64 StatusBytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong() * 1024;
        }
    }
    return -1;
}

}  // namespace

// The folder is deleted with the returned object, so the caller must keep it for as long as the
// store is in use.
std::unique_ptr<QTemporaryDir> DataFolderWithStore(const QString& storeFile) {
    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid() ||
        !QFile::copy(storeFile, folder->filePath(AppServices::StoreFileName()))) {
        return nullptr;
    }
    return folder;
}

qint64 ResidentBytes() {
    return StatusBytes("VmRSS:");
}

qint64 PeakResidentBytes() {
    return StatusBytes("VmHWM:");
}

void ResetPeakResidentBytes() {
    // Memory freed earlier (fixtures, apps before) goes back first, so that what stays
    // resident is what the process still uses.
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) {
        // Writing 5 here tells Linux to set VmHWM back to the current resident size; if the file
        // cannot be opened, the old peak stays.
        clear.write("5");
    }
}
