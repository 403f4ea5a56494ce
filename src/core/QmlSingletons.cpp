/*
 * Gives the QML engine objects that C++ already owns: each create function fetches the existing
 * instance and passes it through KeptByCpp, so QML and C++ work on one shared object.
 */
#include "core/QmlSingletons.h"

#include <QJSEngine>

#include "device/DesktopShareSheet.h"

namespace {

// The engine would delete a singleton it was handed without an owner; this one stays C++'s.
template <typename T>
T* KeptByCpp(T* instance) {
    // A null instance passes through unmarked, and the engine then gets null from create.
    if (instance) {
        QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    }
    return instance;
}

}  // namespace

DrumvoltaApp* DrumvoltaAppSingleton::create(QQmlEngine*, QJSEngine*) {
    return KeptByCpp(DrumvoltaApp::Instance());
}

SceneManager* SceneManagerSingleton::create(QQmlEngine*, QJSEngine*) {
    return KeptByCpp(SceneManager::Instance());
}

FilePicker* FilePickerSingleton::create(QQmlEngine*, QJSEngine*) {
    return KeptByCpp(FilePicker::Instance());
}

PelmoraToast* PelmoraToastSingleton::create(QQmlEngine*, QJSEngine*) {
    return KeptByCpp(PelmoraToast::Instance());
}

SharePanelController* SharePanelControllerSingleton::create(QQmlEngine*, QJSEngine*) {
    // This panel is reached through the default share sheet rather than through an instance of its
    // own.
    return KeptByCpp(DesktopShareSheet::Default()->Panel());
}

AppWindow* AppWindowSingleton::create(QQmlEngine*, QJSEngine*) {
    return KeptByCpp(AppWindow::Instance());
}
