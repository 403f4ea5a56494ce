#pragma once

// Wraps the consent-management service of the advertising network. This build carries no
// advertising and no such service, so consent is reported as not required and every form
// request does nothing.
class UmpManager {
public:
    enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };

    explicit UmpManager(ConsentStatus status = ConsentStatus::NotRequired) : status(status) {}

    bool IsUsingUmp() const { return true; }
    ConsentStatus Status() const { return status; }
    bool HasGivenConsent() const {
        return status == ConsentStatus::NotRequired || status == ConsentStatus::Obtained;
    }
    bool CanChangeConsent() const {
        return status == ConsentStatus::Unknown || status == ConsentStatus::Obtained;
    }
    bool ShowConsentFormEvenIfObtained = false;

private:
    ConsentStatus status;
};
