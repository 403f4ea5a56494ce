/*
 * Steps the app frame by frame to check the start screen's cover, its redirect to the cage list,
 * the feedback heart and the back key. Run starts the app, or restarts it on the same folder,
 * without running a frame; tests then advance with Frames and look at the current screen. Back
 * presses are posted to the input state and take effect in later frames, one press per frame.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include <memory>

#include "HeadlessApp.h"
#include "TempDataDir.h"
#include "core/DrumvoltaApp.h"
#include "core/InterfaceStart.h"
#include "core/PopUpController.h"
#include "platform/Application.h"
#include "platform/Input.h"
#include "platform/PreferenceStore.h"
#include "platform/SceneManager.h"

namespace {

// Stands in for the other screens and counts the back presses that reach a screen instead of a
// pop-up.
class CountingScreen : public InterfaceScene {
public:
    // Shared by all instances and never reset by the fixture, so a test that reads it must set it
    // to 0 first.
    static inline int backs = 0;
    void OnSceneBack() override { ++backs; }

protected:
    void Start() override {
        InterfaceScene::Start();
        PelmoraApp::Instance()->OnSceneStarted(this);
    }
};

// Lets a test switch whether back may close it, and keeps the ok flag of each close in order.
class TestPopUp : public PopUpController {
public:
    bool cancelable = true;
    QList<bool> closes;
    bool IsCancelablePopUp() const override { return cancelable; }
    void OnBeforePopUpClosed(bool ok) override { closes.append(ok); }
};

class StartScreenTest : public ::testing::Test {
protected:
    void Run(const std::function<void(PreferenceStore&)>& before = {}) {
        // The old app must be gone before the new one is built. The assignment below alone would
        // build the new one while the old still exists.
        services.reset();
        HeadlessApp::Options options;
        options.seed = 3;
        options.standIns = {QStringLiteral("CageList"), QStringLiteral("Settings"),
                            QStringLiteral("Other")};
        options.standIn = [] { return new CountingScreen(); };
        // No frame runs during the start, so tests can see the cover before the start screen's
        // first frame arms it.
        options.firstFrames = 0;
        // Gives a test the store before the first scene exists, for settings the start screen must
        // already find.
        options.beforeFirstScene = [&before](AppServices& app) {
            if (before) {
                before(*app.Store());
            }
        };
        options.dataFolder = data.Path();
        services = std::make_unique<HeadlessApp>(options);
    }
    // Null when another screen is current.
    InterfaceStart* Start() {
        return qobject_cast<InterfaceStart*>(services->Scenes().CurrentController());
    }
    void Frames(int n) { services->Loop().RunFrames(n); }

    TempDataDir data;
    std::unique_ptr<HeadlessApp> services;
};

TEST_F(StartScreenTest, TheCoverHidesOnTheFrameAfterTheStartScreenArmedIt) {
    Run();
    ASSERT_NE(Start(), nullptr);
    auto* cover = qobject_cast<StartCoverController*>(Start()->Cover());
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->IsVisible());
    Frames(1);  // the start screen's first frame arms the cover
    EXPECT_TRUE(cover->IsArmed());
    EXPECT_TRUE(cover->IsVisible());
    Frames(1);
    EXPECT_FALSE(cover->IsVisible());
    EXPECT_EQ(services->Scenes().ActiveSceneName(), "Start");
    EXPECT_FALSE(Start()->FeedbackHeartVisible());  // first start
}

TEST_F(StartScreenTest, WithTheStartScreenOffTheCageListOpensUnderTheCover) {
    Run([](PreferenceStore& store) { store.SetString("settings/showstartscreen", "no"); });
    // The cover may be deleted together with the start screen, so it is held by a QPointer and
    // checked for null before use.
    QPointer<StartCoverController> cover = qobject_cast<StartCoverController*>(Start()->Cover());
    Frames(1);
    ASSERT_FALSE(cover.isNull());
    EXPECT_TRUE(cover->IsVisible());
    Frames(1);
    // The cover was never taken down: it went away with the start screen.
    EXPECT_EQ(services->Scenes().ActiveSceneName(), "CageList");
    EXPECT_TRUE(cover.isNull() || cover->IsVisible());
    EXPECT_EQ(services->App().SceneToReturn(), "Start");
}

TEST_F(StartScreenTest, ComingBackHidesTheCoverAtOnceWithoutRedirecting) {
    Run();
    Frames(3);
    Start()->ClickPlay();
    Frames(2);
    ASSERT_EQ(services->Scenes().ActiveSceneName(), "CageList");
    // Stored only now, after the first start screen has passed. Coming back must not redirect
    // although the setting is off.
    services->Store()->SetString("settings/showstartscreen", "no");
    PelmoraApp::LoadAppScene("Start");
    Frames(1);
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(Start()->Cover(), nullptr);  // only the run's first start screen has one
    Frames(5);
    EXPECT_EQ(services->Scenes().ActiveSceneName(), "Start");  // no redirect this time
}

TEST_F(StartScreenTest, FeedbackHeartFromTheFifthStart) {
    for (int start = 1; start <= 5; ++start) {
        // Each Run restarts the app on the same folder, so the stored start count grows by one per
        // pass.
        Run();
        Frames(1);
        EXPECT_EQ(Start()->FeedbackHeartVisible(), start == 5) << start;
    }
}

TEST_F(StartScreenTest, BackClosesPopUpsTopFirstThenReachesTheScreen) {
    Run();
    Frames(3);
    Start()->ClickPlay();
    Frames(2);
    CountingScreen::backs = 0;
    auto* screen = qobject_cast<InterfaceScene*>(services->Scenes().CurrentController());
    auto* lower = new TestPopUp();
    auto* upper = new TestPopUp();
    lower->setParent(screen);
    upper->setParent(screen);
    // Closed pop-ups must stay alive, because their visibility and recorded closes are read
    // afterwards.
    lower->SetDestroyWhenClosed(false);
    upper->SetDestroyWhenClosed(false);
    lower->ShowPopUp();
    upper->ShowPopUp();
    upper->cancelable = false;

    // The press goes to the top pop-up only. Since that one refuses, the lower one does not get it
    // either.
    services->InputState().PostBackKeyReleased();
    Frames(1);
    EXPECT_TRUE(upper->IsVisible());  // not cancelable: back does nothing else
    EXPECT_TRUE(lower->IsVisible());
    upper->cancelable = true;

    // Three presses wait at once and each frame takes one: the first closes upper, the second
    // lower, and the third reaches the screen.
    for (int i = 0; i < 3; ++i) {
        services->InputState().PostBackKeyReleased();
    }
    Frames(1);
    EXPECT_FALSE(upper->IsVisible());
    EXPECT_TRUE(lower->IsVisible());
    Frames(1);
    EXPECT_FALSE(lower->IsVisible());
    EXPECT_EQ(CountingScreen::backs, 0);
    Frames(1);
    EXPECT_EQ(CountingScreen::backs, 1);
    // Back closes a pop-up with ok false, and each was closed exactly once.
    EXPECT_EQ(upper->closes, QList<bool>({false}));
    EXPECT_EQ(lower->closes, QList<bool>({false}));
}

TEST_F(StartScreenTest, BackOnTheStartScreenEndsTheAppOnlyWhenNoPopUpWasOpen) {
    Run();
    Frames(3);
    auto* popUp = new TestPopUp();
    popUp->setParent(Start());
    popUp->SetDestroyWhenClosed(false);
    popUp->ShowPopUp();
    // The counter covers the whole process, so the checks compare with its value here rather than
    // with 0.
    const int before = Application::QuitRequests();
    services->InputState().PostBackKeyReleased();
    Frames(1);
    EXPECT_FALSE(popUp->IsVisible());
    EXPECT_EQ(Application::QuitRequests(), before);  // the press closed the pop-up only

    // With no pop-up left, the same key now asks the app to quit, once.
    services->InputState().PostBackKeyReleased();
    Frames(1);
    EXPECT_EQ(Application::QuitRequests(), before + 1);
}

}  // namespace
