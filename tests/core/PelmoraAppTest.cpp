/*
 * Runs the app's controller against a temporary data folder and checks what it stores, reports and
 * shows across starts. AppRun builds the services, registers small test screens and runs one
 * frame; ending it and building another acts as an app restart, because the settings stay in the
 * folder. TestApp records update reports and supplies the transitions that fade, while
 * FixedFeatures replaces the offered languages. Work such as scene changes, fades and width checks
 * moves on only when a test runs frames, so the frame counts between the checks matter.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include <memory>
#include <optional>

#include "FakeDeviceServices.h"
#include "TempDataDir.h"
#include "core/AppFeatures.h"
#include "core/AppServices.h"
#include "core/DrumvoltaApp.h"
#include "core/InterfaceScene.h"
#include "platform/FilePicker.h"
#include "platform/Fonts.h"
#include "platform/PreferenceStore.h"
#include "platform/SceneManager.h"
#include "platform/Screen.h"
#include "text/PelmoraLanguageTools.h"
#include "tools/PelmoraColorTools.h"
#include "text/TextProvider.h"
#include "tools/PelmoraTools.h"

namespace {

using L = PelmoraLanguage;

class TestScreen : public InterfaceScene {
public:
    int resolutionChanges = 0;
    void OnSceneResolutionChanged() override { ++resolutionChanges; }

protected:
    // The base class starts first, then the screen reports itself. The transition tests rely on
    // that report: after it CurrentInterfaceScene is the new screen and no transition is pending.
    void Start() override {
        InterfaceScene::Start();
        PelmoraApp::Instance()->OnSceneStarted(this);
    }
};

// The real app controller with two hooks: update reports are kept in the order they came, and the
// list of fading transitions is whatever the test set.
class TestApp : public DrumvoltaApp {
public:
    QList<QPair<QString, QString>> updates;
    // Empty unless a run is given transitions, and then no scene change fades.
    QList<SceneTransition> fades;
    void OnUpdateDetected(const QString& oldVersion, const QString& newVersion) override {
        updates.append({oldVersion, newVersion});
    }
    QList<SceneTransition> GetFadeSceneTransitions() const override { return fades; }
};

// Offers exactly the languages it was built with, in place of the app's own list.
class FixedFeatures : public AppFeatures {
public:
    // The parameter has the member's name: the name outside the brackets is the member, the one
    // inside std::move is the parameter.
    explicit FixedFeatures(QList<L> languages) : languages(std::move(languages)) {}
    QList<L> GetAvailableLanguages() const override { return languages; }
    QList<L> languages;
};

// One run of the app against a data folder that outlives it, so that runs can follow
// each other like app starts.
class AppRun {
public:
    // Without a languages argument the app keeps its own features. An empty list is not the same
    // thing: it would still replace them.
    explicit AppRun(std::optional<QList<L>> languages = std::nullopt,
                    QList<SceneTransition> fades = {}) {
        AppServices::Options options;
        // The real scenes stay out, so the names registered below lead to test screens.
        options.registerScenes = false;
        // A fixed seed gives the debug log a predictable line, "Random seed: 1", which the log
        // test looks for.
        options.seed = 1;
        // The factory holds its own copy of the transitions and sets them before handing the app
        // over, so they are in place before its first frame.
        options.makeApp = [fades] {
            auto app = std::make_unique<TestApp>();
            app->fades = fades;
            return std::unique_ptr<DrumvoltaApp>(std::move(app));
        };
        services = std::make_unique<AppServices>(options);
        // The replacement is registered before the first scene loads, because the first start
        // chooses its language from the device and this list. The factory copies the list so that
        // it does not depend on the constructor's argument.
        if (languages) {
            AppFeatures::RegisterSpecificAppFeatures(
                [l = *languages] { return std::make_unique<FixedFeatures>(l); });
        }
        // The scenes must be registered before LoadFirstScene asks for "Start". A to C are targets
        // for the transition tests.
        for (const char* name : {"Start", "A", "B", "C"}) {
            services->Scenes().Register(QString::fromLatin1(name), [] { return new TestScreen(); });
        }
        services->LoadFirstScene(QStringLiteral("Start"));
        // One frame completes the start, so tests find the app initialized and its start keys
        // stored as soon as the constructor returns.
        services->Loop().RunFrames(1);
    }

    // The cast holds because makeApp above builds a TestApp.
    TestApp& App() { return static_cast<TestApp&>(services->App()); }
    PreferenceStore& Store() { return *services->Store(); }
    FrameLoop& Loop() { return services->Loop(); }
    SceneManager& Scenes() { return services->Scenes(); }
    // The cast holds as long as tests register only TestScreen scenes on this run. With no current
    // controller the result is null.
    TestScreen* Screen() { return static_cast<TestScreen*>(Scenes().CurrentController()); }

    // Owns the whole run; destroying it ends the app, which the tests use with inner blocks to get
    // a restart.
    std::unique_ptr<AppServices> services;
};

class PelmoraAppTest : public ::testing::Test {
protected:
    // The version override and the screen size are set through static calls and outlive a run, so
    // they are put back here. Otherwise a test that changed them would affect the next one.
    void TearDown() override {
        PelmoraApp::SetCurrentVersionForTesting(QString());
        Screen::SetSize(450, 800);
    }
    // Each test gets a new folder, so its first AppRun is a very first start. Being a fixture
    // member, it outlives the runs inside the test body.
    TempDataDir data;
    FakeDeviceServices device;
};

TEST_F(PelmoraAppTest, VeryFirstStartWritesOnlyTheStartKeys) {
    AppRun run;
    EXPECT_TRUE(run.App().IsInitialized());
    EXPECT_TRUE(run.App().updates.isEmpty());
    EXPECT_EQ(run.Store().GetString("misc/version"), PelmoraApp::CurrentVersion());
    EXPECT_EQ(run.Store().GetInt("misc/numappstarts"), 1);
    EXPECT_EQ(run.App().NumAppStarts(), 1);
    EXPECT_EQ(run.Store().GetString("settings/language"), "en");
    EXPECT_EQ(run.Store().GetString("settings/spinspeed"), "normal");
    // These keys must stay absent although the getters below already answer for them: sound on,
    // colour 009688, start screen shown. The defaults come from reading, not from stored values.
    for (const char* absent : {"settings/sound", "misc/showaskfeedback", "misc/numexternaladdedsounds",
                               "settings/backgroundcolor", "settings/showstartscreen"}) {
        EXPECT_FALSE(run.Store().HasKey(absent)) << absent;
    }
    EXPECT_TRUE(run.App().SoundEnabled());
    EXPECT_EQ(PelmoraColorTools::ColorToString(run.App().BackgroundColor()), "009688");
    EXPECT_TRUE(run.App().ShowStartScreen());
    EXPECT_EQ(run.App().CageSpinSpeed(), Tools::SpinSpeed::Normal);
    // The cage app offers its ten languages, in its order.
    ASSERT_EQ(PelmoraApp::GetAvailableLanguages().size(), 10);
    EXPECT_EQ(PelmoraApp::GetAvailableLanguages().at(5).first, "ja");
    EXPECT_EQ(PelmoraApp::GetAvailableLanguageCodes().last(), L::Catalan);
}

// Three starts on one folder: version 1.0, then 1.1, then 1.1 again. Only the second sees a stored
// version that differs from its own, and it stores the new one, which keeps the third quiet.
TEST_F(PelmoraAppTest, AnUpdateIsReportedOnceAndStartsAreCounted) {
    PelmoraApp::SetCurrentVersionForTesting("1.0");
    { AppRun run; }
    // The first run has ended by now, so the next one reads 1.0 from the store as the old version.
    PelmoraApp::SetCurrentVersionForTesting("1.1");
    {
        AppRun run;
        ASSERT_EQ(run.App().updates.size(), 1);
        EXPECT_EQ(run.App().updates[0], (QPair<QString, QString>("1.0", "1.1")));
        EXPECT_EQ(run.Store().GetString("misc/version"), "1.1");
    }
    AppRun run;
    EXPECT_TRUE(run.App().updates.isEmpty());
    EXPECT_EQ(run.App().NumAppStarts(), 3);
}

// Starts 1 to 4 show no heart, 5 and 6 do. The sixth turns it off after its check, so the seventh
// start stays without a heart although its count is high enough.
TEST_F(PelmoraAppTest, FeedbackHeartFromTheFifthStartUntilTurnedOff) {
    for (int start = 1; start <= 6; ++start) {
        AppRun run;
        EXPECT_EQ(run.App().ShouldShowFeedbackHeart(), start >= 5) << "start " << start;
        if (start == 6) {
            run.App().SetShowAskFeedback(false);
            EXPECT_EQ(run.Store().GetString("misc/showaskfeedback"), "no");
        }
    }
    AppRun run;
    EXPECT_FALSE(run.App().ShouldShowFeedbackHeart());
}

// Sound is on by default, yet a stored "YES" reads as off: a present value other than the exact
// "yes" counts as no. An unknown spin speed such as "FAST" falls back to Normal instead.
TEST_F(PelmoraAppTest, StoredYesNoSettingsReadTrueOnlyForExactYes) {
    {
        // The values are written straight to the store, past the setters, and this run ends before
        // the next one reads them.
        AppRun run;
        run.Store().SetString("settings/sound", "YES");
        run.Store().SetString("settings/spinspeed", "FAST");
        run.Store().SetString("settings/showstartscreen", "no");
    }
    AppRun run;
    EXPECT_FALSE(run.App().SoundEnabled());
    EXPECT_EQ(run.App().CageSpinSpeed(), Tools::SpinSpeed::Normal);
    EXPECT_FALSE(run.App().ShowStartScreen());
    run.App().SetSoundEnabled(true);
    EXPECT_EQ(run.Store().GetString("settings/sound"), "yes");
    run.App().SetCageSpinSpeed(Tools::SpinSpeed::Fast);
    EXPECT_EQ(run.Store().GetString("settings/spinspeed"), "fast");
}

// A stored background colour is read in either case; a text that is no colour counts as none
// stored, so the screens keep the default instead of going transparent.
TEST_F(PelmoraAppTest, StoredBackgroundColours) {
    // Accepted texts have six hex digits and are shown in upper case, so e3002c becomes E3002C.
    // FFF and 12345 have the wrong length; GG0000 and blue!! have six characters, but not all are
    // hex digits. The refused ones show the default 009688.
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {{"e3002c", "E3002C"}, {"3F51B5", "3F51B5"}, {"FFF", "009688"}, {"", "009688"},
                 {"12345", "009688"}, {"GG0000", "009688"}, {"blue!!", "009688"}};
    for (const auto& c : cases) {
        {
            AppRun run;
            run.Store().SetString("settings/backgroundcolor", c.stored);
        }
        AppRun run;
        const Color colour = run.App().BackgroundColor();
        EXPECT_EQ(PelmoraColorTools::ColorToString(colour), c.shown) << c.stored;
        // The fallback must be opaque as well, not only have the right red, green and blue.
        EXPECT_EQ(colour.a, 1.0f) << c.stored;
    }
}

// A start also writes the language back in its current code: zh becomes zhHans, and an unknown or
// empty code is replaced by en. Known codes such as ko and no stay as they are.
TEST_F(PelmoraAppTest, StoredLanguageCodes) {
    struct Case {
        const char* stored;
        L expected;
        const char* rewritten;
    } cases[] = {
        {"en", L::English, "en"},     {"zh", L::SimplifiedChinese, "zhHans"},
        {"EN", L::English, "en"},     {"klingon", L::English, "en"},
        {"ko", L::Korean, "ko"},      {"no", L::Norwegian, "no"},
        {"", L::English, "en"},
    };
    for (const Case& c : cases) {
        {
            AppRun run;
            run.Store().SetString("settings/language", c.stored);
        }
        AppRun run;
        EXPECT_EQ(run.App().Language(), c.expected) << c.stored;
        EXPECT_EQ(run.Store().GetString("settings/language"), c.rewritten) << c.stored;
    }
}

TEST_F(PelmoraAppTest, FirstStartLanguageFromTheDevice) {
    // This list has languages, but neither Chinese script. Korean, Hindi and Croatian are still
    // expected with it, so in these rows the offered list decides only between the Chinese
    // scripts.
    const QList<L> none = {L::English, L::Spanish};
    // With a single script offered, that script wins over the device's: a Taiwan locale gets
    // zhHans here, and a China locale gets zhHant with the list below. With neither offered, the
    // locale's own script is taken.
    const QList<L> simplifiedOnly = {L::English, L::SimplifiedChinese};
    const QList<L> traditionalOnly = {L::English, L::TraditionalChinese};
    struct Case {
        QLocale locale;
        const char* threeLetters;
        QList<L> offered;
        L expected;
        const char* stored;
    } cases[] = {
        {QLocale(QLocale::Danish), "dan", none, L::English, "en"},
        {QLocale(QLocale::Latvian), "lav", none, L::English, "en"},
        {QLocale(QLocale::Korean), "kor", none, L::Korean, "ko"},
        {QLocale(QLocale::Spanish, QLocale::Mexico), "spa", none, L::Spanish, "es"},
        {QLocale(QLocale::Hindi), "hin", none, L::Hindi, "hi"},
        {QLocale(QLocale::Croatian), "hrv", none, L::Croatian, "hr"},
        {QLocale(QLocale::Bengali), "ben", none, L::English, "en"},
        {QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China), "zho", none,
         L::SimplifiedChinese, "zhHans"},
        {QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan), "zho", none,
         L::TraditionalChinese, "zhHant"},
        {QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan), "zho",
         simplifiedOnly, L::SimplifiedChinese, "zhHans"},
        {QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China), "zho",
         traditionalOnly, L::TraditionalChinese, "zhHant"},
    };
    for (const Case& c : cases) {
        // Each case needs its own folder. In a shared one the second run would find the language
        // stored by the first and would no longer be a first start.
        TempDataDir fresh;
        // The device values must be set before AppRun is built, since the language is chosen while
        // it starts.
        device.locale = c.locale;
        device.threeLetterCode = c.threeLetters;
        AppRun run(c.offered);
        EXPECT_EQ(run.App().Language(), c.expected) << qPrintable(c.locale.name());
        EXPECT_EQ(run.Store().GetString("settings/language"), c.stored) << qPrintable(c.locale.name());
    }
}

TEST_F(PelmoraAppTest, EveryWidthChangeIsReportedOnce) {
    AppRun run;
    ASSERT_NE(run.Screen(), nullptr);
    // Frames without a size change report nothing, so taking the first width at the start does not
    // count as a change.
    run.Loop().RunFrames(3);
    EXPECT_EQ(run.Screen()->resolutionChanges, 0);
    Screen::SetSize(800, 450);
    run.Loop().RunFrames(3);
    EXPECT_EQ(run.Screen()->resolutionChanges, 1);
    Screen::SetSize(800, 500);  // height alone is no width change
    // This frame lets the app see the new height by itself. Without it the next size would replace
    // it unseen, and the check on height would prove nothing.
    run.Loop().RunFrames(1);
    Screen::SetSize(450, 800);
    run.Loop().RunFrames(2);
    EXPECT_EQ(run.Screen()->resolutionChanges, 2);
}

TEST_F(PelmoraAppTest, WithoutListedTransitionsSceneChangesAtTheEndOfTheFrame) {
    AppRun run;
    // Templates are set on purpose: the missing fade is then due to the empty transition list and
    // not to missing templates.
    run.App().SetFadeTemplates(FadeOverlay::MakeTemplate(FadeOverlay::Direction::Uncover, 0.2f),
                               FadeOverlay::MakeTemplate(FadeOverlay::Direction::Cover, 0.2f));
    PelmoraApp::LoadAppScene("A");
    EXPECT_FALSE(run.App().IsFading());
    // The transition is recorded at once, while the scene itself changes only with the next frame.
    // It stays recorded until the new screen reports itself.
    ASSERT_NE(run.App().CurrentSceneTransition(), nullptr);
    EXPECT_EQ(run.App().CurrentSceneTransition()->SceneFrom(), "Start");
    EXPECT_EQ(run.App().CurrentSceneTransition()->SceneTo(), "A");
    run.Loop().RunFrames(1);
    EXPECT_EQ(run.Scenes().ActiveSceneName(), "A");
    run.Loop().RunFrames(1);  // the new screen's first frame reports it
    EXPECT_EQ(run.App().CurrentInterfaceScene(), run.Screen());
    EXPECT_EQ(run.App().CurrentSceneTransition(), nullptr);
    EXPECT_FALSE(run.App().IsFading());
}

TEST_F(PelmoraAppTest, AListedTransitionFadesBothWays) {
    // Only A to B is listed, but the loop below expects B to A to fade as well, so one entry
    // covers both directions.
    AppRun run(std::nullopt, {SceneTransition("A", "B")});
    run.App().SetFadeTemplates(FadeOverlay::MakeTemplate(FadeOverlay::Direction::Uncover, 0.2f),
                               FadeOverlay::MakeTemplate(FadeOverlay::Direction::Cover, 0.2f));
    PelmoraApp::LoadAppScene("A");
    // The first frame changes the scene and the second lets the new screen report itself, so that
    // no transition is pending when the loop starts.
    run.Loop().RunFrames(2);
    ASSERT_EQ(run.Scenes().ActiveSceneName(), "A");
    ASSERT_FALSE(run.App().IsFading());

    for (const char* target : {"B", "A"}) {
        PelmoraApp::LoadAppScene(target);
        EXPECT_TRUE(run.App().IsFadingOut()) << target;
        run.Loop().RunFrames(6);  // 0.1 s: still covering the old screen
        EXPECT_NE(run.Scenes().ActiveSceneName(), target);
        // Half of the 0.2 s cover has passed, so the opacity is well above 0.3 but the old scene
        // is still active.
        EXPECT_GT(run.App().FadeOpacity(), 0.3f);
        // Together 14 frames take about 0.23 s: the cover is complete, the scene has changed and
        // the uncover has only begun.
        run.Loop().RunFrames(8);
        EXPECT_EQ(run.Scenes().ActiveSceneName(), target);
        EXPECT_TRUE(run.App().IsFadingIn()) << target;
        // Another 0.23 s outlasts the 0.2 s uncover, so the overlay is gone before the next change
        // starts.
        run.Loop().RunFrames(14);
        EXPECT_FALSE(run.App().IsFading()) << target;
        EXPECT_EQ(run.App().FadeOpacity(), 0.0f);
    }
    // A change that is not listed does not fade.
    PelmoraApp::LoadAppScene("C");
    EXPECT_FALSE(run.App().IsFading());
    run.Loop().RunFrames(1);
    EXPECT_EQ(run.Scenes().ActiveSceneName(), "C");
}

TEST_F(PelmoraAppTest, ASecondControllerRemovesItself) {
    AppRun run;
    // Nothing here deletes the second controller. The QPointer turns null when it is destroyed, so
    // the test can see that it removed itself without touching a dead object.
    QPointer<DrumvoltaApp> second = new DrumvoltaApp();
    EXPECT_TRUE(second->IsDuplicate());
    EXPECT_EQ(PelmoraApp::Instance(), &run.App());
    second->RunFrame();
    run.Loop().RunFrames(1);
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(PelmoraApp::Instance(), &run.App());
}

TEST_F(PelmoraAppTest, LinksAndTheDebugLog) {
    AppRun run;
    EXPECT_EQ(run.App().GetAppShareLink(),
              "https://play.google.com/store/apps/details?id=es.pelmora.drumvolta");
    // A desktop build is rated on its project page, which also holds the privacy policy.
    EXPECT_EQ(run.App().GetAppRateLink(), "https://www.pelmora.es/app/drumvolta");
    EXPECT_EQ(run.App().GetPrivacyPolicyUrl(), "https://www.pelmora.es/app/drumvolta#privacy");
    PelmoraTools::RequestRate();
    ASSERT_EQ(device.openedUrls.size(), 1);
    EXPECT_EQ(device.openedUrls[0].toString(), run.App().GetAppRateLink());
    // The log already holds lines from the start, so the check compares with this text. Each added
    // line is preceded by a line break, not followed by one.
    const QString before = run.App().GetLogContents();
    run.App().AddLineToLog("one");
    run.App().AddLineToLog("two");
    EXPECT_EQ(run.App().GetLogContents(), before + "\r\none\r\ntwo");
    EXPECT_TRUE(before.contains("Random seed: 1"));
}

// The file dialog names its filters in the app's language at the time it opens.
TEST_F(PelmoraAppTest, TheFileDialogsFiltersFollowTheAppsLanguage) {
    AppRun run;
    const struct {
        L language;
        const char* mimeType;
        QStringList filters;
    } rows[] = {
        {L::English, "image/*", {"Pictures (*.png *.jpg *.jpeg *.PNG *.JPG *.JPEG)", "All files (*)"}},
        {L::German, "image/*", {"Bilder (*.png *.jpg *.jpeg *.PNG *.JPG *.JPEG)", "Alle Dateien (*)"}},
        {L::German, "audio/*", {"Sounds (*.mp3 *.wav *.ogg *.MP3 *.WAV *.OGG)", "Alle Dateien (*)"}},
        {L::Spanish, "*/*", {"Archivos de bombo (*.vqx)", "Todos los archivos (*)"}},
    };
    FilePicker& picker = run.services->Picker();
    for (const auto& row : rows) {
        run.App().SetLanguage(row.language);
        // NameFilters is read while the request is open, after the language was set. Cancelled
        // then ends the request before the next row starts another.
        ASSERT_TRUE(picker.Start(QString::fromLatin1(row.mimeType), {}));
        EXPECT_EQ(picker.NameFilters(), row.filters) << row.mimeType;
        picker.Cancelled();
    }
}

TEST_F(PelmoraAppTest, OpeningACageFileWithTheApp) {
    AppRun run;
    // AppRun does not register this scene, and opening a file leads to it.
    run.Scenes().Register("Import", [] { return new TestScreen(); });
    // An empty path is ignored: no path is kept for import and the scene stays.
    run.App().OnOpenWithUrl("");
    run.Loop().RunFrames(1);
    EXPECT_EQ(run.Scenes().ActiveSceneName(), "Start");
    EXPECT_EQ(run.App().CagePathToImport(), "");
    run.App().OnOpenWithUrl("/tmp/cage.vqx");
    // The path is kept at once, before the scene changes, so it is there when the import screen
    // starts.
    EXPECT_EQ(run.App().CagePathToImport(), "/tmp/cage.vqx");
    run.Loop().RunFrames(1);
    EXPECT_EQ(run.Scenes().ActiveSceneName(), "Import");
}

}  // namespace

namespace {

TEST_F(PelmoraAppTest, TheCageAppsShareTextAndAboutBlocks) {
    AppRun run;
    QString shareText;
    QString appName;
    run.App().GetShareInfo("7", shareText, appName);
    EXPECT_EQ(shareText, "Look at what I got from Drumvolta: 7 \n" + run.App().GetAppShareLink());
    EXPECT_EQ(appName, TextProvider::GetText("AppName"));
    const QList<AboutBlock> blocks = run.App().GetAppAboutBlocks();
    // Finds the font's credit by the start of its text; the result is end() when the build lacks
    // the font, and the checks on its contents are then skipped.
    const auto font = std::find_if(blocks.begin(), blocks.end(), [](const AboutBlock& block) {
        return block.Text.startsWith(QString::fromUtf8("· Luckiest Guy font"));
    });
    // The title font is credited exactly when the build embeds it.
    ASSERT_EQ(font != blocks.end(), Fonts::IsAvailable(Fonts::TITLE_FAMILY));
    if (font != blocks.end()) {
        EXPECT_TRUE(font->DetailsText.startsWith("Luckiest Guy\n\nApache License\nVersion 2.0"));
        EXPECT_TRUE(font->DetailsText.contains(
            "Copyright (c) 2010 by Brian J. Bonislawsky DBA Astigmatic (AOETI)."));
        EXPECT_TRUE(font->Url.isEmpty());
        // It comes after the common components and before the legal notes.
        const auto warranty =
            std::find_if(blocks.begin(), blocks.end(), [](const AboutBlock& block) {
                return block.Text == TextProvider::GetText("AboutWarranty");
            });
        // The credit must stand directly before the warranty block, with nothing between them.
        EXPECT_EQ(font + 1, warranty);
    }
}

}  // namespace
