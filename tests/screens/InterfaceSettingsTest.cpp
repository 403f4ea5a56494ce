/*
 * Tests the settings screen from both ends: stored preferences must show in its controls, and a
 * change in a control must reach the app and the store. Open starts a headless app straight on the
 * settings, over a data folder that one test keeps throughout, so dropping `services` and opening
 * again acts as a restart. The tests work the controllers directly and run frames where an overlay
 * closes or a scene changes. Some go on to another screen to see that it follows the new colour or
 * language.
 */
#include <gtest/gtest.h>

#include <memory>

#include "HeadlessApp.h"
#include "RecordingSpeechOutput.h"
#include "TempDataDir.h"
#include "cages/Colors.h"
#include "cages/StockCageManager.h"
#include "cages/UserCage.h"
#include "core/DrumvoltaApp.h"
#include "core/InterfaceStart.h"
#include "editing/CageSlotController.h"
#include "editing/InterfaceStockCageList.h"
#include "editing/OverlayChooseColour.h"
#include "editing/OverlayTabController.h"
#include "editing/Toggle.h"
#include "platform/Input.h"
#include "platform/PreferenceStore.h"
#include "platform/SceneManager.h"
#include "screens/InterfaceSettings.h"
#include "text/TextProvider.h"
#include "tools/PelmoraColorTools.h"

namespace {

using L = PelmoraLanguage;

// The app with its real screens over a fresh data folder; `stored` is written before the
// app's first start.
class SettingsTest : public ::testing::Test {
protected:
    // Entries in `stored` go into the store before the first scene; whatever an earlier Open of
    // the same test left in the folder stays unless it is overwritten. The result is null if the
    // settings are not the current screen.
    InterfaceSettings* Open(const QList<QPair<QString, QString>>& stored = {}) {
        HeadlessApp::Options options;
        options.seed = 4;
        options.firstScene = QStringLiteral("Settings");
        options.firstFrames = 1;
        options.beforeFirstScene = [&stored](AppServices& app) {
            for (const auto& [key, value] : stored) {
                app.Store()->SetString(key, value);
            }
        };
        options.dataFolder = data.Path();
        // The new app is built before the assignment destroys the old one, so a test calls
        // services.reset() before it opens again; otherwise two apps would be alive over the same
        // folder.
        services = std::make_unique<HeadlessApp>(options);
        return Settings();
    }
    InterfaceSettings* Settings() {
        return qobject_cast<InterfaceSettings*>(services->Scenes().CurrentController());
    }
    void Frames(int n) { services->Loop().RunFrames(n); }
    void Back() {
        services->InputState().PostBackKeyReleased();
        Frames(1);
    }
    QString Active() { return services->Scenes().ActiveSceneName(); }
    QString Stored(const char* key) { return services->Store()->GetString(key); }
    DrumvoltaApp& App() { return services->App(); }
    // Six upper-case hex digits without a leading #, the form in which the store keeps the colour,
    // as in 3F51B5.
    static QString Hex(const Color& colour) { return PelmoraColorTools::ColorToString(colour); }

    // Declared before `services`: members are destroyed in reverse order, so the app is gone
    // before the folder object.
    TempDataDir data;
    std::unique_ptr<HeadlessApp> services;
};

TEST_F(SettingsTest, OpensOnTheStoredSettingsAndLeavesThemStored) {
    // Takes the four combinations in turn. Each round reads the store again after opening, because
    // filling the slider and the switch from it must not write another value back.
    for (const char* speed : {"normal", "fast"}) {
        for (const char* showStart : {"yes", "no"}) {
            InterfaceSettings* settings = Open({{"settings/spinspeed", speed},
                                                {"settings/showstartscreen", showStart},
                                                {"settings/backgroundcolor", "3F51B5"}});
            ASSERT_NE(settings, nullptr);
            const bool fast = QByteArray(speed) == "fast";
            EXPECT_EQ(settings->SliderSpeed(), fast ? 1 : 0);
            EXPECT_EQ(Stored("settings/spinspeed"), speed);
            EXPECT_EQ(settings->ToggleStartScreen(), QByteArray(showStart) == "yes");
            EXPECT_EQ(Stored("settings/showstartscreen"), showStart);
            EXPECT_EQ(Hex(settings->CameraBackgroundColor()), "3F51B5");
            services.reset();
        }
    }
}

TEST_F(SettingsTest, TheSliderAndTheSwitchStoreAtOnce) {
    InterfaceSettings* settings = Open();
    // No frame runs between a change and its check: the app and the store must have the new value
    // when the call returns.
    settings->SetSliderSpeed(1);
    EXPECT_EQ(App().CageSpinSpeed(), Tools::SpinSpeed::Fast);
    EXPECT_EQ(Stored("settings/spinspeed"), "fast");
    settings->SetSliderSpeed(0);
    EXPECT_EQ(Stored("settings/spinspeed"), "normal");

    // The label turns the switch, which stores its new value.
    ASSERT_TRUE(settings->ToggleStartScreen());
    settings->OnClickLabelShowStartup();
    EXPECT_FALSE(settings->ToggleStartScreen());
    EXPECT_EQ(Stored("settings/showstartscreen"), "no");
    EXPECT_FALSE(App().ShowStartScreen());
    settings->OnClickLabelShowStartup();
    EXPECT_EQ(Stored("settings/showstartscreen"), "yes");
    settings->SetToggleStartScreen(false);
    EXPECT_EQ(Stored("settings/showstartscreen"), "no");
}

// The chooser shows the background palette alone; OK repaints this screen and every later
// one, cancel changes nothing.
TEST_F(SettingsTest, ABackgroundColourChosenRepaintsCancelLeavesIt) {
    InterfaceSettings* settings = Open();
    const QList<Color>& palette = Colors::GetAppBackgroundColors();
    // Cancel has to come first: it is judged against the default 009688 and a missing key, and the
    // OK round stores a colour under that key.
    for (bool ok : {false, true}) {
        settings->ClickShowPalette();
        OverlayChooseColour* chooser = settings->ColourChooser();
        ASSERT_NE(chooser, nullptr);
        EXPECT_TRUE(chooser->IsShown());
        EXPECT_FALSE(chooser->TabController()->TabHeaderVisible());
        EXPECT_EQ(chooser->GetColorList(), palette);
        EXPECT_EQ(chooser->TabController()->TitleText(), "Background color");
        EXPECT_TRUE(chooser->TabController()->BackgroundDimmed());
        ASSERT_GT(chooser->ToggleButtons().size(), 2);
        // Picks the third colour in both rounds; on cancel this pick must be lost.
        chooser->ToggleButtons().at(2)->Click();
        if (ok) {
            chooser->TabController()->OnClickOk();
        } else {
            chooser->TabController()->OnClickBack();
        }
        Frames(1);
        EXPECT_EQ(settings->ColourChooser(), nullptr);  // gone with its close
        const QString expected = ok ? Hex(palette.at(2)) : QStringLiteral("009688");
        EXPECT_EQ(Hex(settings->CameraBackgroundColor()), expected) << ok;
        EXPECT_EQ(Hex(App().BackgroundColor()), expected) << ok;
        EXPECT_EQ(services->Store()->HasKey("settings/backgroundcolor"), ok);
    }
    EXPECT_EQ(Stored("settings/backgroundcolor"), Hex(palette.at(2)));
    settings->ClickBack();
    Frames(2);
    auto* start = qobject_cast<InterfaceStart*>(services->Scenes().CurrentController());
    ASSERT_NE(start, nullptr);
    // The colour's name has lower-case digits after a #, so the stored form is brought into that
    // shape before comparing.
    EXPECT_EQ(start->BackgroundColor().name(), QLatin1Char('#') + Hex(palette.at(2)).toLower());
}

TEST_F(SettingsTest, BackWithTheChooserOpenClosesOnlyTheChooser) {
    InterfaceSettings* settings = Open();
    settings->ClickShowPalette();
    ASSERT_NE(settings->ColourChooser(), nullptr);
    settings->ClickBack();  // the title bar's back while the chooser is alive
    Frames(1);
    EXPECT_EQ(Active(), "Settings");
    // The chooser takes this back key and the settings stay; after one more frame its pointer is
    // null. Nothing was picked, so the default colour stands, and the next back key leaves for
    // Start.
    Back();
    EXPECT_EQ(Active(), "Settings");
    Frames(1);
    EXPECT_EQ(settings->ColourChooser(), nullptr);
    EXPECT_EQ(Hex(App().BackgroundColor()), "009688");
    Back();
    Frames(1);
    EXPECT_EQ(Active(), "Start");
}

// The ten offered languages in the app's order, each under its own name; the app's language
// is the row that is on.
TEST_F(SettingsTest, ThePickerListsTheOfferedLanguagesWithTheCurrentOneOn) {
    // Rows count from 0, so "de", the seventh name, is row 6. A stored "ko" is not among the
    // offered languages: no row is on and `on` keeps its -1.
    const struct {
        const char* stored;
        int on;  // the row switched on, -1 for none
    } cases[] = {{"en", 0}, {"de", 6}, {"ca", 9}, {"ko", -1}};
    const QStringList names = {"English",  "Español", "Français", "Italiano", "Português",
                               "日本語", "Deutsch", "Polski",   "Русский",  "Català"};
    for (const auto& c : cases) {
        InterfaceSettings* settings = Open({{"settings/language", c.stored}});
        ASSERT_NE(settings, nullptr);
        const auto& rows = settings->LanguageGroup()->ToggleControllers();
        QStringList labels;
        int on = -1;
        for (int i = 0; i < rows.size(); ++i) {
            labels.append(rows.at(i)->LanguageLabel());
            if (rows.at(i)->IsOn()) {
                EXPECT_EQ(on, -1) << "two rows on";
                on = i;
            }
        }
        EXPECT_EQ(labels, names) << c.stored;
        EXPECT_EQ(on, c.on) << c.stored;
        services.reset();
    }
}

// A row stores its language, the screen's texts follow at once, and the stock cages come in
// the new language; leaving the screen turns the rows off.
TEST_F(SettingsTest, ChangingTheLanguageReloadsTextsAndRebuildsTheStockCages) {
    InterfaceSettings* settings = Open();
    // An extra text made on the settings controller. Its id is set once, so a new value after the
    // change proves that it followed the language by itself.
    auto* title = new TextProvider(settings);
    title->SetIdText(QStringLiteral("SettingsTitle"));
    ASSERT_EQ(title->Text(), "Settings");
    ASSERT_EQ(services->StockCages().GetStockCage(0)->Name(), "Numbers 1-50");
    const auto& rows = settings->LanguageGroup()->ToggleControllers();
    ASSERT_EQ(rows.size(), 10);

    rows.at(1)->OnClickLabel();  // Español
    EXPECT_EQ(App().Language(), L::Spanish);
    EXPECT_EQ(Stored("settings/language"), "es");
    EXPECT_TRUE(rows.at(1)->IsOn());
    EXPECT_FALSE(rows.at(0)->IsOn());
    EXPECT_EQ(title->Text(), TextProvider::GetText(QStringLiteral("SettingsTitle")));
    // The line before would also hold if neither side had changed; this one rules that out.
    EXPECT_NE(title->Text(), "Settings");
    EXPECT_EQ(services->StockCages().GetStockCage(0)->Name(), "Números 1-50");
    EXPECT_EQ(services->StockCages().GetNumStockCages(), 5);

    rows.at(1)->OnClickLabel();  // on already: nothing to do
    EXPECT_TRUE(rows.at(1)->IsOn());
    rows.at(2)->OnClickLabel();  // Français: four stock cages
    // The count differs by language, so four instead of five shows that the list was rebuilt and
    // not just renamed.
    EXPECT_EQ(services->StockCages().GetNumStockCages(), 4);
    // Back to Spanish, so that the click on a disabled row below has a known language to leave
    // alone.
    rows.at(1)->OnClickLabel();

    // No frame runs until the rows have been checked: `rows` refers to controllers of this screen,
    // which the scene change replaces.
    settings->ClickBack();
    for (const LanguageToggleController* row : rows) {
        EXPECT_FALSE(row->IsEnabled());
    }
    rows.at(6)->OnClickLabel();  // as the screen goes: changes nothing
    EXPECT_EQ(App().Language(), L::Spanish);
    Frames(1);
    ASSERT_EQ(Active(), "Start");

    // Another screen has to show the Spanish name too, not only the manager.
    ASSERT_TRUE(services->Scenes().LoadSceneNow("StockCageList"));
    Frames(1);
    auto* stock = qobject_cast<InterfaceStockCageList*>(services->Scenes().CurrentController());
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->CageSlots().at(0)->TextName(), "Números 1-50");
}

TEST_F(SettingsTest, EveryChoiceIsThereAfterARestart) {
    InterfaceSettings* settings = Open();
    settings->LanguageGroup()->ToggleControllers().at(8)->OnClickLabel();  // Русский
    settings->SetSliderSpeed(1);
    settings->OnClickLabelShowStartup();
    settings->ClickShowPalette();
    settings->ColourChooser()->ToggleButtons().at(5)->Click();
    settings->ColourChooser()->TabController()->OnClickOk();
    Frames(1);
    services.reset();

    // Opened without entries, so what the checks see comes from the folder that the first app
    // wrote.
    settings = Open();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(App().Language(), L::Russian);
    EXPECT_TRUE(settings->LanguageGroup()->ToggleControllers().at(8)->IsOn());
    EXPECT_EQ(App().CageSpinSpeed(), Tools::SpinSpeed::Fast);
    EXPECT_EQ(settings->SliderSpeed(), 1);
    EXPECT_FALSE(App().ShowStartScreen());
    EXPECT_FALSE(settings->ToggleStartScreen());
    EXPECT_EQ(Hex(App().BackgroundColor()), Hex(Colors::GetAppBackgroundColors().at(5)));
    EXPECT_EQ(Hex(settings->CameraBackgroundColor()), Hex(Colors::GetAppBackgroundColors().at(5)));
    // The expected name is built from the current text of "Numbers", which is the Russian one by
    // now.
    EXPECT_EQ(services->StockCages().GetStockCage(0)->Name(),
              TextProvider::GetText(QStringLiteral("Numbers")) + QStringLiteral(" 1-50"));
}

// Reading results aloud is off until the user turns it on, and stays as the user left it.
TEST_F(SettingsTest, TheVoiceIsOffUntilTurnedOnAndKeepsItsStateOverARestart) {
    // Nothing passes `speech` to the app: while it exists the switch is visible, and the next
    // test, which first opens without one, finds it hidden.
    RecordingSpeechOutput speech;
    InterfaceSettings* settings = Open();
    EXPECT_TRUE(settings->VoiceVisible());
    EXPECT_FALSE(settings->ToggleVoice());
    EXPECT_FALSE(App().VoiceEnabled());
    settings->OnClickLabelVoice();
    EXPECT_TRUE(settings->ToggleVoice());
    EXPECT_EQ(Stored("settings/voice"), "yes");
    services.reset();

    // Taken after the first app is gone, so the difference counts only the second start. Only a
    // rise is asked for, not an exact number.
    const int preparesBefore = speech.prepares;
    settings = Open();
    EXPECT_TRUE(App().VoiceEnabled());
    EXPECT_TRUE(settings->ToggleVoice());
    EXPECT_GT(speech.prepares, preparesBefore);  // warmed up at the start
    settings->SetToggleVoice(false);
    EXPECT_EQ(Stored("settings/voice"), "no");
    services.reset();

    settings = Open();
    EXPECT_FALSE(App().VoiceEnabled());
    EXPECT_FALSE(settings->ToggleVoice());
}

// No engine (no output, or one that has none or loses it): the switch is hidden and cannot be
// turned, and the stored choice stays as it was.
TEST_F(SettingsTest, WithoutASpeechEngineTheVoiceSwitchIsHidden) {
    // The stored "yes" makes the check below telling: a click that got through to the hidden
    // switch would turn it to "no".
    InterfaceSettings* settings = Open({{"settings/voice", "yes"}});
    EXPECT_FALSE(settings->VoiceVisible());
    settings->OnClickLabelVoice();
    EXPECT_EQ(Stored("settings/voice"), "yes");
    services.reset();
    {
        RecordingSpeechOutput speech(false);
        // No entry is passed, yet the "yes" from the first half is still in the folder.
        settings = Open();
        EXPECT_FALSE(settings->VoiceVisible());
        settings->SetToggleVoice(false);
        EXPECT_EQ(Stored("settings/voice"), "yes");
        // The switch comes and goes with the engine while the screen is open, without a frame or a
        // restart in between.
        speech.SetAvailable(true);
        EXPECT_TRUE(settings->VoiceVisible());
        speech.SetAvailable(false);
        EXPECT_FALSE(settings->VoiceVisible());
        services.reset();
    }
}

// About opens from the settings and comes back to them; a build without the information
// screens hides the entry, and a tap that still came would do nothing.
TEST_F(SettingsTest, AboutOpensFromHereAndIsHiddenWithoutItsScreen) {
    InterfaceSettings* settings = Open();
    ASSERT_TRUE(settings->AboutVisible());
    settings->ClickAbout();
    Frames(1);
    ASSERT_EQ(Active(), "About");
    EXPECT_EQ(App().SceneToReturn(), "Settings");
    Back();
    EXPECT_EQ(Active(), "Settings");
    services.reset();

    // Built by hand instead of with Open: registerScenes is off and only Settings is supplied,
    // through standIns, so this app has no About scene to load.
    HeadlessApp::Options options;
    options.standIns = {QStringLiteral("Settings")};
    options.standIn = [] { return new InterfaceSettings(); };
    options.firstScene = QStringLiteral("Settings");
    options.firstFrames = 1;
    options.dataFolder = data.Path();
    options.registerScenes = false;
    services = std::make_unique<HeadlessApp>(options);
    ASSERT_NE(Settings(), nullptr);
    EXPECT_FALSE(Settings()->AboutVisible());
    Settings()->ClickAbout();
    Frames(1);
    EXPECT_EQ(Active(), "Settings");
}

}  // namespace
