#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// The consent-management service of an advertising network, as the app uses it: it keeps the
// user's consent status up to date, says whether advertisements may be requested, and shows
// its own forms in which the user makes the choice. The app decides when to ask and where to
// go afterwards (UmpManager). Answers come through callbacks, which a real service calls
// later, on the main thread; an error is its message.
//
// This build has no advertising and installs none: the default service reports that consent
// is not required. A build with advertising installs its network's service with SetInstance.
class ConsentProvider {
public:
    enum class Status { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };

    using Error = std::optional<QString>;
    using Done = std::function<void(const Error& error)>;

    struct RequestParameters {
        bool tagForUnderAgeOfConsent = false;
        // Devices on which the network serves test advertisements.
        QStringList testDeviceIds;
        // Answers as if the device were in the European Economic Area.
        bool debugGeographyEea = false;
    };

    // A form loaded from the service, shown when the app decides.
    class Form {
    public:
        virtual ~Form() = default;
        // `onDismissed` runs when the user has closed the form. The app may let the form go in
        // it, so the form touches nothing of its own after calling it.
        virtual void Show(Done onDismissed) = 0;
    };
    using Loaded = std::function<void(std::shared_ptr<Form> form, const Error& error)>;

    virtual ~ConsentProvider() = default;

    // The installed service, or the build's own when none is.
    static ConsentProvider* Instance();
    // Installs `provider` (not owned); nullptr goes back to the build's own.
    static void SetInstance(ConsentProvider* provider);

    virtual void RequestConsentInfoUpdate(const RequestParameters& parameters, Done done) = 0;
    virtual Status ConsentStatus() const = 0;
    virtual bool CanRequestAds() const = 0;
    virtual bool IsConsentFormAvailable() const = 0;
    virtual void LoadConsentForm(Loaded loaded) = 0;
    // Loads the form and shows it only when consent is required; `done` runs when it has been
    // dismissed, or at once when it was not needed.
    virtual void LoadAndShowConsentFormIfRequired(Done done) = 0;
    // The form in which the user reviews an earlier choice.
    virtual void ShowPrivacyOptionsForm(Done done) = 0;
};
