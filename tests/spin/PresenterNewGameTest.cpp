#include <gtest/gtest.h>

#include <QPointer>
#include <functional>

#include "SpinScreenFixture.h"
#include "core/PelmoraApp.h"
#include "platform/AppWindow.h"
#include "platform/Input.h"
#include "spin/BingoBoardModel.h"
#include "spin/PresenterViewController.h"

namespace {

using PresenterNewGameTest = SpinScreenFixture;

// Whether the next visit opens in the presenter view: only when the new game was asked for in
// the view and the view still shows when the spin screen is replaced by the new visit. Then
// the window stays full screen; in every other case it is back to its own shape, and nothing
// is left over for a later visit.
TEST_F(PresenterNewGameTest, TheNextVisitOpensInTheViewOnlyWhenTheGameWasRenewedInIt) {
    const struct {
        const char* name;
        bool presenting;
        // Between the refill and the end of the frame that loads the next scene.
        std::function<void(InterfaceSpin*)> meanwhile;
        const char* scene;
        bool nextPresenting;
    } cases[] = {
        {"renewed in the view", true, {}, "Spin", true},
        {"renewed on the phone", false, {}, "Spin", false},
        {"the view left before the load", true, [](InterfaceSpin* s) { s->OnKeyPresenter(); },
         "Spin", false},
        {"another screen asked for after it", true,
         [](InterfaceSpin*) { PelmoraApp::LoadAppScene(QStringLiteral("CageList")); }, "CageList",
         false},
    };
    App().SetCageSpinSpeed(Tools::SpinSpeed::Fast);
    StoreCage(PlainCage(QStringLiteral("Bingo"), 3, QString()));
    for (const auto& c : cases) {
        InterfaceSpin* spin = ShowSpin();
        if (c.presenting) {
            spin->OnKeyPresenter();
        }
        ASSERT_EQ(DrawAll(spin, 3).size(), 3) << c.name;
        ASSERT_TRUE(spin->AllBallsDrawn()) << c.name;
        const QPointer<InterfaceSpin> old(spin);
        spin->OnButtonRefill();
        if (c.meanwhile) {
            c.meanwhile(spin);
        }
        Frames(1);
        ASSERT_TRUE(old.isNull()) << c.name;
        EXPECT_EQ(Active(), QString::fromUtf8(c.scene)) << c.name;
        EXPECT_EQ(services->Window().IsFullScreen(), c.nextPresenting) << c.name;
        if (auto* fresh = qobject_cast<InterfaceSpin*>(services->Scenes().CurrentController())) {
            EXPECT_EQ(fresh->Presenter()->IsActive(), c.nextPresenting) << c.name;
            EXPECT_EQ(fresh->Presenter()->Board()->LitCount(), 0) << c.name;
            ASSERT_TRUE(RunUntil([fresh] { return fresh->GetCageState() == InterfaceSpin::SPINNING; }))
                << c.name;
            EXPECT_EQ(fresh->BallsLeft(), 3) << c.name;
            EXPECT_TRUE(HistoryTexts(fresh).isEmpty()) << c.name;
            fresh->Presenter()->Leave();
        }
        // Nothing carries over to a visit opened the ordinary way.
        EXPECT_FALSE(ShowSpin()->Presenter()->IsActive()) << c.name;
        EXPECT_FALSE(services->Window().IsFullScreen()) << c.name;
    }
}

// N renews the game once every ball is drawn and only from the bare drum: before the drum is
// empty, or with the history, the keys or the menu open, it does nothing.
TEST_F(PresenterNewGameTest, TheNewGameKeyActsOnlyOnAnEmptyDrumInSight) {
    StoreCage(QStringLiteral("Keys"), 2);
    InterfaceSpin* spin = ShowSpin();
    ASSERT_FALSE(Draw(spin).isEmpty());
    spin->OnKeyRefill();
    Frames(1);
    EXPECT_EQ(services->Scenes().CurrentController(), spin);
    Frames(1);
    spin->OnButtonStartStop();
    ASSERT_FALSE(Draw(spin).isEmpty());
    ASSERT_TRUE(spin->AllBallsDrawn());

    const auto back = [this] { services->InputState().PostBackKeyReleased(); };
    const struct {
        const char* name;
        std::function<void()> open;
        std::function<void()> close;
    } covers[] = {
        {"history", [spin] { spin->OnKeyHistory(); }, [spin] { spin->OnKeyHistory(); }},
        {"keys", [spin] { spin->OnKeyHelp(); }, back},
        {"menu", [spin] { spin->OnButtonMenu(); }, back},
    };
    for (const auto& c : covers) {
        c.open();
        Frames(1);
        spin->OnKeyRefill();
        Frames(1);
        EXPECT_EQ(services->Scenes().CurrentController(), spin) << c.name;
        c.close();
        Frames(FRAMES_PER_SECOND);
        ASSERT_EQ(services->Scenes().CurrentController(), spin) << c.name;
        ASSERT_FALSE(spin->IsShowingHistoryPanel() || spin->KeysHelpVisible() ||
                     spin->IsShowingMenu())
            << c.name;
    }
    const QPointer<InterfaceSpin> old(spin);
    spin->OnKeyRefill();
    Frames(1);
    EXPECT_TRUE(old.isNull());
    auto* fresh = qobject_cast<InterfaceSpin*>(services->Scenes().CurrentController());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Active(), QStringLiteral("Spin"));
}

}  // namespace
