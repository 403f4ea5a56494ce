/*
 * Fills the block manager when the scene starts, then reports the start to the app, and sends the
 * back key either to the open overlay or to leaving the screen.
 */
#include "screens/InterfaceAbout.h"

#include "core/DrumvoltaApp.h"

// The property is CONSTANT, so the colour has to be final here; the default remains only when
// there is no app.
InterfaceAbout::InterfaceAbout(QObject* parent)
    : InterfaceScene(parent),
      aboutBlockManager(new AboutBlockManager(this)),
      backgroundColor(QColor(QLatin1Char('#') + DrumvoltaApp::DEFAULT_BACKGROUND_COLOR)) {
    if (const DrumvoltaApp* app = DrumvoltaApp::Instance()) {
        backgroundColor = app->BackgroundQColor();
    }
}

void InterfaceAbout::Start() {
    InterfaceScene::Start();
    aboutBlockManager->InitializeBlocks();
    if (PelmoraApp* app = PelmoraApp::Instance()) {
        app->OnSceneStarted(this);
    }
}

void InterfaceAbout::OnSceneBack() {
    if (aboutBlockManager->IsShowingDetailsOverlay()) {
        aboutBlockManager->CloseDetailsOverlay();
        return;
    }
    OnClickBack();
}

void InterfaceAbout::OnClickBack() {
    if (const PelmoraApp* app = PelmoraApp::Instance()) {
        PelmoraApp::LoadAppScene(app->GetSceneToReturnFromAbout());
    }
}
