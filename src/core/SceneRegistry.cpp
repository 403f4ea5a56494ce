/*
 * Ties each scene name to a factory for its controller and to the address of its QML view.
 * Registration only hands over the factories and addresses; a controller is constructed when its
 * factory is called. A new screen needs a name in Scenes, a controller class and a view file,
 * joined by one entry here.
 */
#include "core/SceneRegistry.h"

#include "core/InterfaceStart.h"
#include "core/Scenes.h"
#include "editing/InterfaceCages.h"
#include "editing/InterfaceEditBall.h"
#include "editing/InterfaceEditCage.h"
#include "editing/InterfaceFastCage.h"
#include "editing/InterfaceStockCageList.h"
#include "files/InterfaceImport.h"
#include "platform/SceneManager.h"
#include "screens/InterfaceAbout.h"
#include "screens/InterfaceAgreement.h"
#include "screens/InterfaceApps.h"
#include "screens/InterfaceFeedback.h"
#include "screens/InterfaceSettings.h"
#include "spin/InterfaceSpin.h"

namespace {
// Expects a path relative to the Drumvolta QML module, so "core/StartView.qml" becomes
// "qrc:/qt/qml/Drumvolta/core/StartView.qml". The path is read as Latin-1.
QUrl View(const char* file) {
    return QUrl(QStringLiteral("qrc:/qt/qml/Drumvolta/") + QLatin1String(file));
}
}  // namespace

void RegisterAppScenes(SceneManager& scenes, FrameLoop& loop) {
    // The factory captures nothing and returns a new controller on every call, so no state carries
    // over in the object between two calls.
    scenes.Register(Scenes::START, [] { return new InterfaceStart(); }, View("core/StartView.qml"));
    scenes.Register(Scenes::CAGELIST, [] { return new InterfaceCages(); },
                    View("editing/CageListView.qml"));
    scenes.Register(Scenes::EDITCAGE, [] { return new InterfaceEditCage(); },
                    View("editing/EditCageView.qml"));
    scenes.Register(Scenes::EDITBALL, [] { return new InterfaceEditBall(); },
                    View("editing/EditBallView.qml"));
    scenes.Register(Scenes::FASTCAGE, [] { return new InterfaceFastCage(); },
                    View("editing/FastCageView.qml"));
    scenes.Register(Scenes::STOCKCAGELIST, [] { return new InterfaceStockCageList(); },
                    View("editing/StockCageListView.qml"));
    scenes.Register(Scenes::IMPORT, [] { return new InterfaceImport(); },
                    View("files/ImportView.qml"));
    scenes.Register(Scenes::SETTINGS, [] { return new InterfaceSettings(); },
                    View("screens/SettingsView.qml"));
    scenes.Register(Scenes::ABOUT, [] { return new InterfaceAbout(); },
                    View("screens/AboutView.qml"));
    scenes.Register(Scenes::FEEDBACK_SCENE_NAME, [] { return new InterfaceFeedback(); },
                    View("screens/FeedbackView.qml"));
    scenes.Register(Scenes::APPS_SCENE_NAME, [] { return new InterfaceApps(); },
                    View("screens/AppsView.qml"));
    // Shown only where the app shows advertising and consent is missing.
    scenes.Register(Scenes::GDPR_SCENE_NAME, [] { return new InterfaceAgreement(); },
                    View("screens/AgreementView.qml"));
    // The lambda holds a reference to the frame loop, not a copy, so the loop must outlive every
    // use of this factory.
    scenes.Register(Scenes::SPIN, [&loop] { return new InterfaceSpin(loop); },
                    View("spin/SpinView.qml"));
}
