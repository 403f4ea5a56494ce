#include <gtest/gtest.h>

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <functional>
#include <memory>

#include "RecordingSpeechOutput.h"
#include "ViewHarness.h"
#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"
#include "platform/PreferenceStore.h"
#include "platform/SceneManager.h"
#include "spin/InterfaceSpin.h"
#include "spin/OverlaySpinMenuController.h"
#include "tools/Tools.h"

namespace {

// The spin screen as a caller uses it for a room: the voice, the counts of the drum and the
// keyboard, in the app's window under a display.
class SpinCallerView : public ::testing::Test {
protected:
    // A numbers cage of `balls` balls, selected with "CageList" to return to, and the spin
    // screen on it.
    void Open(int balls) {
        UserCage::BallList list;
        for (int i = 0; i < balls; ++i) {
            list.append(std::make_shared<UserCageBall>(
                QString::number(i + 1), Tools::GetDefaultOptionColour(i), QString(), nullptr,
                ResultTextAlignment::Id::Middle, 1, QStringLiteral("212121")));
        }
        UserCageManager& store = view.Services().CageStore();
        ASSERT_TRUE(store.AddNewCage(std::make_shared<UserCage>(QStringLiteral("Bingo night"), list,
                                                                QString(),
                                                                QStringLiteral("FFC107"))));
        view.Services().App().SetLastSelectedCageIndex(store.GetNumCages() - 1);
        view.Services().App().SetSceneToReturn(QStringLiteral("CageList"));
        view.Services().Scenes().Register(QStringLiteral("CageList"), [] { return new Behaviour(); });
        ASSERT_TRUE(view.Start(QStringLiteral("Spin")));
        ASSERT_NE(Spin(), nullptr);
    }
    InterfaceSpin* Spin() {
        return qobject_cast<InterfaceSpin*>(view.Services().Scenes().CurrentController());
    }
    bool FramesUntil(const std::function<bool()>& condition, int maxFrames = 3600) {
        for (int i = 0; i < maxFrames && !condition(); ++i) {
            view.Frames(1);
        }
        return condition();
    }
    bool Spinning() {
        return FramesUntil([this] { return Spin()->GetCageState() == InterfaceSpin::SPINNING; });
    }
    bool ResultShown() {
        return FramesUntil([this] {
            return Spin()->GetCageState() == InterfaceSpin::STOPPED && !Spin()->IsResultPending();
        });
    }
    // The views' animations run on the wall clock.
    void Settle(int milliseconds = 600) {
        QTest::qWait(milliseconds);
        view.Frames(1);
    }
    QQuickItem* Item(const char* name) const {
        return qobject_cast<QQuickItem*>(view.Find(QString::fromUtf8(name)));
    }
    bool Visible(const char* name) const {
        const QQuickItem* item = Item(name);
        return item && item->isVisible();
    }
    void ExpectNoWarnings() const {
        EXPECT_TRUE(view.Warnings().isEmpty())
            << qPrintable(view.Warnings().join(QLatin1Char('\n')));
    }

    ViewHarness view;
};

// With an engine the menu has the voice switch, which turns the voice on and off and reads
// the next result; without one it has none.
TEST_F(SpinCallerView, TheMenuHasTheVoiceSwitchOnlyWithAnEngine) {
    RecordingSpeechOutput speech;
    Open(6);
    ASSERT_TRUE(Spinning());
    Spin()->OnButtonMenu();
    Settle();
    ASSERT_TRUE(Visible("menuVoice"));
    EXPECT_TRUE(Visible("voiceOff"));
    ASSERT_TRUE(view.Click(QStringLiteral("menuVoice")));
    view.Frames(1);
    EXPECT_TRUE(Visible("voiceOn"));
    EXPECT_EQ(view.Services().Store()->GetString("settings/voice"), "yes");
    Settle(300);
    view.SaveShot(QStringLiteral("spin-menu-voice"));
    ASSERT_TRUE(view.Click(QStringLiteral("spinMenuBackground")));
    Settle();
    Spin()->OnButtonStartStop();
    ASSERT_TRUE(ResultShown());
    ASSERT_EQ(speech.requests.size(), 1);
    EXPECT_EQ(speech.requests[0].text, Spin()->LastResultText());
    EXPECT_EQ(speech.requests[0].languageTag, "en");
    ExpectNoWarnings();
}

TEST_F(SpinCallerView, WithoutAnEngineTheMenuHasNoVoiceSwitch) {
    RecordingSpeechOutput speech(false);
    Open(3);
    Spin()->OnButtonMenu();
    Settle();
    EXPECT_TRUE(Visible("menuSound"));
    ASSERT_NE(Item("menuVoice"), nullptr);
    EXPECT_FALSE(Visible("menuVoice"));
    ExpectNoWarnings();
}

QString TextOf(const QQuickItem* item) {
    return item ? item->property("text").toString() : QString();
}

// The counts under the title follow the visit; after the last result the screen says all are
// drawn and its button fills the drum again.
TEST_F(SpinCallerView, TheCountsShowAndTheDrumFillsAgainAfterTheLastBall) {
    Open(5);
    ASSERT_TRUE(Spinning());
    Settle(300);
    EXPECT_EQ(TextOf(Item("textBallsLeft")), "In the drum: 5");
    EXPECT_EQ(TextOf(Item("textBallsDrawn")), "Drawn: 0");
    EXPECT_FALSE(Visible("buttonRefill"));
    view.SaveShot(QStringLiteral("spin-counts"));
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(Spinning());
        Spin()->OnButtonStartStop();
        ASSERT_TRUE(ResultShown());
        if (i < 4) {
            view.Frames(1);
            Spin()->OnButtonStartStop();
        }
    }
    Settle(1200);
    EXPECT_FALSE(Visible("textBallsLeft"));
    EXPECT_TRUE(Visible("textAllBallsDrawn"));
    EXPECT_EQ(TextOf(Item("textAllBallsDrawn")), "All balls drawn");
    EXPECT_EQ(TextOf(Item("textBallsDrawn")), "Drawn: 5");
    ASSERT_TRUE(Visible("buttonRefill"));
    // The offer stands clear of the drawn ball.
    const QQuickItem* refill = Item("buttonRefill");
    const QQuickItem* upperHalf = Item("resultBallUpperHalf");
    EXPECT_LE(refill->mapToScene(QPointF(0, refill->height())).y(),
              upperHalf->mapToScene(QPointF(0, 0)).y());
    view.SaveShot(QStringLiteral("spin-all-drawn"));

    // The new screen may reuse the old one's address: the old one must be gone.
    const QPointer<InterfaceSpin> before = Spin();
    ASSERT_TRUE(view.Click(QStringLiteral("buttonRefill")));
    view.Frames(2);
    ASSERT_TRUE(before.isNull());
    ASSERT_NE(Spin(), nullptr);
    ASSERT_TRUE(Spinning());
    EXPECT_EQ(TextOf(Item("textBallsLeft")), "In the drum: 5");
    EXPECT_EQ(TextOf(Item("textBallsDrawn")), "Drawn: 0");
    EXPECT_FALSE(Visible("buttonRefill"));
    ExpectNoWarnings();
}

}  // namespace
