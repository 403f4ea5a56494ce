/*
 * Answers each request inside the call itself and keeps nothing between calls, so they can come in
 * any order. An empty callback is skipped.
 */
#include "screens/NoAdvertisingConsentProvider.h"

void NoAdvertisingConsentProvider::RequestConsentInfoUpdate(const RequestParameters& parameters,
                                                            Done done) {
    Q_UNUSED(parameters);
    if (done) {
        done(std::nullopt);
    }
}

void NoAdvertisingConsentProvider::LoadConsentForm(Loaded loaded) {
    if (loaded) {
        // A null form comes with an error text, so a caller can stop on either one.
        loaded(nullptr, QStringLiteral("This app shows no advertising and has no consent form."));
    }
}

void NoAdvertisingConsentProvider::LoadAndShowConsentFormIfRequired(Done done) {
    // Never required.
    if (done) {
        done(std::nullopt);
    }
}

void NoAdvertisingConsentProvider::ShowPrivacyOptionsForm(Done done) {
    if (done) {
        done(QStringLiteral("This app shows no advertising and uses no data for it."));
    }
}
