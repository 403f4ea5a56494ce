#pragma once

#include <QtQml/qqml.h>

#include <QObject>

#include "core/DrumvoltaApp.h"
#include "device/PelmoraToast.h"
#include "device/SharePanelController.h"
#include "platform/AppWindow.h"
#include "platform/FilePicker.h"
#include "platform/SceneManager.h"

class QJSEngine;
class QQmlEngine;

// The app-wide objects as QML singletons of the same names (DrumvoltaApp.backgroundColor,
// SceneManager.view ...). Each hands out the instance the app's services made, and C++ keeps
// it: no engine deletes it. Without that instance the singleton is not available, which the
// engine reports as an error.

struct DrumvoltaAppSingleton {
    Q_GADGET
    QML_FOREIGN(DrumvoltaApp)
    QML_NAMED_ELEMENT(DrumvoltaApp)
    QML_SINGLETON
public:
    static DrumvoltaApp* create(QQmlEngine* qmlEngine, QJSEngine* engine);
};

struct SceneManagerSingleton {
    Q_GADGET
    QML_FOREIGN(SceneManager)
    QML_NAMED_ELEMENT(SceneManager)
    QML_SINGLETON
public:
    static SceneManager* create(QQmlEngine* qmlEngine, QJSEngine* engine);
};

struct FilePickerSingleton {
    Q_GADGET
    QML_FOREIGN(FilePicker)
    QML_NAMED_ELEMENT(FilePicker)
    QML_SINGLETON
public:
    static FilePicker* create(QQmlEngine* qmlEngine, QJSEngine* engine);
};

struct PelmoraToastSingleton {
    Q_GADGET
    QML_FOREIGN(PelmoraToast)
    QML_NAMED_ELEMENT(PelmoraToast)
    QML_SINGLETON
public:
    static PelmoraToast* create(QQmlEngine* qmlEngine, QJSEngine* engine);
};

// The desktop share sheet's panel, which the window shows over everything.
struct SharePanelControllerSingleton {
    Q_GADGET
    QML_FOREIGN(SharePanelController)
    QML_NAMED_ELEMENT(SharePanelController)
    QML_SINGLETON
public:
    static SharePanelController* create(QQmlEngine* qmlEngine, QJSEngine* engine);
};

// The window's mode: the root view keeps the phone's shape unless the window is full screen.
struct AppWindowSingleton {
    Q_GADGET
    QML_FOREIGN(AppWindow)
    QML_NAMED_ELEMENT(AppWindow)
    QML_SINGLETON
public:
    static AppWindow* create(QQmlEngine* qmlEngine, QJSEngine* engine);
};
