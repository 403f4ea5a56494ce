/*
 * Runs the settings screen in a real view and checks both its layout and the effect of its
 * controls. The layout test walks the item tree in four languages looking for cut or overflowing
 * texts. The other tests click rows, labels and switches and then read the result in two places,
 * the item's property and the app's language or preference store, so a control that changes only
 * one of them fails. Preferences and language that a test needs are set before the scene starts,
 * and the speech engine is built before the harness.
 */
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "RecordingSpeechOutput.h"
#include "ViewHarness.h"
#include "cages/Colors.h"
#include "core/DrumvoltaApp.h"
#include "platform/PreferenceStore.h"
#include "platform/SceneManager.h"
#include "screens/InterfaceSettings.h"
#include "text/PelmoraLanguage.h"
#include "text/TextProvider.h"
#include "tools/PelmoraColorTools.h"

namespace {

// Null when the name is unknown or the object is no QQuickItem; tests that keep the pointer assert
// on it first.
QQuickItem* Item(const ViewHarness& view, const QString& name) {
    return qobject_cast<QQuickItem*>(view.Find(name));
}

// An item's x and y are relative to its parent, so its own rectangle is mapped through all its
// ancestors to be comparable with the screen's.
QRectF SceneRect(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Frames, and real time for the overlays' animations to end.
void Settle(ViewHarness& view) {
    view.Frames(3);
    QTest::qWait(400);
    view.Frames(3);
}

// Every visible text of the tree is whole (not elided) and as wide as the screen at most.
void ExpectTextsWhole(QQuickItem* item, const QRectF& screen, const QString& where) {
    // An item's visibility in Qt Quick includes that of its ancestors, so nothing below a hidden
    // item can show and the whole branch is skipped.
    if (!item->isVisible()) {
        return;
    }
    // The text item's C++ class is private to Qt, so it is recognised by its class name. Empty
    // texts have nothing to cut.
    if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty()) {
        const QString text = item->property("text").toString();
        EXPECT_FALSE(item->property("truncated").toBool()) << qPrintable(where + ": " + text);
        const QRectF rect = SceneRect(item);
        // Half a pixel of tolerance allows for fractional positions: a left edge at -0.4 passes,
        // one at -0.6 does not. Only the sides are checked here, not top and bottom.
        EXPECT_GE(rect.left(), screen.left() - 0.5) << qPrintable(where + ": " + text);
        EXPECT_LE(rect.right(), screen.right() + 0.5) << qPrintable(where + ": " + text);
        // The painted text can be wider than its item without counting as truncated, so the
        // overflow needs its own check.
        EXPECT_LE(item->property("contentWidth").toReal(), rect.width() + 0.5)
            << qPrintable(where + ": " + text);
    }
    // The walk goes on below text items too, since any item may have children.
    for (QQuickItem* child : item->childItems()) {
        ExpectTextsWhole(child, screen, where);
    }
}

// The name serves three uses: the ending of the test's name, the screenshot's name and the prefix
// of failure messages.
struct LanguageCase {
    const char* name;
    PelmoraLanguage language;
};

class SettingsViewLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(SettingsViewLanguage, ShowsEveryPartWholeWithoutWarnings) {
    ViewHarness view;
    // Set before the scene starts, so the screen is built in this language and not switched to it
    // afterwards.
    view.Services().App().SetLanguage(GetParam().language);
    ASSERT_TRUE(view.Start("Settings"));
    Settle(view);
    const QString name = QString::fromUtf8(GetParam().name);
    view.SaveShot(QStringLiteral("settings-") + name);
    // Texts are held to a fixed width of 450, while the height follows the window.
    const QRectF screen(0, 0, 450, view.Window()->height());
    ExpectTextsWhole(view.Window()->contentItem(), screen, name);
    // The ten rows, the current language's on, and the way to the About screen.
    for (const char* code : {"en", "es", "fr", "it", "pt", "ja", "de", "pl", "ru", "ca"}) {
        QQuickItem* row = Item(view, QStringLiteral("language_") + QLatin1String(code));
        ASSERT_NE(row, nullptr) << code;
        EXPECT_TRUE(row->isVisible());
        EXPECT_GE(row->height(), 40) << code;
    }
    EXPECT_TRUE(Item(view, QStringLiteral("aboutButton"))->isVisible());
    // The last card is on the screen without scrolling.
    EXPECT_LE(SceneRect(Item(view, QStringLiteral("backgroundButton"))).bottom(), screen.bottom());
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

// The last argument names the instances after the language. GoogleTest accepts only letters,
// digits and underscores there, and each name may occur once, which the codes satisfy.
INSTANTIATE_TEST_SUITE_P(Languages, SettingsViewLanguage,
                         ::testing::Values(LanguageCase{"en", PelmoraLanguage::English},
                                           LanguageCase{"de", PelmoraLanguage::German},
                                           LanguageCase{"ru", PelmoraLanguage::Russian},
                                           LanguageCase{"ja", PelmoraLanguage::Japanese}),
                         [](const auto& info) { return std::string(info.param.name); });

// A tap on a row changes the texts of the screen in the same frame; the start screen then
// comes in the new language too.
TEST(SettingsView, ALanguageRowChangesTheScreensTextsAtOnce) {
    ViewHarness view;
    ASSERT_TRUE(view.Start("Settings"));
    Settle(view);
    // This pointer is used again after the change of language, so the test also relies on the row
    // staying the same object and not being rebuilt.
    QQuickItem* german = Item(view, QStringLiteral("language_de"));
    ASSERT_NE(german, nullptr);
    EXPECT_FALSE(german->property("checked").toBool());
    EXPECT_TRUE(Item(view, QStringLiteral("language_en"))->property("checked").toBool());
    ASSERT_TRUE(view.Click(QStringLiteral("language_de")));
    EXPECT_EQ(view.Services().App().Language(), PelmoraLanguage::German);
    // Compared with the literal word and with no frame run since the click, so neither a late
    // update nor a wrong lookup could pass.
    EXPECT_EQ(Item(view, QStringLiteral("startScreenLabel"))->property("text").toString(),
              "Startbildschirm");
    // The checked marks are given one frame to follow the language.
    view.Frames(1);
    EXPECT_TRUE(german->property("checked").toBool());
    EXPECT_FALSE(Item(view, QStringLiteral("language_en"))->property("checked").toBool());
    view.SaveShot(QStringLiteral("settings-after-change"));

    ASSERT_TRUE(view.Click(QStringLiteral("backButton")));
    view.Frames(3);
    ASSERT_EQ(view.Services().Scenes().ActiveSceneName(), "Start");
    EXPECT_EQ(Item(view, QStringLiteral("settingsButton"))->property("text").toString(),
              TextProvider::GetText(QStringLiteral("SettingsTitle")));
    // The line before shows that the button and the text table agree; this one shows that the
    // table itself has become German.
    EXPECT_EQ(TextProvider::GetText(QStringLiteral("SettingsTitle")), "Einstellungen");
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

TEST(SettingsView, TheSpeedTheSwitchAndTheBackgroundColourThroughTheScreen) {
    ViewHarness view;
    view.Services().Store()->SetString("settings/spinspeed", "fast");
    ASSERT_TRUE(view.Start("Settings"));
    Settle(view);
    PreferenceStore& store = *view.Services().Store();
    QQuickItem* slider = Item(view, QStringLiteral("sliderSpeed"));
    ASSERT_NE(slider, nullptr);
    EXPECT_DOUBLE_EQ(slider->property("value").toDouble(), 1.0);  // the fast end
    // Showing the slider must not write the preference back in another form, so the stored text is
    // read again after the screen has settled.
    EXPECT_EQ(store.GetString("settings/spinspeed"), "fast");

    // The label acts as the switch does: the tap on it stores "no", and the tap on the switch
    // itself then stores "yes".
    ASSERT_TRUE(view.Click(QStringLiteral("startScreenLabel")));
    view.Frames(1);
    EXPECT_EQ(store.GetString("settings/showstartscreen"), "no");
    EXPECT_FALSE(Item(view, QStringLiteral("toggleStartScreen"))->property("checked").toBool());
    ASSERT_TRUE(view.Click(QStringLiteral("toggleStartScreen")));
    view.Frames(1);
    EXPECT_EQ(store.GetString("settings/showstartscreen"), "yes");

    ASSERT_TRUE(view.Click(QStringLiteral("backgroundButton")));
    Settle(view);
    view.SaveShot(QStringLiteral("settings-background"));
    ASSERT_NE(Item(view, QStringLiteral("overlayChooseColour")), nullptr);
    EXPECT_FALSE(Item(view, QStringLiteral("overlayTabRow"))->isVisible());
    // Entries count from 0, so this is the third colour, the one read with at(2) below.
    ASSERT_TRUE(view.Click(QStringLiteral("paletteEntry2")));
    view.Frames(1);
    // The choice is checked in the store only after this confirmation.
    ASSERT_TRUE(view.Click(QStringLiteral("overlayOkButton")));
    Settle(view);
    const QString chosen = PelmoraColorTools::ColorToString(Colors::GetAppBackgroundColors().at(2));
    EXPECT_EQ(store.GetString("settings/backgroundcolor"), chosen);
    const QImage shot = view.Grab();
    // Samples the middle of the third pixel row from the bottom, below the cards. QColor::name
    // gives "#" and lower-case digits, so a stored "1A2B3C" has to become "#1a2b3c" before the two
    // compare.
    EXPECT_EQ(QColor(shot.pixel(shot.width() / 2, shot.height() - 3)).name(),
              QLatin1Char('#') + chosen.toLower());
    view.SaveShot(QStringLiteral("settings-background-chosen"));
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

// The voice switch shows only with a speech engine; its row and its switch store the choice,
// and the screen still fits without scrolling.
TEST(SettingsView, TheVoiceSwitchShowsOnlyWithAnEngine) {
    for (const bool engine : {false, true}) {
        SCOPED_TRACE(engine);
        // Built before the harness in each round, so the engine's presence is settled when the
        // screen loads, and it is destroyed after the view.
        RecordingSpeechOutput speech(engine);
        ViewHarness view;
        ASSERT_TRUE(view.Start("Settings"));
        Settle(view);
        QQuickItem* toggle = Item(view, QStringLiteral("toggleVoice"));
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->isVisible(), engine);
        // Without an engine the switch is hidden and cannot be tapped, so the rest of the round
        // applies to the second case alone.
        if (!engine) {
            continue;
        }
        view.SaveShot(QStringLiteral("settings-voice"));
        EXPECT_FALSE(toggle->property("checked").toBool());
        PreferenceStore& store = *view.Services().Store();
        ASSERT_TRUE(view.Click(QStringLiteral("toggleVoice")));
        view.Frames(1);
        EXPECT_EQ(store.GetString("settings/voice"), "yes");
        EXPECT_TRUE(toggle->property("checked").toBool());
        // The label undoes what the switch did, which shows that both act on the same setting.
        ASSERT_TRUE(view.Click(QStringLiteral("voiceLabel")));
        view.Frames(1);
        EXPECT_EQ(store.GetString("settings/voice"), "no");
        EXPECT_FALSE(toggle->property("checked").toBool());
        EXPECT_LE(SceneRect(Item(view, QStringLiteral("backgroundButton"))).bottom(),
                  view.Window()->height());
        EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
    }
}

}  // namespace
