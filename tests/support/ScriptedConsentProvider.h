#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "screens/ConsentProvider.h"

// A consent service whose answers the test chooses. It answers every request at once, except
// that a form it shows stays on the screen until the test dismisses it, with or without a
// choice. Installed for its lifetime.
class ScriptedConsentProvider : public ConsentProvider {
public:
    ScriptedConsentProvider() { ConsentProvider::SetInstance(this); }
    ~ScriptedConsentProvider() override { ConsentProvider::SetInstance(nullptr); }

    // The user closes the form on the screen; `choice` is the status it leaves.
    void Dismiss(std::optional<Status> choice = std::nullopt) {
        if (choice) {
            status = *choice;
        }
        Done onDismissed = std::exchange(shownForm, nullptr);
        if (onDismissed) {
            onDismissed(std::nullopt);
        }
    }
    bool FormOnScreen() const { return bool(shownForm); }

    void RequestConsentInfoUpdate(const RequestParameters& parameters, Done done) override {
        ++updates;
        lastParameters = parameters;
        done(updateError);
    }
    Status ConsentStatus() const override { return status; }
    bool CanRequestAds() const override { return status == Status::Obtained; }
    bool IsConsentFormAvailable() const override { return formAvailable; }
    void LoadConsentForm(Loaded loaded) override {
        ++loads;
        if (loadError) {
            loaded(nullptr, loadError);
        } else {
            loaded(std::make_shared<ScriptedForm>(*this), std::nullopt);
        }
    }
    void LoadAndShowConsentFormIfRequired(Done done) override {
        if (status == Status::Required && formAvailable && !showIfRequiredError) {
            ScriptedForm(*this).Show(std::move(done));
        } else {
            done(showIfRequiredError);
        }
    }
    void ShowPrivacyOptionsForm(Done done) override {
        ++privacyOptionsShown;
        done(privacyOptionsError);
    }

    Status status = Status::Required;
    Error updateError;
    Error showIfRequiredError;
    bool formAvailable = true;
    Error loadError;
    Error privacyOptionsError;

    int updates = 0;
    int loads = 0;
    int formsShown = 0;
    int privacyOptionsShown = 0;
    RequestParameters lastParameters;

private:
    class ScriptedForm : public Form {
    public:
        explicit ScriptedForm(ScriptedConsentProvider& owner) : owner(owner) {}
        void Show(Done onDismissed) override {
            ++owner.formsShown;
            owner.shownForm = std::move(onDismissed);
        }

    private:
        ScriptedConsentProvider& owner;
    };

    Done shownForm;
};
