#pragma once

#include "screens/ConsentProvider.h"

// The consent service of a build without advertising: no data is used for advertisements, so
// consent is never required, there is no form to show and no advertisement to request. Every
// request is answered at once.
class NoAdvertisingConsentProvider : public ConsentProvider {
public:
    void RequestConsentInfoUpdate(const RequestParameters& parameters, Done done) override;
    Status ConsentStatus() const override { return Status::NotRequired; }
    bool CanRequestAds() const override { return false; }
    bool IsConsentFormAvailable() const override { return false; }
    void LoadConsentForm(Loaded loaded) override;
    void LoadAndShowConsentFormIfRequired(Done done) override;
    void ShowPrivacyOptionsForm(Done done) override;
};
