#include "platform/SceneManager.h"

#include <utility>

#include "platform/Behaviour.h"
#include "platform/Log.h"

namespace {
SceneManager* instance = nullptr;
}  // namespace

SceneManager::SceneManager(FrameLoop& loop, QObject* parent) : QObject(parent), loop(loop) {
    if (!instance) {
        instance = this;
    }
    screenStep = loop.Subscribe(FrameStage::Screen, [this] {
        if (current) {
            current->RunFrame();
        }
    });
    // Last in the frame, so that captures and routines of the old screen finish on it.
    endOfFrame = loop.SubscribeLast(FrameStage::EndOfFrame, [this] {
        if (!pendingName.isEmpty()) {
            ApplyPending();
        }
    });
}

SceneManager::~SceneManager() {
    if (instance == this) {
        instance = nullptr;
    }
    // While the manager is still whole: a controller's destructor may ask it things.
    delete current.data();
}

SceneManager* SceneManager::Instance() {
    return instance;
}

void SceneManager::Register(const QString& name, Factory factory, const QUrl& view) {
    scenes.insert(name, Scene{std::move(factory), view});
}

bool SceneManager::IsRegistered(const QString& name) const {
    return scenes.contains(name);
}

bool SceneManager::LoadScene(const QString& name) {
    if (!scenes.contains(name)) {
        qCWarning(lcScenes, "Scene not registered: %s", qUtf8Printable(name));
        return false;
    }
    pendingName = name;
    loop.RequestFrame();  // it loads at the end of the next frame when asked outside one
    return true;
}

bool SceneManager::LoadSceneNow(const QString& name) {
    if (!scenes.contains(name)) {
        qCWarning(lcScenes, "Scene not registered: %s", qUtf8Printable(name));
        return false;
    }
    pendingName = name;
    ApplyPending();
    return true;
}

Behaviour* SceneManager::CurrentController() const {
    return current.data();
}

QObject* SceneManager::CurrentControllerObject() const {
    return current.data();
}

void SceneManager::ApplyPending() {
    // Cleared first: a handler below may ask for the next scene, which then waits a frame.
    const QString name = std::exchange(pendingName, QString());
    const Scene scene = scenes.value(name);
    emit sceneAboutToChange(activeName, name);

    // Its routines end while it is still whole (a routine's locals may use it); its child
    // behaviours go with it.
    if (current) {
        current->StopAllRoutines();
    }
    delete current.data();
    current = nullptr;

    Behaviour* controller = scene.factory ? scene.factory() : nullptr;
    if (!controller) {
        qCWarning(lcScenes, "Scene factory made no controller: %s", qUtf8Printable(name));
    } else if (!controller->parent()) {
        // Owned here, so that QML never takes it over.
        controller->setParent(this);
    }
    current = controller;
    activeName = name;
    activeView = scene.view;
    emit sceneChanged();
}
