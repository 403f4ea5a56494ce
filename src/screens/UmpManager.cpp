/*
 * Drives the consent service through callbacks. LaunchCheckConsent asks for an information update,
 * OnConsentInfoUpdated then lets the service show its form if required, and GoToStartScreen ends
 * both the error path and the normal one. ShowConsentForm is a separate cycle that loads a form,
 * shows it and starts again once it is dismissed. Callbacks given to the service go through
 * Guarded, because the service is held by reference and may outlive the manager.
 */
#include "screens/UmpManager.h"

#include "core/PelmoraApp.h"
#include "device/PelmoraToast.h"

namespace {

// Runs `call` only while the manager that made the callback is still there.
template <typename Call>
auto Guarded(const std::shared_ptr<bool>& alive, Call call) {
    // The callback holds only a weak pointer, so it does not keep the flag alive itself. Once the
    // manager's shared pointer is gone, lock() gives null and the call is dropped. The value of
    // the bool is not read; only its existence counts.
    return [weak = std::weak_ptr<bool>(alive), call = std::move(call)](auto&&... args) {
        if (weak.lock()) {
            call(std::forward<decltype(args)>(args)...);
        }
    };
}

}  // namespace

// A consent service must exist before this runs: the reference taken here is used for the
// manager's whole life.
UmpManager::UmpManager() : UmpManager(*ConsentProvider::Instance()) {}

UmpManager::UmpManager(ConsentProvider& provider) : provider(provider) {}

// Members are destroyed in reverse order, so alive goes before consentForm. A callback set off by
// releasing the form already finds the flag gone.
UmpManager::~UmpManager() = default;

bool UmpManager::HasGivenConsent() const {
    const ConsentStatus status = Status();
    return status == ConsentStatus::NotRequired || status == ConsentStatus::Obtained;
}

bool UmpManager::CanChangeConsent() const {
    const ConsentStatus status = Status();
    return status == ConsentStatus::Unknown || status == ConsentStatus::Obtained;
}

void UmpManager::Log(const QString& line) const {
    if (!debug) {
        return;
    }
    if (PelmoraApp* app = PelmoraApp::Instance()) {
        app->AddLineToLog(QStringLiteral("UMP: ") + line);
    }
}

void UmpManager::LaunchCheckConsent() {
    ConsentProvider::RequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = false;
    parameters.testDeviceIds = TEST_DEVICE_IDS;
    // The debug flag is read when the request is made, so SetDebug has to come before
    // LaunchCheckConsent to affect it.
    parameters.debugGeographyEea = debug;
    Log(QStringLiteral("requesting a consent information update"));
    provider.RequestConsentInfoUpdate(
        parameters, Guarded(
                        alive, [this](const ConsentProvider::Error& error) {
                            OnConsentInfoUpdated(error);
                        }));
}

void UmpManager::OnConsentInfoUpdated(const ConsentProvider::Error& error) {
    if (error) {
        Log(QStringLiteral("update error: ") + *error);
        GoToStartScreen();
        // Without this return the form would be requested as well, and its callback would load the
        // start scene a second time.
        return;
    }
    provider.LoadAndShowConsentFormIfRequired(Guarded(
        alive, [this](const ConsentProvider::Error& formError) {
            if (!formError && debug) {
                if (PelmoraApp* app = PelmoraApp::Instance()) {
                    app->AddLineToLog(QStringLiteral("OnConsentInfoUpdated. Gathered: ") +
                                      QString::number(static_cast<int>(Status())));
                }
            } else if (formError) {
                Log(QStringLiteral("form error: ") + *formError);
            }
            GoToStartScreen();
        }));
}

void UmpManager::GoToStartScreen() {
    // An advertising component would take the new consent state here; this build has none.
    PelmoraApp::LoadAppScene(PelmoraApp::START_SCENE_NAME);
}

void UmpManager::ShowConsentForm() {
    if (!provider.IsConsentFormAvailable()) {
        return;
    }
    provider.LoadConsentForm(
        Guarded(
            alive, [this](std::shared_ptr<ConsentProvider::Form> form,
                          const ConsentProvider::Error& error) {
                if (error || !form) {
                    Log(QStringLiteral("the consent form did not load"));
                    return;
                }
                // The member keeps the form owned after this callback returns, while the form is
                // on show.
                consentForm = std::move(form);
                const ConsentStatus status = Status();
                const bool evenIfObtained =
                    ShowConsentFormEvenIfObtained &&
                    (status == ConsentStatus::Obtained || status == ConsentStatus::Unknown);
                // Required always passes. Obtained and Unknown pass only when the flag was set,
                // and NotRequired stops here even with the flag.
                if (status != ConsentStatus::Required && !evenIfObtained) {
                    return;
                }
                // Cleared before showing, so that the flag counts for one showing. Left set, it
                // would bring the form back after each dismissal even with consent obtained.
                ShowConsentFormEvenIfObtained = false;
                // The error passed on dismissal is ignored; the status read after the next load
                // decides whether the form returns.
                consentForm->Show(Guarded(
                    alive, [this](const ConsentProvider::Error&) {
                        // Asking again may load a new form; the dismissed one stays alive
                        // until its callback has returned.
                        const std::shared_ptr<ConsentProvider::Form> dismissed = consentForm;
                        ShowConsentForm();
                    }));
            }));
}

void UmpManager::ResetConsent() {
    provider.ShowPrivacyOptionsForm(
        Guarded(alive, [](const ConsentProvider::Error& error) {
            if (!error) {
                return;
            }
            if (PelmoraToast* toast = PelmoraToast::Instance()) {
                toast->ShowToast(*error, true);
            }
        }));
}
