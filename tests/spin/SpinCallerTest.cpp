#include <gtest/gtest.h>

#include <QSignalSpy>

#include <QPointer>

#include "RecordingSpeechOutput.h"
#include "SpinScreenFixture.h"
#include "platform/Input.h"
#include "platform/PreferenceStore.h"
#include "spin/OverlaySpinMenuController.h"
#include "text/PelmoraLanguage.h"
#include "text/TextProvider.h"

namespace {

using SpinCallerTest = SpinScreenFixture;
using Request = RecordingSpeechOutput::Request;

// Each result is handed to the speech output once, as it shows, with its text and the app's
// language; nothing is read before the voice is switched on, nor after it is switched off.
TEST_F(SpinCallerTest, TheVoiceReadsEachResultOnceInTheAppsLanguageWhileItIsOn) {
    RecordingSpeechOutput speech;
    App().SetLanguage(PelmoraLanguage::Spanish);
    StoreCage(QStringLiteral("Voz"), 5);
    EXPECT_FALSE(App().VoiceEnabled());
    InterfaceSpin* spin = ShowSpin();
    OverlaySpinMenuController* menu = spin->SpinMenu();
    EXPECT_TRUE(menu->VoiceVisible());
    EXPECT_FALSE(menu->VoiceOn());

    ASSERT_FALSE(Draw(spin).isEmpty());
    EXPECT_TRUE(speech.requests.isEmpty());
    Frames(1);
    spin->OnButtonStartStop();

    spin->OnButtonMenu();
    menu->OnClickVoice();
    EXPECT_TRUE(menu->VoiceOn());
    EXPECT_TRUE(App().VoiceEnabled());
    EXPECT_EQ(services->Store()->GetString(QStringLiteral("settings/voice")), "yes");
    EXPECT_GE(speech.prepares, 1);  // the engine warms up before the first result
    menu->Close();

    QList<Request> expected;
    for (int i = 0; i < 3; ++i) {
        const QString text = Draw(spin);
        ASSERT_FALSE(text.isEmpty());
        expected.append({text, QStringLiteral("es")});
        // Asked for as the result shows, not later.
        EXPECT_EQ(speech.requests, expected) << "draw " << i;
        Frames(1);
        spin->OnButtonStartStop();
    }
    Frames(3 * FRAMES_PER_SECOND);
    EXPECT_EQ(speech.requests, expected);

    spin->OnButtonMenu();
    menu->OnClickVoice();
    EXPECT_FALSE(App().VoiceEnabled());
    EXPECT_EQ(services->Store()->GetString(QStringLiteral("settings/voice")), "no");
    menu->Close();
    ASSERT_FALSE(Draw(spin).isEmpty());
    EXPECT_EQ(speech.requests, expected);
}

// Without an engine the menu has no voice switch and no result is read, whatever is stored;
// an engine that fails during the visit takes its switch away too.
TEST_F(SpinCallerTest, WithoutAnEngineTheMenuHasNoVoiceSwitchAndNothingIsRead) {
    App().SetVoiceEnabled(true);
    StoreCage(QStringLiteral("Mute"), 4);
    {
        // No speech output at all.
        InterfaceSpin* spin = ShowSpin();
        EXPECT_FALSE(spin->SpinMenu()->VoiceVisible());
        ASSERT_FALSE(Draw(spin).isEmpty());
    }
    {
        RecordingSpeechOutput speech(false);
        InterfaceSpin* spin = ShowSpin();
        OverlaySpinMenuController* menu = spin->SpinMenu();
        EXPECT_FALSE(menu->VoiceVisible());
        menu->OnClickVoice();
        EXPECT_TRUE(App().VoiceEnabled());  // a hidden switch changes nothing
        ASSERT_FALSE(Draw(spin).isEmpty());
        EXPECT_TRUE(speech.requests.isEmpty());
    }
    {
        RecordingSpeechOutput speech;
        InterfaceSpin* spin = ShowSpin();
        OverlaySpinMenuController* menu = spin->SpinMenu();
        EXPECT_TRUE(menu->VoiceVisible());
        ASSERT_FALSE(Draw(spin).isEmpty());
        EXPECT_EQ(speech.requests.size(), 1);
        speech.SetAvailable(false);
        EXPECT_FALSE(menu->VoiceVisible());
        Frames(1);
        spin->OnButtonStartStop();
        ASSERT_FALSE(Draw(spin).isEmpty());
        EXPECT_EQ(speech.requests.size(), 1);
    }
}

// The counts follow a whole visit of five balls and move as each result shows; after the
// fifth the drum says that all are drawn, and filling it again is a new visit of the five with
// an empty history.
TEST_F(SpinCallerTest, TheCountsFollowAWholeVisitAndTheDrumFillsAgain) {
    StoreCage(QStringLiteral("Five"), 5);
    InterfaceSpin* spin = ShowSpin();
    ASSERT_TRUE(RunUntil([spin] { return spin->GetCageState() == InterfaceSpin::SPINNING; }));
    QList<QPair<int, int>> counts = {{spin->BallsLeft(), spin->BallsDrawn()}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(spin->AllBallsDrawn());
        spin->OnButtonStartStop();
        ASSERT_TRUE(RunUntil([spin] { return spin->IsResultPending(); }));
        EXPECT_EQ(spin->BallsDrawn(), i) << "before the result shows";
        ASSERT_TRUE(RunUntil([spin] { return ResultShown(spin); }));
        counts.append({spin->BallsLeft(), spin->BallsDrawn()});
        Frames(1);
        spin->OnButtonStartStop();
        RunUntil([spin] { return spin->GetCageState() == InterfaceSpin::SPINNING; }, 30);
    }
    const QList<QPair<int, int>> expected = {{5, 0}, {4, 1}, {3, 2}, {2, 3}, {1, 4}, {0, 5}};
    EXPECT_EQ(counts, expected);
    EXPECT_TRUE(spin->AllBallsDrawn());
    EXPECT_EQ(spin->BallsLeftText(), QStringLiteral("In the drum: 0"));
    EXPECT_EQ(spin->BallsDrawnText(), QStringLiteral("Drawn: 5"));
    EXPECT_EQ(TextProvider::GetText(QStringLiteral("SpinAllBallsDrawn")), "All balls drawn");
    // The touch after the last result hid it and left the screen stopped, as it was.
    EXPECT_EQ(spin->GetCageState(), InterfaceSpin::STOPPED);
    EXPECT_EQ(HistoryTexts(spin).size(), 5);

    // The old screen goes with the reload; a new one may take its address.
    QPointer<InterfaceSpin> old(spin);
    spin->OnButtonRefill();
    Frames(1);
    auto* fresh = qobject_cast<InterfaceSpin*>(services->Scenes().CurrentController());
    ASSERT_NE(fresh, nullptr);
    ASSERT_TRUE(old.isNull());
    EXPECT_EQ(Active(), QStringLiteral("Spin"));
    EXPECT_EQ(App().SceneToReturn(), QStringLiteral("CageList"));
    ASSERT_TRUE(RunUntil([fresh] { return fresh->GetCageState() == InterfaceSpin::SPINNING; }));
    EXPECT_EQ(fresh->Rig()->NumBalls(), 5);
    EXPECT_EQ(fresh->BallsLeft(), 5);
    EXPECT_EQ(fresh->BallsDrawn(), 0);
    EXPECT_FALSE(fresh->AllBallsDrawn());
    EXPECT_TRUE(HistoryTexts(fresh).isEmpty());

    // Before the drum is empty there is nothing to fill.
    ASSERT_FALSE(Draw(fresh).isEmpty());
    fresh->OnButtonRefill();
    Frames(1);
    EXPECT_EQ(services->Scenes().CurrentController(), fresh);
    EXPECT_EQ(HistoryTexts(fresh).size(), 1);
}

// Each key acts on what is shown on top: Space stops and spins again on the bare drum and
// confirms an open list; H shows and hides the history; "?" the keys; S shakes; with the menu
// open the drum's keys do nothing. The back key keeps its ways: it closes the keys and the
// menu, leaves the history open, and otherwise leaves the screen.
TEST_F(SpinCallerTest, KeysActOnWhatIsShownOnTop) {
    StoreCage(QStringLiteral("Keys"), 6);
    InterfaceSpin* spin = ShowSpin([](InterfaceSpin* s) {
        // A device with a motion sensor at rest: S shakes all the same.
        s->SetAccelerationSource([] { return QVector3D(0.0f, -1.0f, 0.0f); });
    });
    const auto back = [this] {
        services->InputState().PostBackKeyReleased();
        Frames(1);
    };
    QSignalSpy shakes(spin, &InterfaceSpin::ballsShaken);
    ASSERT_TRUE(RunUntil([spin] { return spin->GetCageState() == InterfaceSpin::SPINNING; }));
    Frames(FRAMES_PER_SECOND + 5);
    ASSERT_FALSE(spin->DesktopShake());
    spin->OnKeyShake();
    Frames(1);
    EXPECT_EQ(shakes.size(), 1);

    // The menu covers the drum: its keys wait; H and "?" take the menu's place.
    spin->OnButtonMenu();
    Frames(FRAMES_PER_SECOND + 5);
    spin->OnKeyStartStop();
    spin->OnKeyShake();
    Frames(1);
    EXPECT_FALSE(spin->WantsToStop());
    EXPECT_EQ(shakes.size(), 1);
    spin->OnKeyHistory();
    EXPECT_FALSE(spin->IsShowingMenu());
    EXPECT_TRUE(spin->IsShowingHistoryPanel());
    back();
    EXPECT_TRUE(spin->IsShowingHistoryPanel());
    spin->OnKeyStartStop();
    EXPECT_FALSE(spin->IsShowingHistoryPanel());
    EXPECT_FALSE(spin->WantsToStop());
    spin->OnButtonMenu();
    spin->OnKeyHelp();
    EXPECT_FALSE(spin->IsShowingMenu());
    EXPECT_TRUE(spin->KeysHelpVisible());
    spin->OnKeyShake();
    spin->OnKeyStartStop();
    EXPECT_FALSE(spin->KeysHelpVisible());
    EXPECT_FALSE(spin->WantsToStop());
    spin->OnKeyHelp();
    back();
    EXPECT_FALSE(spin->KeysHelpVisible());
    EXPECT_EQ(Active(), QStringLiteral("Spin"));
    spin->OnKeyHelp();
    spin->OnKeyHelp();
    EXPECT_FALSE(spin->KeysHelpVisible());

    // The bare drum: Space stops it, and again hides the result and spins.
    spin->OnKeyStartStop();
    EXPECT_TRUE(spin->WantsToStop());
    ASSERT_TRUE(RunUntil([spin] { return ResultShown(spin); }));
    const QString first = spin->LastResultText();
    Frames(1);
    spin->OnKeyStartStop();
    EXPECT_EQ(spin->GetCageState(), InterfaceSpin::SPINNING);
    spin->OnKeyHistory();
    EXPECT_EQ(HistoryTexts(spin), QStringList{first});
    spin->OnKeyHistory();
    EXPECT_FALSE(spin->IsShowingHistoryPanel());
    back();
    EXPECT_EQ(Active(), QStringLiteral("CageList"));
}

}  // namespace
