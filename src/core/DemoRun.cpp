#include "core/DemoRun.h"

#include <QDir>

#include "core/Scenes.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"

DemoRun::DemoRun(QString folder, Capture capture, QObject* parent)
    : Behaviour(parent), folder(std::move(folder)), capture(std::move(capture)) {
    QDir().mkpath(this->folder);
}

void DemoRun::Start() { StartRoutine(Walk()); }

Routine DemoRun::Shot(const QString& name) {
    // Let the view settle (animations, first 3D frames) before the picture is taken.
    co_await WaitRealSeconds(1.0);
    co_await EndOfFrame();
    ++step;
    const QString path =
        QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(step, 2, 10, QLatin1Char('0')).arg(name));
    if (capture && capture(path)) {
        saved.append(path);
    } else {
        qCWarning(lcApp) << "demo: no screenshot for" << name;
    }
}

Routine DemoRun::Walk() {
    co_await WaitUntil([] {
        SceneManager* scenes = SceneManager::Instance();
        return scenes && scenes->ActiveSceneName() == Scenes::START;
    });
    co_await Shot(QStringLiteral("start"));
    finished = true;
    Application::Quit();
}
