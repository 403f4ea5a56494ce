/*
 * Offers two answers, rating and writing, which share one path: RemoveFeedbackHeart turns the
 * request for feedback off and leaves the screen, then the rating or the mail is requested. Plain
 * back leaves without touching that flag.
 */
#include "screens/InterfaceFeedback.h"

#include "core/DrumvoltaApp.h"
#include "text/TextProvider.h"
#include "tools/PelmoraTools.h"

InterfaceFeedback::InterfaceFeedback(QObject* parent)
    : InterfaceScene(parent),
      backgroundColor(QColor(QLatin1Char('#') + DrumvoltaApp::DEFAULT_BACKGROUND_COLOR)) {
    if (const DrumvoltaApp* app = DrumvoltaApp::Instance()) {
        backgroundColor = app->BackgroundQColor();
    }
}

void InterfaceFeedback::Start() {
    InterfaceScene::Start();
    Initialize();
}

void InterfaceFeedback::Initialize() {
    PelmoraApp* app = PelmoraApp::Instance();
    // Without an app the icon name stays empty and no start is reported.
    if (!app) {
        return;
    }
    if (imageFeedback != app->ImageFeedback()) {
        imageFeedback = app->ImageFeedback();
        emit imageFeedbackChanged();
    }
    app->OnSceneStarted(this);
}

void InterfaceFeedback::OnRate() {
    RemoveFeedbackHeart();
    PelmoraTools::RequestRate();
}

void InterfaceFeedback::OnContact() {
    // Leaving is requested first; what follows uses only static calls, so nothing of this screen
    // is needed any more.
    RemoveFeedbackHeart();
    PelmoraTools::RequestSendEmail(TextProvider::GetText(QStringLiteral("AppEmail")),
                                   TextProvider::GetText(QStringLiteral("AppFeedbackSubject")),
                                   QString());
}

void InterfaceFeedback::RemoveFeedbackHeart() {
    // The flag goes off before the app handles back, so the handler already finds the new value.
    if (PelmoraApp* app = PelmoraApp::Instance()) {
        app->SetShowAskFeedback(false);
    }
    OnClickBack();
}

void InterfaceFeedback::OnClickBack() {
    if (PelmoraApp* app = PelmoraApp::Instance()) {
        app->OnFeedbackClickBack();
    }
}
