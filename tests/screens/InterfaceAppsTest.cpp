/*
 * Checks how the apps screen turns the app controller's list into slots, and where back leads from
 * it. AppWithAList replaces the list, the fixture's Run installs it through the makeApp factory,
 * and OpenApps then loads the screen with the name of the scene to return to. Texts and known apps
 * become slots in list order; the other entries leave no gap.
 */
#include "InformationScreenFixture.h"
#include "screens/AppInfo.h"
#include "screens/InterfaceApps.h"
#include "text/TextProvider.h"

namespace {

// An app controller that lists a heading and the maker's apps, with entries the screen skips.
class AppWithAList : public DrumvoltaApp {
public:
    QVariantList GetAppList() const override {
        return {QStringLiteral("More from us"), QVariant::fromValue(AppInfo::AppId::Drumvolta),
                QVariant::fromValue(AppInfo::AppId(9)),  // not a listed app
                42,                                      // neither a text nor an app
                QVariant::fromValue(AppInfo::AppId::Drumvolta)};
    }
};

class AppsTest : public InformationScreenTest {
protected:
    void OpenApps(const QString& sceneToReturn) {
        Run("Start", {}, [] { return std::unique_ptr<DrumvoltaApp>(new AppWithAList()); });
        App().LoadKnowOurAppsScene(sceneToReturn);
        Frames(2);
    }
};

TEST_F(AppsTest, ATextAndTwoAppsGiveATextSlotAndTwoAppSlotsInOrder) {
    OpenApps("Settings");
    InterfaceApps* apps = Screen<InterfaceApps>();
    ASSERT_NE(apps, nullptr);
    const QList<QObject*>& entries = apps->Slots();
    // Five list entries leave three slots: id 9 and the number 42 are skipped, while the app
    // listed twice keeps both its slots.
    ASSERT_EQ(entries.size(), 3);
    auto* heading = qobject_cast<SlotTextController*>(entries[0]);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->Text(), "More from us");
    for (int i : {1, 2}) {
        auto* app = qobject_cast<SlotAppController*>(entries[i]);
        ASSERT_NE(app, nullptr) << i;
        EXPECT_EQ(app->TextName(), "Drumvolta");
        EXPECT_EQ(app->TextDescription(), TextProvider::GetText("AppDescDrumvolta"));
        EXPECT_EQ(app->ImageIcon(), "drum");
        EXPECT_FALSE(app->Info().IsInIos());
    }
    qobject_cast<SlotAppController*>(entries[1])->OnClick();
    EXPECT_EQ(Opened(),
              QStringList{"https://play.google.com/store/apps/details?id=es.pelmora.drumvolta"});
    EXPECT_FALSE(AppInfo::Create(AppInfo::AppId(9), *apps).has_value());

    Back();
    EXPECT_EQ(Active(), "Settings");
}

TEST_F(AppsTest, WithoutASceneToReturnToBackGoesToTheStartScreen) {
    OpenApps("");
    // The app began on Start, so this makes sure that the last check sees a return and not a
    // screen never left.
    ASSERT_EQ(Active(), "Apps");
    Screen<InterfaceApps>()->ClickBack();
    Frames(1);
    EXPECT_EQ(Active(), "Start");
}

}  // namespace
