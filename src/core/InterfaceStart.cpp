/*
 * Runs the start screen: it takes its colours from the app's settings, plays its decorative motion
 * for a while and leads on to the cage list, settings or feedback. On the first start of a run it
 * also carries the start cover, and the redirects decide whether that cover is hidden or stays up
 * while another scene loads.
 */
#include "core/InterfaceStart.h"

#include "core/DrumvoltaApp.h"
#include "core/Scenes.h"
#include "platform/Application.h"
#include "platform/FrameLoop.h"
#include "platform/Input.h"
#include "screens/Gdpr.h"
#include "tools/PelmoraColorTools.h"

namespace {
// QColor takes float channels from 0 to 1 and integer ones from 0 to 255, so 1.0 here and 255
// below both mean a full channel.
QColor ToQColor(const Color& c) { return QColor::fromRgbF(c.r, c.g, c.b, c.a); }
QColor ToQColor(const Color32& c) { return QColor(c.r, c.g, c.b, c.a); }
}  // namespace

InterfaceStart::InterfaceStart(QObject* parent) : InterfaceScene(parent) {
    // The first start screen of a run carries the cover; it goes away with this screen.
    PelmoraApp* app = PelmoraApp::Instance();
    if (app && app->FirstTimeStartCover() && !app->StartCover()) {
        cover = new StartCoverController(this);
        app->SetStartCover(cover);
    }
}

void InterfaceStart::Start() {
    InterfaceScene::Start();
    DrumvoltaApp* app = DrumvoltaApp::Instance();
    const Color background =
        app ? app->BackgroundColor()
            : PelmoraColorTools::StringToColor(DrumvoltaApp::DEFAULT_BACKGROUND_COLOR);
    backgroundColor = ToQColor(background);
    panelColor = ToQColor(PelmoraColorTools::ColorToColor32(background, 177));
    if (FrameLoop* loop = FrameLoop::Instance()) {
        loop->SetTimeScale(1.0f);
    }
    feedbackHeartVisible = app && app->ShouldShowFeedbackHeart();
    emit appearanceChanged();
    StartRoutine(Attract());
    if (app) {
        // Comes before the redirects, so that when they call ClickPlay this screen is already the
        // current one, on whose canvas LoadAppScene can place a fade-out.
        app->OnSceneStarted(this);
        app->ManageStartCover(
            [this](StartCoverController* startCover) { ProcessInitialRedirects(startCover); });
    }
}

Routine InterfaceStart::Attract() {
    co_await WaitRealSeconds(ATTRACT_SECONDS);
    attracting = false;
    emit attractingChanged();
}

void InterfaceStart::ProcessInitialRedirects(StartCoverController* startCoverController) {
    // A true result stops here: the cover isn't hidden and no redirect follows.
    if (Gdpr::EnsureGdprConsent()) {
        return;
    }
    DrumvoltaApp* app = DrumvoltaApp::Instance();
    if (app && !app->ShowStartScreen()) {
        // The cover stays up until the scene changes, so the start screen is never seen.
        ClickPlay();
        return;
    }
    if (startCoverController) {
        startCoverController->Hide();
    }
}

void InterfaceStart::Update() {
    // A back press that closes a pop-up is used up by it; only one on the bare screen ends
    // the app.
    const bool popUpWasOpen = IsPopUpVisible();
    // This step can remove the last pop-up, which is why its state is read beforehand; read
    // afterwards, one press could close the pop-up and also quit.
    InterfaceScene::Update();
    if (Input::BackKeyReleasedThisFrame() && !popUpWasOpen) {
        Application::Quit();
    }
}

void InterfaceStart::ClickPlay() {
    PelmoraApp::LoadAppScene(Scenes::CAGELIST);
    if (DrumvoltaApp* app = DrumvoltaApp::Instance()) {
        app->SetSceneToReturn(Scenes::START);
    }
}

void InterfaceStart::ClickSettings() {
    PelmoraApp::LoadAppScene(Scenes::SETTINGS);
    if (DrumvoltaApp* app = DrumvoltaApp::Instance()) {
        app->SetSceneToReturn(Scenes::START);
    }
}

void InterfaceStart::OnClickFeedback() {
    if (PelmoraApp* app = PelmoraApp::Instance()) {
        app->LoadFeedbackScene();
    }
}

void InterfaceStart::ShowFeedbackHeart(bool show) {
    if (feedbackHeartVisible != show) {
        feedbackHeartVisible = show;
        emit appearanceChanged();
    }
}
