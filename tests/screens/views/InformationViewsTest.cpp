/*
 * Drives the About, feedback, apps and agreement screens through a ViewHarness, using clicks on
 * named items and back keys, and checks what the view then shows. A test starts a scene, lets it
 * settle, acts, settles again, and compares item properties, the active scene's name and what the
 * device fake recorded, such as opened URLs or clipboard texts. The fakes are built before the
 * harness, so they outlive it when the test ends. Every test also ends by requiring an empty
 * warning list, so it can fail on a warning although its screen behaved.
 */
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <optional>

#include "FakeDeviceServices.h"
#include "ScriptedConsentProvider.h"
#include "ViewHarness.h"
#include "core/DrumvoltaApp.h"
#include "platform/Input.h"
#include "platform/PreferenceStore.h"
#include "platform/SceneManager.h"
#include "screens/AppInfo.h"
#include "screens/Gdpr.h"
#include "screens/InterfaceAbout.h"
#include "text/TextProvider.h"

namespace {

// Gives null both for a name that is not found and for an object that is no QQuickItem, so a
// caller that uses the result directly relies on the item being there.
QQuickItem* Item(const ViewHarness& view, const QString& name) {
    return qobject_cast<QQuickItem*>(view.Find(name));
}

// The wait in the middle is real time, during which Qt's event loop runs; the frames after it let
// the view take up what the wait finished.
void Settle(ViewHarness& view) {
    view.Frames(3);
    QTest::qWait(400);
    view.Frames(3);
}

// The key goes in through the input state and not as a window event, so these tests cover the
// screens' reaction to it, not its delivery by the platform.
void BackKey(ViewHarness& view) {
    view.Services().InputState().PostBackKeyReleased();
    Settle(view);
}

QString Active(ViewHarness& view) { return view.Services().Scenes().ActiveSceneName(); }

// The view's item of the About block whose line starts with the text of `id`.
QString BlockItemOf(ViewHarness& view, const QString& id) {
    // The cast succeeds only while About is the current controller, so this helper is for use
    // after that scene has become active.
    auto* about = qobject_cast<InterfaceAbout*>(view.Services().Scenes().CurrentController());
    const QList<AboutBlockController*>& blocks = about->Manager()->BlockControllers();
    // The position in the controllers' list doubles as the number in the item's name: a match at
    // index 3 gives "aboutBlock3". The first match wins, and the text is looked up in the current
    // language.
    for (int i = 0; i < blocks.size(); ++i) {
        if (blocks[i]->Text().startsWith(TextProvider::GetText(id))) {
            return QStringLiteral("aboutBlock%1").arg(i);
        }
    }
    // An empty name stands for "no such block"; the caller has to test for it before building
    // other names from it.
    return QString();
}

// From the settings to About, every block on a card; the Qt block opens its licence in the
// details sheet, back closes the sheet, and back again returns to the settings.
TEST(InformationViews, AboutFromTheSettingsWithTheQtLicenceOpen) {
    FakeDeviceServices device;
    ViewHarness view;
    ASSERT_TRUE(view.Start("Settings"));
    Settle(view);
    ASSERT_TRUE(Item(view, "aboutButton")->isVisible());
    ASSERT_TRUE(view.Click("aboutButton"));
    Settle(view);
    ASSERT_EQ(Active(view), "About");
    view.SaveShot("about");
    // The end of the column: the fonts and the legal notes.
    QQuickItem* viewport = Item(view, "aboutViewport");
    // The largest scroll offset is the content's height less the visible height: content of 1500
    // in a viewport of 800 ends at 700.
    viewport->setProperty("contentY", viewport->property("contentHeight").toReal() -
                                          viewport->height());
    Settle(view);
    view.SaveShot("about-end");
    viewport->setProperty("contentY", 0);
    Settle(view);

    const QString qt = BlockItemOf(view, "AboutContentQt");
    ASSERT_FALSE(qt.isEmpty());
    // Keeps only the number behind the ten letters of "aboutBlock", so "aboutBlock3" leads to the
    // label "aboutBlockText3".
    QQuickItem* label = Item(view, "aboutBlockText" + qt.mid(QStringLiteral("aboutBlock").size()));
    ASSERT_NE(label, nullptr);
    // Text.StyledText, over the escaped text the controller makes; never rich text.
    EXPECT_EQ(label->property("textFormat").toInt(), 4);
    // Checked before the click, so that the visible sheet afterwards is known to come from it.
    EXPECT_FALSE(Item(view, "detailsOverlay")->isVisible());
    ASSERT_TRUE(view.Click(qt));
    Settle(view);
    QQuickItem* details = Item(view, "textDetails");
    ASSERT_TRUE(Item(view, "detailsOverlay")->isVisible());
    EXPECT_EQ(details->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_TRUE(details->property("text").toString().startsWith("Qt 6\n\n"));
    EXPECT_GT(details->height(), Item(view, "scrollRectDetails")->height());  // it scrolls
    view.SaveShot("about-qt-details");

    BackKey(view);
    EXPECT_FALSE(Item(view, "detailsOverlay")->isVisible());
    EXPECT_EQ(Active(view), "About");
    // Opened a second time to try the other way out, the sheet's own close button.
    ASSERT_TRUE(view.Click(qt));
    Settle(view);
    ASSERT_TRUE(view.Click("buttonCloseDetails"));
    Settle(view);
    EXPECT_FALSE(Item(view, "detailsOverlay")->isVisible());

    // The log block copies the log; the toast says so.
    ASSERT_TRUE(view.Click(BlockItemOf(view, "CopyLogToClipboard")));
    view.Frames(2);
    ASSERT_EQ(device.clipboard.size(), 1);
    // The log is fetched again after the copy, so the two agree only as long as nothing is logged
    // in between.
    EXPECT_EQ(device.clipboard[0], view.Services().App().GetLogContents());
    view.SaveShot("about-log-copied");

    // With the sheet already closed, this back key leaves the screen itself.
    BackKey(view);
    EXPECT_EQ(Active(view), "Settings");
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

// The heart of the start screen opens the feedback screen; rating closes it for good.
TEST(InformationViews, TheHeartOpensTheFeedbackScreen) {
    FakeDeviceServices device;
    ViewHarness view;
    // Stored before the scene starts, so the start screen finds this count when it comes up.
    view.Services().Store()->SetInt("misc/numappstarts", 6);
    ASSERT_TRUE(view.Start("Start"));
    Settle(view);
    ASSERT_TRUE(Item(view, "feedbackHeart")->isVisible());
    ASSERT_TRUE(view.Click("feedbackHeart"));
    Settle(view);
    ASSERT_EQ(Active(view), "Feedback");
    EXPECT_TRUE(Item(view, "imageFeedback")->isVisible());
    view.SaveShot("feedback");
    ASSERT_TRUE(view.Click("rateButton"));
    Settle(view);
    EXPECT_EQ(Active(view), "Start");
    ASSERT_EQ(device.openedUrls.size(), 1);
    EXPECT_EQ(device.openedUrls[0].toString(), view.Services().App().GetAppRateLink());
    EXPECT_FALSE(Item(view, "feedbackHeart")->isVisible());
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

// Replaces the app list with fixed content: a text, then the same app twice. The view numbers its
// slots by list position, so the text is slot 0 and the apps are slots 1 and 2.
class AppWithAList : public DrumvoltaApp {
public:
    QVariantList GetAppList() const override {
        return {QStringLiteral("More from us"), QVariant::fromValue(AppInfo::AppId::Drumvolta),
                QVariant::fromValue(AppInfo::AppId::Drumvolta)};
    }
};

TEST(InformationViews, TheAppsScreenShowsATextAndTwoApps) {
    FakeDeviceServices device;
    AppServices::Options options;
    // The app is made by this factory, so the options must be filled in before the harness is
    // constructed with them.
    options.makeApp = [] { return std::unique_ptr<DrumvoltaApp>(new AppWithAList()); };
    ViewHarness view(options);
    ASSERT_TRUE(view.Start("Start"));
    Settle(view);
    view.Services().App().LoadKnowOurAppsScene("Start");
    Settle(view);
    ASSERT_EQ(Active(view), "Apps");
    view.SaveShot("apps");
    EXPECT_EQ(Item(view, "slotText0")->property("text").toString(), "More from us");
    EXPECT_TRUE(Item(view, "slotText0")->isVisible());
    for (const char* name : {"appSlot1", "appSlot2"}) {
        ASSERT_NE(Item(view, name), nullptr) << name;
    }
    EXPECT_EQ(Item(view, "slotAppName1")->property("text").toString(), "Drumvolta");
    ASSERT_TRUE(view.Click("appSlot2"));
    view.Frames(1);
    // One tap must open exactly one URL; a second entry would mean that the tap was handled twice.
    ASSERT_EQ(device.openedUrls.size(), 1);
    BackKey(view);
    EXPECT_EQ(Active(view), "Start");
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

// Where advertising needs consent, the agreement screen hosts the check: its panels, with
// the consent service's form over them.
TEST(InformationViews, TheAgreementScreenAndItsPanels) {
    FakeDeviceServices device;
    ScriptedConsentProvider provider;
    // Set before the start, which is why asking for "Start" below ends on "Agreement".
    Gdpr::SetAdvertisingComponentPresent(true);
    ViewHarness view;
    ASSERT_TRUE(view.Start("Start"));
    Settle(view);
    ASSERT_EQ(Active(view), "Agreement");
    EXPECT_TRUE(Item(view, "panelChooseAds")->isVisible());
    EXPECT_FALSE(Item(view, "safeAreaPanel")->isVisible());
    view.SaveShot("agreement");
    ASSERT_TRUE(view.Click("buttonPartners"));
    Settle(view);
    EXPECT_FALSE(Item(view, "panelChooseAds")->isVisible());
    EXPECT_TRUE(Item(view, "panelPartners")->isVisible());
    view.SaveShot("agreement-partners");
    // Inside a panel the back key returns to the first panel and does not leave the screen.
    BackKey(view);
    EXPECT_TRUE(Item(view, "panelChooseAds")->isVisible());
    ASSERT_TRUE(view.Click("buttonNonPersonalized"));
    Settle(view);
    EXPECT_TRUE(Item(view, "panelNonPersonalized")->isVisible());
    ASSERT_TRUE(view.Click("buttonNonPersonalizedBack"));
    Settle(view);
    EXPECT_TRUE(Item(view, "panelChooseAds")->isVisible());

    // The scripted answer stands in for the user finishing the consent form; with consent obtained
    // the screen moves on to the scene first asked for.
    provider.Dismiss(ConsentProvider::Status::Obtained);
    Settle(view);
    EXPECT_EQ(Active(view), "Start");
    // The flag is set through a static call and does not belong to the harness, so it is put back
    // for the tests that follow in this process.
    Gdpr::SetAdvertisingComponentPresent(false);
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

}  // namespace
