/*
 * Starts the app with a consent service played by the test and follows what the user sees. When
 * advertising is present, the start checks consent; if it is required, the agreement screen opens
 * with the service's form and waits, and a choice or an error leads on to the start screen. Later
 * the form can come back from a block on the About screen. The scripted provider is made before
 * the app starts, its fields set the service's answers, and its counters tell what was asked and
 * shown.
 */
#include "InformationScreenFixture.h"
#include "core/InterfaceStart.h"
#include "screens/AboutBlockController.h"
#include "screens/InterfaceAbout.h"
#include "screens/InterfaceAgreement.h"
#include "screens/UmpManager.h"
#include "text/TextProvider.h"

namespace {

using Status = ConsentProvider::Status;

class ConsentTest : public InformationScreenTest {
protected:
    // A start of the app; the initial redirects run on the frame after the start screen's.
    void StartApp(bool advertising) {
        Gdpr::SetAdvertisingComponentPresent(advertising);
        Run("Start");
        Frames(2);
    }
    UmpManager& Consent() { return *App().GetUmpManager(); }
    // The start screen may exist behind a cover; it counts as shown once that cover is hidden or
    // there is none.
    bool StartScreenShown() {
        InterfaceStart* start = Screen<InterfaceStart>();
        return start && !(start->Cover() && start->Cover()->property("visible").toBool());
    }
    AboutBlockController* ConsentBlock() {
        for (AboutBlockController* block : Screen<InterfaceAbout>()->Manager()->BlockControllers()) {
            // Blocks are told apart by their details text. The About screen has to be open first;
            // null means it has no consent block.
            if (block->Block().DetailsText == AboutBlock::DETAILS_GDPR) {
                return block;
            }
        }
        return nullptr;
    }
    void OpenAbout() {
        PelmoraApp::LoadAppScene("About");
        Frames(2);
        ASSERT_NE(Screen<InterfaceAbout>(), nullptr);
    }
};

// This build has no advertising: whatever the consent service would say, the start screen is
// not held up, the service is not even asked, and About says nothing about advertising.
TEST_F(ConsentTest, WithoutAdvertisingTheAgreementScreenIsNeverShown) {
    for (const bool scripted : {false, true}) {
        SCOPED_TRACE(scripted ? "a consent service that requires consent" : "the build's own");
        std::optional<ScriptedConsentProvider> provider;
        if (scripted) {
            provider.emplace();
        }
        StartApp(false);
        EXPECT_FALSE(Gdpr::EnsureGdprConsent());
        EXPECT_EQ(Active(), "Start");
        EXPECT_TRUE(StartScreenShown());
        // The scripted service was not asked, so its consent is not given; the build's own
        // provider counts as consent from the start.
        EXPECT_EQ(Consent().HasGivenConsent(), !scripted);
        if (provider) {
            EXPECT_EQ(provider->updates, 0);
        }
        OpenAbout();
        EXPECT_EQ(ConsentBlock(), nullptr);
        for (AboutBlockController* block : Screen<InterfaceAbout>()->Manager()->BlockControllers()) {
            EXPECT_NE(block->Text(), TextProvider::GetText("AboutAds"));
            EXPECT_NE(block->Text(), TextProvider::GetText("AboutPrivacyAds"));
        }
    }
}

TEST_F(ConsentTest, RequiredConsentIsAskedOnTheAgreementScreenThenTheAppGoesOn) {
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "debug" : "no debug");
        ScriptedConsentProvider provider;
        Gdpr::SetAdvertisingComponentPresent(true);
        Run("Start");
        // The start is written out here because the flag has to be set after the app exists and
        // before the frames on which the consent check runs.
        Consent().SetDebug(debug);
        Frames(3);
        ASSERT_EQ(Active(), "Agreement");
        EXPECT_EQ(provider.updates, 1);
        EXPECT_FALSE(provider.lastParameters.tagForUnderAgeOfConsent);
        EXPECT_EQ(provider.lastParameters.debugGeographyEea, debug);
        EXPECT_TRUE(provider.FormOnScreen());
        EXPECT_FALSE(Screen<InterfaceAgreement>()->SafeAreaPanelVisible());
        Frames(5);
        EXPECT_EQ(Active(), "Agreement");  // waits for the user

        provider.Dismiss(Status::Obtained);
        Frames(1);
        ASSERT_EQ(Active(), "Start");
        EXPECT_TRUE(StartScreenShown());
        EXPECT_TRUE(Consent().HasGivenConsent());
        const QString log = App().GetLogContents();
        EXPECT_EQ(log.contains("OnConsentInfoUpdated. Gathered: 3"), debug);
        EXPECT_EQ(log.contains("UMP: "), debug);

        // With consent given, the next start goes straight to the start screen.
        StartApp(true);
        EXPECT_EQ(Active(), "Start");
        EXPECT_TRUE(StartScreenShown());
        EXPECT_EQ(provider.updates, 1);
        // Drops the fixture's services while this round's provider still exists; the provider is
        // destroyed when the round closes.
        services.reset();
    }
}

// No network, or any error of the service: the app goes on without consent, and asks again
// at its next start.
TEST_F(ConsentTest, AnErrorGoesOnToTheStartScreenAndTheNextStartAsksAgain) {
    const struct {
        const char* name;
        // A pointer to member picks which error field to fill, so one body serves a failure of the
        // update and one of the step that would show the form.
        ConsentProvider::Error ScriptedConsentProvider::*error;
    } cases[] = {{"update error", &ScriptedConsentProvider::updateError},
                 {"form error", &ScriptedConsentProvider::showIfRequiredError}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedConsentProvider provider;
        provider.*c.error = QStringLiteral("No network");
        StartApp(true);
        // One frame more than a start without a detour, for the way back from the agreement
        // screen.
        Frames(1);
        ASSERT_EQ(Active(), "Start");
        EXPECT_TRUE(StartScreenShown());
        EXPECT_EQ(provider.formsShown, 0);
        EXPECT_FALSE(Consent().HasGivenConsent());

        // The check runs again on the way, and ends the same way.
        StartApp(true);
        // Two, where a start after given consent stays at one: a failed check is not remembered as
        // an answer.
        EXPECT_EQ(provider.updates, 2);
        Frames(1);
        EXPECT_EQ(Active(), "Start");
        services.reset();
    }
}

TEST_F(ConsentTest, WithConsentObtainedTheAboutBlockShowsTheFormOnce) {
    ScriptedConsentProvider provider;
    provider.status = Status::Obtained;
    StartApp(true);
    ASSERT_EQ(Active(), "Start");
    OpenAbout();
    AboutBlockController* block = ConsentBlock();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->Text(), TextProvider::GetText("AboutInfoGdprConsent"));  // no details link
    block->OnClick();
    EXPECT_EQ(provider.formsShown, 1);
    EXPECT_TRUE(provider.FormOnScreen());
    // The flag that lets the form show despite obtained consent is already back to false while the
    // form is up, and closing it below does not bring up another.
    EXPECT_FALSE(Consent().ShowConsentFormEvenIfObtained);
    EXPECT_FALSE(Screen<InterfaceAbout>()->Manager()->IsShowingDetailsOverlay());
    provider.Dismiss();
    EXPECT_EQ(provider.formsShown, 1);
    EXPECT_FALSE(provider.FormOnScreen());
    EXPECT_EQ(Active(), "About");
}

TEST_F(ConsentTest, WhileConsentIsRequiredDismissingBringsTheFormBackAtOnce) {
    ScriptedConsentProvider provider;
    provider.status = Status::Obtained;  // the start is not held up
    StartApp(true);
    provider.status = Status::Required;
    Consent().ShowConsentForm();
    EXPECT_EQ(provider.formsShown, 1);
    // No frame runs in between: handling the dismissal finds the status still required and shows
    // the second form. The dismissal with Obtained, further down, ends this.
    provider.Dismiss();  // without choosing
    EXPECT_EQ(provider.formsShown, 2);
    EXPECT_TRUE(provider.FormOnScreen());
    provider.Dismiss(Status::Obtained);
    EXPECT_EQ(provider.formsShown, 2);
    EXPECT_FALSE(provider.FormOnScreen());
}

// A form that cannot come up, asked for from About: nothing shows and nothing is said.
TEST_F(ConsentTest, AFormThatDoesNotLoadOnRequestDoesNothing) {
    for (const bool available : {false, true}) {
        SCOPED_TRACE(available ? "load error" : "no form available");
        ScriptedConsentProvider provider;
        provider.status = Status::Obtained;
        provider.formAvailable = available;
        provider.loadError = QStringLiteral("Form unavailable");
        StartApp(true);
        OpenAbout();
        ASSERT_NE(ConsentBlock(), nullptr);
        ConsentBlock()->OnClick();
        // Without an available form no load is tried at all; with one, the load runs once and
        // fails with the error. Both end the same for the user.
        EXPECT_EQ(provider.loads, available ? 1 : 0);
        EXPECT_EQ(provider.formsShown, 0);
        EXPECT_FALSE(Toast().IsVisible());
        EXPECT_FALSE(Screen<InterfaceAbout>()->Manager()->IsShowingDetailsOverlay());
        EXPECT_EQ(Active(), "About");
        services.reset();
    }
}

TEST_F(ConsentTest, APrivacyOptionsErrorShowsInAShortToast) {
    ScriptedConsentProvider provider;
    provider.status = Status::Obtained;
    StartApp(true);
    Gdpr::ResetConsent();
    EXPECT_EQ(provider.privacyOptionsShown, 1);
    EXPECT_FALSE(Toast().IsVisible());

    // The first call raised no toast, so the one after the second call comes from this error.
    provider.privacyOptionsError = QStringLiteral("The privacy options could not be shown");
    Gdpr::ResetConsent();
    EXPECT_EQ(provider.privacyOptionsShown, 2);
    EXPECT_TRUE(ShowsShortToast("The privacy options could not be shown"));
}

// The dialog's panels: its links open their pages, and back only moves between panels.
TEST_F(ConsentTest, TheAgreementPanelsNavigateAndLink) {
    ScriptedConsentProvider provider;
    // The provider's default status requires consent, so this start stops on the agreement screen.
    StartApp(true);
    InterfaceAgreement* agreement = Screen<InterfaceAgreement>();
    ASSERT_NE(agreement, nullptr);
    using Panel = InterfaceAgreement::Panel;
    EXPECT_EQ(agreement->ShownPanel(), Panel::ChooseAds);
    EXPECT_TRUE(agreement->PersonalizedOffered());
    Back();
    EXPECT_EQ(Active(), "Agreement");
    EXPECT_EQ(agreement->ShownPanel(), Panel::ChooseAds);

    agreement->ClickPartners();
    EXPECT_EQ(agreement->ShownPanel(), Panel::Partners);
    agreement->ClickAdProviders();
    agreement->ClickPrivacyPolicy();
    // The two link clicks left the panel as it was. From Partners, back returns to the first
    // panel, whereas on the first panel itself it did nothing and did not leave the screen.
    Back();
    EXPECT_EQ(agreement->ShownPanel(), Panel::ChooseAds);
    agreement->ClickNonPersonalized();
    EXPECT_EQ(agreement->ShownPanel(), Panel::NonPersonalized);
    agreement->ClickPrivacyPolicy();
    agreement->ClickPanelBack();
    EXPECT_EQ(agreement->ShownPanel(), Panel::ChooseAds);
    // In the order of the clicks. The privacy policy comes twice, once from the partners panel and
    // once from the non-personalized one.
    EXPECT_EQ(Opened(), (QStringList{"https://www.pelmora.es/adproviders",
                                     "https://www.pelmora.es/app/drumvolta#privacy",
                                     "https://www.pelmora.es/app/drumvolta#privacy"}));
    EXPECT_EQ(Active(), "Agreement");
    // Moving between panels is no choice, so the form is still up and the app still waits.
    EXPECT_TRUE(provider.FormOnScreen());
}

}  // namespace
