#include <gtest/gtest.h>

#include <QPointer>
#include <QQuickItem>

#include "RecordingSpeechOutput.h"
#include "SpinViewFixture.h"
#include "platform/PreferenceStore.h"
#include "spin/InterfaceSpin.h"
#include "spin/OverlaySpinMenuController.h"

namespace {

// The spin screen as a caller uses it for a room: the voice, the counts of the drum and the
// keyboard, in the app's window under a display.
class SpinCallerView : public SpinViewFixture {
protected:
    // A numbers cage of `balls` balls, selected with "CageList" to return to, and the spin
    // screen on it.
    void Open(int balls) {
        StoreCage(Numbers(balls));
        SelectCage();
        StandInForCageList();
        StartSpin();
    }
    bool Visible(const char* name) const {
        const QQuickItem* item = Item(name);
        return item && item->isVisible();
    }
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
    ASSERT_TRUE(Draws(5));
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
