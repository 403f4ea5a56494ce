#include <gtest/gtest.h>

#include "RecordingSpeechOutput.h"
#include "SpinScreenFixture.h"
#include "platform/PreferenceStore.h"
#include "spin/OverlaySpinMenuController.h"
#include "text/PelmoraLanguage.h"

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

}  // namespace
