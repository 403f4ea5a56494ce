#include <gtest/gtest.h>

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

}  // namespace
