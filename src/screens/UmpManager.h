#pragma once

#include <QStringList>

#include <memory>

#include "screens/ConsentProvider.h"

// The app's side of the advertising consent: when to check it, when to show the consent form
// again, and where to go afterwards. The form itself and the status belong to the consent
// service (ConsentProvider). One instance, owned by the app controller.
class UmpManager {
public:
    using ConsentStatus = ConsentProvider::Status;

    // Works with the consent service installed at the time it is made.
    UmpManager();
    explicit UmpManager(ConsentProvider& provider);
    ~UmpManager();
    UmpManager(const UmpManager&) = delete;
    UmpManager& operator=(const UmpManager&) = delete;

    bool IsUsingUmp() const { return true; }
    ConsentStatus Status() const { return provider.ConsentStatus(); }
    // Not required, or obtained.
    bool HasGivenConsent() const;
    // Unknown or obtained: there is a choice to review.
    bool CanChangeConsent() const;
    bool CanRequestAds() const { return provider.CanRequestAds(); }
    bool IsConsentFormAvailable() const { return provider.IsConsentFormAvailable(); }

    // The first consent check of the agreement screen: updates the consent information,
    // shows the form when it is required, and goes on to the start screen in any case (an
    // error leaves consent missing, so the next start checks again).
    void LaunchCheckConsent();
    // Loads the form and shows it when consent is required, or when asked to show it even so
    // (ShowConsentFormEvenIfObtained). Dismissing it asks again: while consent is still
    // required the form comes back. A service without a form, or a form that does not load,
    // does nothing.
    void ShowConsentForm();
    // The service's form for reviewing the choice; its error shows in a short toast.
    void ResetConsent();

    // Test geography and "UMP: " lines in the debug log.
    bool Debug() const { return debug; }
    void SetDebug(bool value) { debug = value; }

    bool ShowConsentFormEvenIfObtained = false;

    // The devices on which advertising shows test advertisements; this build has none.
    static inline const QStringList TEST_DEVICE_IDS = {};

private:
    void OnConsentInfoUpdated(const ConsentProvider::Error& error);
    void GoToStartScreen();
    void Log(const QString& line) const;

    ConsentProvider& provider;
    std::shared_ptr<ConsentProvider::Form> consentForm;
    bool debug = false;
    // Callbacks of the service may come after this manager is gone; they check this first.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
