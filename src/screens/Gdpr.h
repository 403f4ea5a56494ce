#pragma once

// Questions and actions about the user's consent to data use for advertising.
class Gdpr {
public:
    Gdpr() = delete;

    // Whether the app shows advertising: the app controller wants a banner and an
    // advertising component is part of the build. This build has none.
    static bool AppShowsAdvertising();
    static void SetAdvertisingComponentPresent(bool present);

    // When the app shows advertising and consent is missing: loads "Agreement", true.
    // Otherwise false, and nothing happens.
    static bool EnsureGdprConsent();
    static bool OsAllowsChangeConsent() { return true; }
    // Whether the About screen offers to review the consent.
    static bool AllowChangeConsent();
    // The consent service's form for reviewing the choice.
    static void ResetConsent();
};
