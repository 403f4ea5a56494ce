/*
 * Answers consent questions by combining a build flag, the app's wish for a banner and the state
 * held by UmpManager.
 */
#include "screens/Gdpr.h"

#include "core/PelmoraApp.h"
#include "screens/UmpManager.h"

namespace {
// While this is false, AppShowsAdvertising is false too, so no agreement is asked for and no
// change of consent is offered.
bool advertisingComponentPresent = false;
}

bool Gdpr::AppShowsAdvertising() {
    PelmoraApp* app = PelmoraApp::Instance();
    return advertisingComponentPresent && app && app->AppUsesBanner();
}

void Gdpr::SetAdvertisingComponentPresent(bool present) { advertisingComponentPresent = present; }

bool Gdpr::EnsureGdprConsent() {
    PelmoraApp* app = PelmoraApp::Instance();
    const UmpManager* consent = app ? app->GetUmpManager() : nullptr;
    // A missing consent manager also ends here, so false does not prove that consent was given.
    if (!AppShowsAdvertising() || !consent || consent->HasGivenConsent()) {
        return false;
    }
    PelmoraApp::LoadAppScene(PelmoraApp::GDPR_SCENE_NAME);
    return true;
}

bool Gdpr::AllowChangeConsent() {
    PelmoraApp* app = PelmoraApp::Instance();
    const UmpManager* consent = app ? app->GetUmpManager() : nullptr;
    return consent && consent->CanChangeConsent() && AppShowsAdvertising();
}

void Gdpr::ResetConsent() {
    PelmoraApp* app = PelmoraApp::Instance();
    if (UmpManager* consent = app ? app->GetUmpManager() : nullptr) {
        consent->ResetConsent();
    }
}
