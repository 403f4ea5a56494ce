/*
 * Checks the text lookup from id to screen: the right text for the app's current language, tables
 * that are complete and keep their placeholders, and an About screen that credits what the build
 * ships. Most tests share a fixture that starts a headless app over a temporary folder. The
 * language lives in that app and the lookup is static, so a test sets the language first and then
 * reads its texts. The id lists near the top say what the tables should hold. Licence and link
 * formatting need no app and stand in plain tests.
 */
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <memory>

#include "HeadlessApp.h"
#include "TempDataDir.h"
#include "core/DrumvoltaApp.h"
#include "platform/Fonts.h"
#include "screens/Gdpr.h"
#include "text/AppTextProvider.h"
#include "text/PelmoraLanguageTools.h"
#include "text/TextProvider.h"
#include "text/TextTable.h"
#include "tools/PelmoraTools.h"

namespace {

using L = PelmoraLanguage;

// EveryIdHasItsTextsInTheTables repeats these ten as codes, so a language added here has to be
// added there too. Korean and Bengali stay out because the app table may hold no texts in them;
// other tests use the two to show what happens when a language is only partly covered.
const QList<L> kOfferedLanguages = {L::English,  L::Spanish, L::French, L::Italian, L::Portuguese,
                                    L::Japanese, L::German,  L::Polish, L::Russian, L::Catalan};

// Membership here decides which table an id is checked against: ids in this list belong to the
// common table, the rest to the app table. Ids of the common table that are missing from this list
// are not reported, unlike those of the app table.
const QStringList kCommonIds = {"AboutAds",
                                "AboutConflict",
                                "AboutContentNativeSharePlugin",
                                "AboutContentOpenSans",
                                "AboutContentRoboto",
                                "AboutContentSarabun",
                                "AboutCopyright",
                                "AboutGpgs",
                                "AboutGpgsActualUrl",
                                "AboutHelpUs",
                                "AboutInfoGdprConsent",
                                "AboutPrivacy",
                                "AboutPrivacyAds",
                                "AboutPrivacyAdsActualUrl",
                                "AboutThisAppUses",
                                "AboutTitle",
                                "AboutViewDetails",
                                "AboutWarranty",
                                "AdProviderName",
                                "AgreementAccept",
                                "AgreementAcceptNonPersonalized",
                                "AgreementAcceptPersonalized",
                                "AgreementReject",
                                "AppDescDrumvolta",
                                "AppEmail",
                                "AppFeedbackSubject",
                                "AppNameDrumvolta",
                                "ColorStock",
                                "ColorUser",
                                "ConsentPanelAcceptNonPersonalized",
                                "ConsentPanelAcceptPersonalized",
                                "ConsentPanelCanChangeChoice",
                                "ConsentPanelCanTailorAds",
                                "ConsentPanelDiscoverPartners",
                                "ConsentPanelNonPersonalizedAccept",
                                "ConsentPanelNonPersonalizedBack",
                                "ConsentPanelNonPersonalizedDataUsage",
                                "ConsentPanelNonPersonalizedUniqueIdentifier",
                                "ConsentPanelPartnersBack",
                                "ConsentPanelPartnersCanChange",
                                "ConsentPanelPartnersCheckAdproviderList",
                                "ConsentPanelPartnersDataUsage",
                                "ConsentPanelWeCare",
                                "CopyLogToClipboard",
                                "ErrorBadFormat",
                                "FeedbackContact",
                                "FeedbackContactDesc",
                                "FeedbackRate",
                                "FeedbackRateDesc",
                                "IosToastTitle",
                                "LogCopiedToClipboard",
                                "No",
                                "SettingsLanguage",
                                "SettingsTitle",
                                "Share",
                                "SoundStock",
                                "SoundUser",
                                "SoundUserAdd",
                                "StoreName",
                                "Yes"};

// An id found in the app table must be in this list or in the next one, so a new text has to be
// entered in one of them. Ids listed here are also read through the lookup in several languages,
// while those in the next list are checked in the table alone.
const QStringList kAppIds = {"AboutThanks",
                             "AddCageTitle",
                             "AddCustomCage",
                             "AddImportedCage",
                             "AddListCage",
                             "AddNumbersCage",
                             "AddStockCage",
                             "AdvancedSettingsCageColor",
                             "AdvancedSettingsTitle",
                             "AppName",
                             "CageListDeleteCancel",
                             "CageListTitle",
                             "CageOptionDuplicate",
                             "CageOptionEdit",
                             "CageOptionSpin",
                             "ChoicesDescription",
                             "ChoicesName",
                             "ChoicesNamePlaceholder",
                             "ChoicesPlaceholder",
                             "ChoicesTitle",
                             "DeleteCageConfirmMessage",
                             "DeleteCageConfirmNo",
                             "DeleteCageConfirmYes",
                             "EditBallChangeColor",
                             "EditBallPreview",
                             "EditBallText",
                             "EditBallTextPlaceholder",
                             "EditBallTitle",
                             "EditCageConfirmMessage",
                             "EditCageConfirmNo",
                             "EditCageConfirmYes",
                             "ErrorLoadingImage",
                             "ErrorReadingImage",
                             "Export",
                             "FastChoiceListTitle",
                             "FastChoiceNumberFrom",
                             "FastChoiceNumberTo",
                             "FastChoicesPlaceholder",
                             "ImportErrorBadFormat",
                             "ImportErrorNoFile",
                             "ImportTitle",
                             "ImportTitleResultError",
                             "ImportTitleResultOk",
                             "ImportTitleResultWarning",
                             "ImportWarningTooManyOptions",
                             "Numbers",
                             "PaletteTitle",
                             "PickImage",
                             "PictureDescriptionMove",
                             "PictureDescriptionSlider",
                             "PictureDescriptionZoom",
                             "PictureTitle",
                             "QuickCageTitle",
                             "RemoveImage",
                             "SettingsBackground",
                             "SettingsPaletteTitle",
                             "SettingsSpinAnimation",
                             "SettingsSpinAnimationFast",
                             "SettingsSpinAnimationRegular",
                             "SettingsStartup",
                             "ShareApp",
                             "Sound",
                             "SoundTitle",
                             "SpinResultListTitle",
                             "SpinTouchToStop",
                             "StartDescription",
                             "StartTitle",
                             "TemplateImportWarningBadImage",
                             "TemplateImportWarningSoundNotAvailable",
                             "TextColorTitle",
                             "TouchToEdit"};

// Ids whose text the code makes rather than reads as it stands in a table.
// The app's own additions: a shake hint for computers without a sensor, the notice of a data
// folder in use, the cage file's size and text limits, the picture framing's save error and
// desktop zoom hint, what the app tells about its store (damaged, read-only, full, or not to
// be opened at all), the credit of the title font, the desktop's share panel, the results
// export, and texts the views showed besides the tables (OK and the delete entry).
const QStringList kDesktopAppIds = {"SpinShakeHintDesktop",
                                    "FolderInUseTitle",
                                    "FolderInUseMessage",
                                    "FolderInUseFolder",
                                    "FolderInUseClose",
                                    "ExportErrorTooLarge",
                                    "ImportErrorTooLarge",
                                    "TemplateImportWarningBallTextCut",
                                    "TemplateImportWarningCopiesSet",
                                    "TemplateImportWarningNameCut",
                                    "TemplateImportWarningSoundNameCut",
                                    "ErrorSavingImage",
                                    "ErrorSavingSound",
                                    "PickerFilterAllFiles",
                                    "PickerFilterCageFiles",
                                    "PickerFilterPictures",
                                    "PickerFilterSounds",
                                    "PictureDescriptionZoomDesktop",
                                    "SettingsVoice",
                                    "SpinAllBallsDrawn",
                                    "SpinBallsDrawn",
                                    "SpinBallsLeft",
                                    "SpinRefill",
                                    "SpinKeyBack",
                                    "SpinKeyHelp",
                                    "SpinKeyHistory",
                                    "SpinKeyShake",
                                    "SpinKeySpaceEnter",
                                    "SpinKeyStartStop",
                                    "SpinKeysTitle",
                                    "SpinKeyPresenter",
                                    "SpinKeyRefill",
                                    "SpinNewGame",
                                    "SpinPresenterLeave",
                                    "SpinPresenterView",
                                    "AccessibleBack",
                                    "AccessibleDelete",
                                    "AccessibleFeedback",
                                    "AccessibleMenu",
                                    "AccessiblePlay",
                                    "StoreChangeNotKeptNoSpace",
                                    "StoreChangeNotKeptOther",
                                    "StoreChangeNotKeptReadOnly",
                                    "StoreErrorDamaged",
                                    "StoreErrorFolderInTheWay",
                                    "StoreErrorNoSpace",
                                    "StoreErrorOther",
                                    "StoreErrorReadOnly",
                                    "StoreErrorTitle",
                                    "StoreNoSpaceNotice",
                                    "StoreReadOnlyNotice",
                                    "StoreRecovered",
                                    "StoreRecoveredNone",
                                    "AboutContentLuckiestGuy",
                                    "CageOptionDelete",
                                    "Ok",
                                    "SharePanelClose",
                                    "SharePanelCopied",
                                    "SharePanelCopy",
                                    "SharePanelCopyPictureFailed",
                                    "SharePanelFileGone",
                                    "SharePanelOpenFolder",
                                    "SharePanelSave",
                                    "SharePanelSaveCopy",
                                    "SharePanelSaveCopyTitle",
                                    "SharePanelSaveDialogUnavailable",
                                    "SharePanelSaveFailed",
                                    "SharePanelSavedAs",
                                    "SharePanelTitleFile",
                                    "SharePanelTitleFiles",
                                    "SharePanelTitlePicture",
                                    "SpinExportFailed",
                                    "SpinExportResults",
                                    "SpinExportText"};

// An id in this list must be absent from its table, and an id of the two lists above that is
// missing here must be present in its own. DeleteCageConfirmYes, for one, takes its text from
// "Yes". When such an id gets a table entry of its own, it has to leave this list.
const QStringList kCodeOnlyIds = {"StoreName",
                                  "AdProviderName",
                                  "AppEmail",
                                  "AboutPrivacyAds",
                                  "AboutPrivacyAdsActualUrl",
                                  "AboutGpgsActualUrl",
                                  "ColorStock",
                                  "ColorUser",
                                  "AppName",
                                  "DeleteCageConfirmYes",
                                  "EditCageConfirmYes",
                                  "DeleteCageConfirmNo",
                                  "EditCageConfirmNo",
                                  "SettingsPaletteTitle"};

// The app with two additions the tests can steer: a switch for the debug log, and one id that only
// this class answers. Getting "from the app" for that id shows that the lookup asks the app
// object; other ids go on to the base class as usual.
class TestApp : public DrumvoltaApp {
public:
    // AboutBlocksComeInTheirOrder flips this between two calls to see the copy-log block appear.
    bool debugLog = false;
    bool IsDebugLogEnabled() const override { return debugLog; }
    QString GetAppText(const QString& id) const override {
        return id == "OnlyInThisApp" ? QStringLiteral("from the app")
                                     : DrumvoltaApp::GetAppText(id);
    }
};

// GoogleTest makes a new fixture for each test, so a language set in one test is set on that
// test's own app and data folder and does not carry over to the next.
class TextProviderTest : public ::testing::Test {
protected:
    TextProviderTest() {
        HeadlessApp::Options options;
        // The tests need the app object and its texts but no screens, so no first scene is named
        // and none are registered.
        options.firstScene.clear();
        options.dataFolder = data.Path();
        options.registerScenes = false;
        // App() casts down to TestApp without a check, which is valid only because this factory
        // makes one. Changing the type here means changing the cast too.
        options.makeApp = [] { return std::unique_ptr<DrumvoltaApp>(new TestApp()); };
        services = std::make_unique<HeadlessApp>(options);
    }

    TestApp& App() { return static_cast<TestApp&>(services->App()); }
    // The language stays set after the call. A plain GetText that follows reads in the language of
    // the last TextIn, and a test that compares two languages has to fetch one text before asking
    // for the other.
    QString TextIn(L language, const QString& id) {
        App().SetLanguage(language);
        return TextProvider::GetText(id);
    }

    // Declared before the services so that it is destroyed after them: members go in reverse
    // order, and the app may still use its folder while it shuts down.
    TempDataDir data;
    std::unique_ptr<HeadlessApp> services;
};

// Collects the markers as a set, so their order and repetition do not count: "{1} of {0}, {0}"
// gives {0} and {1}. Only numbers, {link} and {/link} are taken as markers; other text in braces
// is passed over.
QSet<QString> Placeholders(const QString& text) {
    static const QRegularExpression token(QStringLiteral(R"(\{(\d+|link|/link)\})"));
    QSet<QString> found;
    for (const auto& match : token.globalMatch(text)) {
        found.insert(match.captured(0));
    }
    return found;
}

TEST_F(TextProviderTest, LooksUpTheCurrentLanguageWithEnglishForTheRest) {
    // A null `expected` asks for the same text as in English, whereas an empty string asks for no
    // text at all. The rows cover a translated id, a fallback from either table, unknown and
    // wrongly cased ids, and one answered by the app object.
    struct Case {
        L language;
        const char* id;
        const char* expected;
    } cases[] = {
        {L::English, "Yes", "Yes"},
        {L::Spanish, "Yes", "Sí"},
        {L::Catalan, "CageOptionSpin", "Gira"},
        {L::Korean, "SoundUserAdd", "새 소리 추가 (mp3, wav, ogg)"},
        {L::Korean, "SoundTitle", "Sound for the result"},  // the app table has no Korean
        {L::Korean, "AboutAds", nullptr},                   // common id without Korean
        {L::Bengali, "SoundUserAdd", "নতুন শব্দ যোগ করুন"},    // the only one without formats
        {L::English, "", ""},
        {L::English, "NoSuchText", ""},
        {L::English, "yes", ""},  // ids are exact
        {L::Spanish, "ErrorReadingFile", ""},
        {L::English, "OnlyInThisApp", "from the app"},  // asked of the app controller
    };
    for (const Case& c : cases) {
        // The English text is fetched in a statement of its own because TextIn switches the app's
        // language. The check below then switches to the language of the row before it reads.
        const QString expected =
            c.expected ? QString::fromUtf8(c.expected) : TextIn(L::English, c.id);
        EXPECT_EQ(TextIn(c.language, c.id), expected)
            << c.id << " in " << qPrintable(PelmoraLanguageTools::GetLanguageName(c.language));
    }
}

TEST_F(TextProviderTest, LatvianAndUnknownReadEveryTextInEnglish) {
    // Here the fallback must hold for each id of both lists, those composed in code included. An
    // id that is empty in English, such as AboutThanks, has to be empty in the other two as well.
    for (const QString& id : kCommonIds + kAppIds) {
        const QString english = TextIn(L::English, id);
        EXPECT_EQ(TextIn(L::Latvian, id), english) << qPrintable(id);
        EXPECT_EQ(TextIn(L::Unknown, id), english) << qPrintable(id);
    }
}

TEST_F(TextProviderTest, TheQuotedEnglishTextsStandAsQuoted) {
    // The wording is pinned literally, so a change to one of these English texts has to be made
    // here too. Rows that use the TextProvider constants follow a change of address by themselves.
    // The two Template rows keep their {0} because the lookup returns them unfilled.
    const QList<QPair<QString, QString>> quoted = {
        {"Yes", "Yes"},
        {"No", "No"},
        {"Share", "Share"},
        {"ErrorBadFormat", "Invalid format"},
        {"ImportErrorBadFormat", "File format is not correct."},
        {"ImportErrorNoFile", "File could not be read."},
        {"ImportWarningTooManyOptions", "Too many options"},
        {"TemplateImportWarningBadImage", "Image for option #{0} could not be loaded."},
        {"TemplateImportWarningSoundNotAvailable", "Sound {0} is not available."},
        {"ImportTitleResultOk", "The cage was imported successfully"},
        {"ImportTitleResultWarning", "The cage was imported with issues"},
        {"ImportTitleResultError", "The cage could not be imported"},
        {"DeleteCageConfirmMessage", "You will lose this cage.\nAre you sure?"},
        {"EditCageConfirmMessage",
         "If you continue, you will lose your unsaved changes.\nAre you sure?"},
        {"ErrorLoadingImage", "Couldn't load the image"},
        {"ErrorReadingImage", "Couldn't read the image"},
        {"SpinTouchToStop", "Touch to stop.\nShake the device to shake the cage"},
        {"SoundTitle", "Sound for the result"},
        {"ShareApp", "Look at what I got from Drumvolta: "},
        {"LogCopiedToClipboard", "The debug information has been copied to the clipboard"},
        {"IosToastTitle", "Information"},
        {"SoundStock", "Standard"},
        {"SoundUser", "User"},
        {"ColorStock", "Standard"},
        {"ColorUser", "User"},
        {"SoundUserAdd", "Add new sound (mp3, wav, ogg)"},
        {"AdProviderName", "AdMob"},
        {"StoreName", "Google Play"},
        {"AppName", "Drumvolta"},
        {"AppFeedbackSubject", "About Drumvolta"},
        {"FeedbackRateDesc",
         "Would you like to rate the app in Google Play? It helps us improve the app and reach "
         "more people."},
        {"AboutHelpUs", "Found a bug? Please help us fix it at\n" + TextProvider::APP_EMAIL},
        {"CopyLogToClipboard",
         "Touch <color=aqua>here</color> to copy debug information to the clipboard. If you "
         "want, you can send us this information to help if you have a problem with the app"},
        {"AboutPrivacyAds",
         "AdMob: <color=aqua>" + TextProvider::URL_PRIVACY_AD_PROVIDERS + "</color>"},
        {"StartDescription",
         "Make your own raffles, challenges, custom bingos, contests...\n\nYou can add up to 500 "
         "balls with the texts and colors that you want. Start now!"},
        {"ChoicesDescription", "500 maximum"},
        {"DeleteCageConfirmYes", "Yes"},
        {"EditCageConfirmYes", "Yes"},
        {"DeleteCageConfirmNo", "No"},
        {"EditCageConfirmNo", "Cancel"},
        {"CageListDeleteCancel", "Cancel"},
        {"SettingsBackground", "Background color"},
        {"SettingsPaletteTitle", "Background color"},
        {"SettingsSpinAnimation", "Animation speed"},
        {"SettingsSpinAnimationRegular", "Normal"},
        {"SettingsSpinAnimationFast", "Fast"},
        {"SettingsStartup", "Start screen"},
        {"PaletteTitle", "Ball color:"},
        {"TextColorTitle", "Text color"},
        {"AdvancedSettingsCageColor", "Cage color"},
        {"PickImage", "Pick image from gallery"},
        {"RemoveImage", "Remove image"},
        {"PictureTitle", "Image position:"},
        {"PictureDescriptionMove", "Drag with your finger to move the image"},
        {"PictureDescriptionZoom", "Use two fingers to zoom in / out"},
        {"AboutThisAppUses", "This app uses:"},
        {"AboutContentOpenSans", "· Open Sans font"},
        {"TouchToEdit", "Touch to edit"},
        {"Numbers", "Numbers"},
        {"AboutThanks", ""},
    };
    for (const auto& [id, english] : quoted) {
        EXPECT_EQ(TextIn(L::English, id), english) << qPrintable(id);
    }
}

TEST_F(TextProviderTest, ComposedTextsFollowTheirPartsInEveryLanguage) {
    // Checks how texts relate to each other instead of their wording, so translations can be
    // edited freely. Korean is added as a language that has common texts but no app texts: its
    // composed texts can mix Korean parts with English ones, and the relations must still hold.
    for (const L language : kOfferedLanguages + QList<L>{L::Korean}) {
        App().SetLanguage(language);
        const auto text = [](const char* id) { return TextProvider::GetText(id); };
        // The "en" fallback only serves to label the English round, as English has no stored code.
        SCOPED_TRACE(qPrintable(PelmoraLanguageTools::LanguageToString(language, "en")));
        EXPECT_EQ(text("DeleteCageConfirmYes"), text("Yes"));
        EXPECT_EQ(text("EditCageConfirmYes"), text("Yes"));
        EXPECT_EQ(text("DeleteCageConfirmNo"), text("No"));
        EXPECT_EQ(text("EditCageConfirmNo"), text("CageListDeleteCancel"));
        EXPECT_EQ(text("SettingsPaletteTitle"), text("SettingsBackground"));
        EXPECT_EQ(text("ColorStock"), text("SoundStock"));
        EXPECT_EQ(text("ColorUser"), text("SoundUser"));
        EXPECT_EQ(text("AppName"), "Drumvolta");
        // Bengali could not join this loop: its text for this id has no list of formats, as the
        // lookup test above shows.
        EXPECT_TRUE(text("SoundUserAdd").endsWith(" (mp3, wav, ogg)"));
        EXPECT_TRUE(text("ChoicesDescription").contains("500"));
        EXPECT_TRUE(text("StartDescription").contains("500"));
        EXPECT_TRUE(text("AppFeedbackSubject").contains("Drumvolta"));
        EXPECT_TRUE(text("FeedbackRateDesc").contains("Google Play"));
        EXPECT_TRUE(text("AboutHelpUs").endsWith("\n" + TextProvider::APP_EMAIL));
        // One opening colour tag means that the link markers of the text were replaced exactly
        // once.
        EXPECT_EQ(text("CopyLogToClipboard").count("<color=aqua>"), 1);
        for (const QString& id : kCommonIds + kAppIds) {
            // Every value has been put in place, markers included; the import warnings are
            // formats that their caller fills.
            if (!id.startsWith("Template")) {
                EXPECT_TRUE(Placeholders(TextProvider::GetText(id)).isEmpty()) << qPrintable(id);
            }
        }
    }
}

TEST_F(TextProviderTest, JapaneseFeedbackTextsAreBrokenIntoShortLines) {
    App().SetLanguage(L::Japanese);
    // RawText gives the table's text before the lookup works on it, so the test can take the same
    // steps itself. The store name goes in before the text is broken into lines; the other way
    // round, the breaks would be measured with the short "{0}" in place of "Google Play".
    const TextTable& common = TextProvider::CommonTable();
    const QString rate = common.RawText("FeedbackRateDesc", "ja").replace("{0}", "Google Play");
    EXPECT_EQ(TextProvider::GetText("FeedbackRateDesc"),
              PelmoraTools::FormatChineseOrJapaneseText(rate, 15));
    EXPECT_EQ(
        TextProvider::GetText("FeedbackContactDesc"),
        PelmoraTools::FormatChineseOrJapaneseText(common.RawText("FeedbackContactDesc", "ja"), 15));
    // The comparisons above would also hold if the formatter returned its input unchanged. Asking
    // for a line break shows that it really breaks this text.
    EXPECT_TRUE(TextProvider::GetText("FeedbackContactDesc").contains('\n'));
    // Other languages keep their texts as written.
    App().SetLanguage(L::German);
    EXPECT_FALSE(TextProvider::GetText("FeedbackContactDesc").contains('\n'));
}

TEST_F(TextProviderTest, EveryIdHasItsTextsInTheTables) {
    const TextTable& common = TextProvider::CommonTable();
    const TextTable& app = AppTextProvider::Table();
    // With an empty table the loops over its ids would run zero times and report nothing, so the
    // test stops here instead.
    ASSERT_FALSE(common.IsEmpty());
    ASSERT_FALSE(app.IsEmpty());
    for (const QString& id : kCommonIds + kAppIds) {
        // AboutThanks has no English text, because it is filled only for the languages whose
        // translators are thanked.
        if (id != "AboutThanks") {
            EXPECT_FALSE(TextIn(L::English, id).isEmpty()) << qPrintable(id);
        }
        const TextTable& table = kCommonIds.contains(id) ? common : app;
        // Comparing two booleans makes this fail both ways: when "Yes" is missing from the common
        // table, and when "StoreName", which the code provides, turns up in it.
        EXPECT_EQ(table.Contains(id), !kCodeOnlyIds.contains(id)) << qPrintable(id);
    }
    const QStringList offeredCodes = {"en", "es", "fr", "it", "pt", "ja", "de", "pl", "ru", "ca"};
    for (const QString& id : common.Ids()) {
        EXPECT_TRUE(common.HasLanguage(id, "en")) << qPrintable(id);
    }
    for (const QString& id : app.Ids()) {
        // Catches a misspelt or forgotten id: the table is read back and each id in it must be
        // known to one of the two lists.
        EXPECT_TRUE(kAppIds.contains(id) || kDesktopAppIds.contains(id)) << qPrintable(id);
        // The app table is held to the ten offered languages. The common table has no such limit
        // and does carry others, Korean among them.
        for (const QString& code : app.LanguageCodes(id)) {
            EXPECT_TRUE(offeredCodes.contains(code)) << qPrintable(id) << " " << qPrintable(code);
        }
        if (id == "AboutThanks") {
            continue;
        }
        for (const QString& code : offeredCodes) {
            // Reads the table directly because the lookup would hide a gap by giving the English
            // text. A missing Polish entry would look filled through GetText but fails here.
            EXPECT_FALSE(app.RawText(id, code).isEmpty())
                << qPrintable(id) << " " << qPrintable(code);
        }
    }
    for (const QString& id : common.Ids()) {
        if (id == "AppNameDrumvolta") {
            continue;  // a name, the same everywhere
        }
        for (const QString& code : offeredCodes) {
            EXPECT_FALSE(common.RawText(id, code).isEmpty())
                << qPrintable(id) << " " << qPrintable(code);
        }
    }
}

TEST_F(TextProviderTest, TheTranslatorsAreThankedInCatalanAndPolishOnly) {
    for (const L language : kOfferedLanguages) {
        // One comparison covers both sides: Catalan and Polish must have a text and the other
        // eight must have none. This also depends on English staying empty, since an English text
        // would show through in each language that lacks one.
        const bool thanked = language == L::Catalan || language == L::Polish;
        EXPECT_EQ(!TextIn(language, "AboutThanks").isEmpty(), thanked)
            << qPrintable(PelmoraLanguageTools::GetLanguageName(language));
    }
}

TEST_F(TextProviderTest, TranslationsKeepPlaceholdersAndLineBreaks) {
    // Works on the raw tables, where the markers are still in place; through the lookup many of
    // them would already be replaced by their values.
    for (const TextTable* table : {&TextProvider::CommonTable(), &AppTextProvider::Table()}) {
        for (const QString& id : table->Ids()) {
            const QString english = table->RawText(id, "en");
            for (const QString& code : table->LanguageCodes(id)) {
                const QString text = table->RawText(id, code);
                // Empty entries are passed over here, because whether a text may be missing is the
                // business of EveryIdHasItsTextsInTheTables.
                if (text.isEmpty()) {
                    continue;
                }
                SCOPED_TRACE(qPrintable(id + " " + code));
                // Asks that the translation has at least the markers of the English text, in
                // whatever order. If English has {link} and {/link}, a translation that lost
                // {/link} fails, since its link would have no end.
                EXPECT_TRUE(Placeholders(text).contains(Placeholders(english)));
                EXPECT_EQ(text.count('\n'), english.count('\n'));
                // An entry made of blanks alone is not empty, so it gets past the skip above and
                // is caught here.
                EXPECT_EQ(text.trimmed().isEmpty(), false);
            }
        }
    }
}

TEST_F(TextProviderTest, AComponentFollowsItsIdAndTheAppLanguage) {
    App().SetLanguage(L::English);
    QObject widget;
    // A value that no lookup gives, so that the check for "Share" below proves the widget was
    // written to.
    widget.setProperty("text", "stale");
    TextProvider provider;
    // Attached before the id is set so that it sees both changes: from nothing to "Share", then
    // from "Share" to "Teilen". That makes the 2 expected below, which also means that attaching
    // the widget is not counted as a change of text.
    QSignalSpy changes(&provider, &TextProvider::textChanged);
    // Goes through the Qt property by name, the way QML sets it; `bare` below uses the C++ setter,
    // so both ways in are covered.
    provider.setProperty("idText", "Share");
    provider.SetTextComponent(&widget);
    EXPECT_EQ(provider.Text(), "Share");
    EXPECT_EQ(widget.property("text").toString(), "Share");

    App().SetLanguage(L::German);  // no call needed: the component follows the app
    EXPECT_EQ(provider.Text(), "Teilen");
    EXPECT_EQ(widget.property("text").toString(), "Teilen");
    EXPECT_EQ(changes.count(), 2);

    // Asked again through the scene's reload, with nothing changed, it stays quiet.
    PelmoraLanguageTools::ReloadSceneTexts({&provider});
    // The count stays at 2 because the signal stands for a new text, not for a new lookup.
    // Bindings on the text therefore do not run again on each reload.
    EXPECT_EQ(changes.count(), 2);

    // Without a text widget it still looks its text up, and shows it nowhere.
    TextProvider bare;
    bare.SetIdText("Yes");
    App().SetLanguage(L::Polish);
    EXPECT_EQ(bare.Text(), "Tak");
    // With no id set, a reload must cope and leave the text empty.
    TextProvider empty;
    PelmoraLanguageTools::ReloadSceneTexts({&empty});
    EXPECT_EQ(empty.Text(), "");
}

TEST_F(TextProviderTest, ScreensCanLayOutTextsByIdInQml) {
    App().SetLanguage(L::French);
    QQmlEngine engine;
    // The QML module is compiled into the resources under this path; without it the import in the
    // source below would not be found.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import Drumvolta\nTextProvider { idText: \"Share\" }", QUrl());
    // create() hands the object to the caller, hence the unique_ptr. It is declared after the
    // engine so that it is destroyed before it.
    std::unique_ptr<QObject> provider(component.create());
    // Stops the test before the null pointer is used, and prints the QML errors that explain why
    // nothing was made.
    ASSERT_TRUE(provider) << qPrintable(component.errorString());
    EXPECT_EQ(provider->property("text").toString(), "Partager");
}

// The components the build ships, in the order the About screen credits them, each with what
// its details must hold: its title first, its copyright holder and its licence text.
struct ShippedComponent {
    // The id of the credit line, looked up in the current language; the tests find a component's
    // block by this line.
    const char* idText;
    const char* fontFamily;  // empty for the libraries, which the build always has
    // The first line of the details, with a blank line after it. It can differ from the font
    // family: "IPA P Gothic (IPAPGothic)" belongs to the family "IPAPGothic".
    const char* title;
    // Pieces that must occur somewhere in the details. Where both the heading and the closing
    // words of a licence are listed, a text that was cut short fails. A line break inside a piece
    // has to be in the details at that very place.
    QStringList mustHold;
};

// Built on the first call and shared by the tests after that. The order of the entries matters:
// AboutBlocksComeInTheirOrder turns it into the expected order of the credits, so a new component
// goes in at its place on the screen.
const QList<ShippedComponent>& ShippedComponents() {
    static const QList<ShippedComponent> components = {
        {"AboutContentQt", "", "Qt 6",
         {"The Qt Company Ltd.", "GNU Lesser General Public License version 3",
          "Qt Quick 3D and Qt Shader Tools under the GNU General Public License version 3",
          "GNU LESSER GENERAL PUBLIC LICENSE\nVersion 3, 29 June 2007",
          "GNU GENERAL PUBLIC LICENSE\nVersion 3, 29 June 2007",
          "END OF TERMS AND CONDITIONS", "<https://www.gnu.org/licenses/why-not-lgpl.html>."}},
        {"AboutContentBullet", "", "Bullet Physics SDK",
         {"Erwin Coumans", "This software is provided 'as-is'",
          "3. This notice may not be removed or altered from any source distribution."}},
        {"AboutContentOpenAlSoft", "", "OpenAL Soft",
         {"Chris Robinson", "either version 2 of the License, or (at your option) any later",
          "GNU LIBRARY GENERAL PUBLIC LICENSE\nVersion 2, June 1991", "END OF TERMS AND CONDITIONS"}},
        {"AboutContentLibsndfile", "", "libsndfile",
         {"Erik de Castro Lopo", "either version 2.1 of the License",
          "GNU LESSER GENERAL PUBLIC LICENSE\nVersion 2.1, February 1999",
          "END OF TERMS AND CONDITIONS"}},
        {"AboutContentSqlite", "", "SQLite",
         {"public domain", "The author disclaims copyright to this source code.",
          "May you share freely, never taking more than you give."}},
        {"AboutContentSpeechDispatcher", "", "Speech Dispatcher",
         {"Brailcom, o.p.s.", "libspeechd", "either version 2.1 of the License",
          "GNU LESSER GENERAL PUBLIC LICENSE\nVersion 2.1, February 1999",
          "GNU GENERAL PUBLIC LICENSE\nVersion 2, June 1991", "END OF TERMS AND CONDITIONS"}},
        {"AboutContentOpenSans", "Open Sans", "Open Sans",
         {"Digitized data copyright (c) 2010-2011, Google Corporation.",
          "Apache License\nVersion 2.0, January 2004", "END OF TERMS AND CONDITIONS"}},
        {"AboutContentIpaGothic", "IPAPGothic", "IPA P Gothic (IPAPGothic)",
         {"Japanese Character Information Technology Promotion Council",
          "IPA Font License Agreement v1.0",
          "2.This Agreement shall be construed under the laws of Japan."}},
        {"AboutContentDejaVu", "DejaVu Sans", "DejaVu fonts",
         {"Copyright (c) 2003 by Bitstream, Inc.", "DejaVu changes are in public domain.",
          "the names of Gnome, the Gnome Foundation, and Bitstream Inc., shall not be used"}},
    };
    return components;
}

// Both About tests use this to decide whether a credit is due. A library counts as shipped without
// a check, while a font counts only when its family can be used. On a machine without IPAPGothic
// the tests therefore expect no credit for it, instead of failing on a missing one.
bool Shipped(const ShippedComponent& component) {
    const QString family = QString::fromUtf8(component.fontFamily);
    return family.isEmpty() || Fonts::IsAvailable(family);
}

TEST_F(TextProviderTest, AboutBlocksComeInTheirOrder) {
    App().SetLanguage(L::English);
    // A block supplied by the caller. It has to land after the built-in credits and before the
    // warranty text.
    const QList<AboutBlock> extra = {AboutBlock("· Extra font", "extra licence")};
    // The ending of a credit line that leads to details: the line's own text, then " - " and the
    // coloured link text.
    const QString viewDetails = " - " + TextProvider::FormatLink("View details");
    QStringList credits;
    for (const ShippedComponent& component : ShippedComponents()) {
        if (Shipped(component)) {
            credits.append(TextProvider::GetText(component.idText) + viewDetails);
        }
    }
    ASSERT_GE(credits.size(), 5);  // the libraries at least

    // Without advertising (this build) and with it: the advertising notes come and go.
    for (const bool advertising : {false, true}) {
        SCOPED_TRACE(advertising ? "with advertising" : "without advertising");
        Gdpr::SetAdvertisingComponentPresent(advertising);
        App().debugLog = false;
        // The two calls differ only in the thanks text and the debug log, with the advertising
        // setting the same for both. The difference in size is thus down to those two, and it
        // shows that an empty thanks text makes no block rather than a blank one.
        const QList<AboutBlock> withoutThanks = TextProvider::GetAboutBlocks("Drumvolta", "", extra);
        App().debugLog = true;
        const QList<AboutBlock> blocks = TextProvider::GetAboutBlocks("Drumvolta", "Thanks!", extra);
        // The setting is shared by the whole test program. It is put back before the first ASSERT
        // below, since a failing ASSERT leaves the function at once and would hand the setting on
        // to later tests.
        Gdpr::SetAdvertisingComponentPresent(false);

        ASSERT_EQ(blocks.size(), withoutThanks.size() + 2);  // the thanks and the log
        QStringList texts;
        for (const AboutBlock& block : blocks) {
            texts.append(block.Text);
        }
        QStringList expected = {"Drumvolta\nCopyright © 2025 Pelmora. All rights reserved.",
                                "Thanks!", TextProvider::GetText("AboutHelpUs"),
                                TextProvider::GetText("CopyLogToClipboard"), "This app uses:"};
        expected += credits;
        expected += {"· Extra font" + viewDetails, TextProvider::GetText("AboutWarranty")};
        // The two advertising notes do not stand together: one comes before the general privacy
        // text and the other after it, so the expected list is built in steps.
        if (advertising) {
            expected.append(TextProvider::GetText("AboutAds"));
        }
        expected.append(TextProvider::GetText("AboutPrivacy"));
        if (advertising) {
            expected.append(TextProvider::GetText("AboutPrivacyAds"));
        }
        // Consent is not required in this build, so there is nothing to review.
        expected.append(TextProvider::GetText("AboutConflict"));
        // Comparing the full lists finds a missing, doubled or misplaced block in one check, and
        // prints both lists when they differ.
        EXPECT_EQ(texts, expected);

        EXPECT_EQ(blocks[3].DetailsText, AboutBlock::COPY_LOG);
        // Five blocks come before the credits, so the first credit has index 5 and the caller's
        // block follows the last one: with all nine components shipped that is index 14. Comparing
        // blocks here goes beyond the texts checked above.
        EXPECT_EQ(blocks[5 + credits.size()], AboutBlock("· Extra font", "extra licence"));
        // Looks for the first block that has a link. Without advertising there must be none at
        // all, so a link added to another block would fail the check below.
        const auto privacyAds =
            std::find_if(blocks.begin(), blocks.end(), [](const AboutBlock& block) {
                return !block.Url.isEmpty();
            });
        // Has to be an ASSERT, because the lines below read through the iterator and the end of
        // the list points at no block.
        ASSERT_EQ(privacyAds != blocks.end(), advertising);
        if (advertising) {
            EXPECT_EQ(privacyAds->Url, TextProvider::URL_PRIVACY_AD_PROVIDERS);
            EXPECT_TRUE(privacyAds->DetailsText.isEmpty());
        }
    }
}

// Every component the build ships has its block, and its details hold its own licence;
// nothing the build does not ship is named, in any offered language.
TEST_F(TextProviderTest, EveryShippedComponentHasItsLicenceAndNoOtherIsNamed) {
    App().SetLanguage(L::English);
    const QList<AboutBlock> blocks = TextProvider::GetAboutBlocks("Drumvolta", "", {});
    for (const ShippedComponent& component : ShippedComponents()) {
        SCOPED_TRACE(component.idText);
        const QString line = TextProvider::GetText(component.idText);
        ASSERT_FALSE(line.isEmpty());
        // Matches by prefix because the block's text goes on with the link to its details after
        // the credit line.
        const auto block = std::find_if(blocks.begin(), blocks.end(), [&](const AboutBlock& b) {
            return b.Text.startsWith(line);
        });
        // Holds both ways: a shipped component must have a block, and a font that is not available
        // must not. In the second case there are no details to look at and the loop moves on.
        ASSERT_EQ(block != blocks.end(), Shipped(component));
        if (block == blocks.end()) {
            continue;
        }
        EXPECT_TRUE(block->DetailsText.startsWith(QString::fromUtf8(component.title) + "\n\n"));
        for (const QString& part : component.mustHold) {
            EXPECT_TRUE(block->DetailsText.contains(part)) << qPrintable(part);
        }
        // Paragraphs flow for the phone's width; page breaks of the originals are gone.
        EXPECT_FALSE(block->DetailsText.contains('\f'));
        // A lowercase letter, comma or semicolon, then a line break and another lowercase letter,
        // means a sentence broken for a fixed width. "the\nlicence" is caught, while a heading
        // such as "LICENSE\nVersion 3" is allowed.
        EXPECT_FALSE(block->DetailsText.contains(QRegularExpression("[a-z,;]\\n[a-z]")));
    }
    // This desktop build has the fonts scripts/setup installs.
    EXPECT_TRUE(Fonts::IsAvailable("Open Sans"));
    // Without these checks a missing font would go unnoticed, because Shipped() would simply
    // expect no block for it and the loop above would pass.
    EXPECT_TRUE(Fonts::IsAvailable("DejaVu Sans"));
    EXPECT_TRUE(Fonts::IsAvailable("IPAPGothic"));

    // Some of these ids still have texts in the common table, so having a text does not mean being
    // credited. What counts is that no block begins with one of them.
    const QStringList notShipped = {"AboutContentAdsPlugin", "AboutContentNativeSharePlugin",
                                    "AboutContentUiExtensions", "AboutContentSarabun",
                                    "AboutContentRoboto", "AboutContentGamesPlugin"};
    for (const L language : kOfferedLanguages) {
        App().SetLanguage(language);
        for (const AboutBlock& block : TextProvider::GetAboutBlocks("Drumvolta", "", {})) {
            for (const QString& id : notShipped) {
                // Each id in the list needs a text of its own, in the language or by way of
                // English. An empty text would be a prefix of each block and make this fail
                // throughout.
                EXPECT_FALSE(block.Text.startsWith(TextProvider::GetText(id)))
                    << qPrintable(id) << " in "
                    << qPrintable(PelmoraLanguageTools::GetLanguageName(language));
            }
            // The credit lines are checked above; this looks inside the details, where a font's
            // name could be left over in another component's text.
            EXPECT_FALSE(block.DetailsText.contains("Sarabun"));
        }
    }
}

TEST(TextProviderLicenses, TextsHaveTheirPartsInPlace) {
    const QString mit = TextProvider::GetMitLicenseText("Title", "Copyright (c) Someone");
    EXPECT_TRUE(mit.startsWith("Title\n\nCopyright (c) Someone\n\nPermission is hereby granted"));
    EXPECT_TRUE(mit.endsWith("OTHER DEALINGS IN THE SOFTWARE."));
    EXPECT_EQ(TextProvider::GetBSDLicenseText("Title", "Copyright (c) Someone"), mit);

    const QString apache = TextProvider::GetApache20LicenseText("Copyright 2020 Someone");
    EXPECT_TRUE(apache.startsWith("Apache License\nVersion 2.0, January 2004\n"));
    // The section number right after a blank line shows that sections are kept apart as paragraphs
    // when the line breaks inside them are removed.
    EXPECT_TRUE(apache.contains("\n\n9. Accepting Warranty or Additional Liability."));
    EXPECT_TRUE(
        apache.contains("END OF TERMS AND CONDITIONS\n\nCopyright 2020 Someone\n\n"
                        "Licensed under the Apache License, Version 2.0"));
    EXPECT_TRUE(apache.endsWith("limitations under the License."));
    // Paragraphs flow: no line of the terms is broken for a fixed width.
    EXPECT_FALSE(apache.contains(QRegularExpression("[a-z,;]\\n[a-z]")));

    // Takes neither title nor holder, so the text starts with the licence's own heading and a
    // caller has to add the credit itself.
    const QString ofl = TextProvider::GetOpenFontLicenseText();
    EXPECT_TRUE(ofl.startsWith("SIL OPEN FONT LICENSE\n\nVersion 1.1"));
    EXPECT_TRUE(ofl.contains("\n\nTERMINATION\n\n"));
    EXPECT_TRUE(ofl.endsWith("OTHER DEALINGS IN THE FONT SOFTWARE."));
}

TEST(TextProviderFormat, LinksAndLanguageNames) {
    // The link is shown by colour alone and the string carries no target.
    EXPECT_EQ(TextProvider::FormatLink("here"), "<color=aqua>here</color>");
    EXPECT_EQ(TextProvider::GetLanguageName(L::Catalan), QString::fromUtf8("Català"));
    // A language without texts of its own is named after the one it is shown in.
    EXPECT_EQ(TextProvider::GetLanguageName(L::Latvian), "English");
}

}  // namespace
