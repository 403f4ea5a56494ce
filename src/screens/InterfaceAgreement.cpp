/*
 * Launches the consent check when the scene starts and lets the user read the panels meanwhile.
 * The click methods and the back key change the panel through Show, so panelChanged has a single
 * source.
 */
#include "screens/InterfaceAgreement.h"

#include <QUrl>

#include "core/AppAddresses.h"
#include "core/DrumvoltaApp.h"
#include "platform/DeviceServices.h"
#include "screens/UmpManager.h"

// The default colour is text without the leading '#', which QColor needs to read it as
// hexadecimal.
InterfaceAgreement::InterfaceAgreement(QObject* parent)
    : InterfaceScene(parent),
      backgroundColor(QColor(QLatin1Char('#') + DrumvoltaApp::DEFAULT_BACKGROUND_COLOR)) {
    if (const DrumvoltaApp* app = DrumvoltaApp::Instance()) {
        backgroundColor = app->BackgroundQColor();
    }
}

void InterfaceAgreement::Start() {
    InterfaceScene::Start();
    PelmoraApp* app = PelmoraApp::Instance();
    // Without an app or its consent manager no check is launched, though the panels still work.
    if (UmpManager* consent = app ? app->GetUmpManager() : nullptr) {
        consent->LaunchCheckConsent();
    }
    safeAreaPanelVisible = false;
    emit safeAreaPanelChanged();
    // A phone's app-tracking permission would be asked here; this platform has none.
    if (app) {
        app->OnSceneStarted(this);
    }
}

void InterfaceAgreement::Show(Panel value) {
    // Asking for the panel already shown emits nothing, so repeated clicks cause no update in the
    // view.
    if (panel != value) {
        panel = value;
        emit panelChanged();
    }
}

void InterfaceAgreement::ClickPartners() { Show(Panel::Partners); }

void InterfaceAgreement::ClickNonPersonalized() { Show(Panel::NonPersonalized); }

void InterfaceAgreement::ClickPanelBack() { Show(Panel::ChooseAds); }

void InterfaceAgreement::OnSceneBack() {
    // Nothing leaves this screen but the end of the consent check.
    if (panel != Panel::ChooseAds) {
        ClickPanelBack();
    }
}

void InterfaceAgreement::ClickPrivacyPolicy() {
    if (const PelmoraApp* app = PelmoraApp::Instance()) {
        DeviceServices::Instance()->OpenUrl(QUrl(app->GetPrivacyPolicyUrl()));
    }
}

void InterfaceAgreement::ClickAdProviders() {
    DeviceServices::Instance()->OpenUrl(QUrl(AppAddresses::AD_PROVIDERS));
}

bool InterfaceAgreement::PersonalizedOffered() const {
    // Without an app personalized advertisements are not offered.
    const PelmoraApp* app = PelmoraApp::Instance();
    return app && app->AllowPersonalizedAds();
}
