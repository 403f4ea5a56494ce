/*
 * Checks how sound elements are created, compared, loaded and unloaded. The first tests need only
 * the elements themselves; the ClipLoadingTest ones run a sound manager on a loopback device with
 * files in a temporary folder. Loads from user files run as routines on a host and end in later
 * frames, so these tests start a load, run frames until it is over and only then look at the clip.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "FakeDeviceServices.h"
#include "SoundTestRun.h"
#include "TempDataDir.h"
#include "audio/AudioElement.h"
#include "audio/DrumvoltaResultAudioElement.h"
#include "platform/AudioDevice.h"
#include "platform/Behaviour.h"

namespace {

using Load = AudioElement::eLoadType;
using Kind = AudioElement::eAudioType;

// Each row holds one way of creating an element and what its getters must then report. The rows
// without a clip and the two pitch rules, given or fixed at 1, show what each creator fills in by
// itself.
TEST(AudioElementTest, CreationOperations) {
    auto clip = ToneClip("c", 0.1);
    const struct Case {
        const char* name;
        std::shared_ptr<AudioElement> element;
        const char* friendlyName;
        const char* filename;
        bool hasClip;
        float pitch;
        Kind type;
        Load load;
    } cases[] = {
        {"stock static", AudioElement::CreateStockStaticSound("id", "Name", clip, 0.75f), "Name",
         "", true, 0.75f, Kind::SoundEffect, Load::Static},
        {"stock dynamic", AudioElement::CreateStockDynamicSound("id", "Name", "res", 0.5f), "Name",
         "res", false, 0.5f, Kind::SoundEffect, Load::DynamicResources},
        {"external: always pitch 1", AudioElement::CreateExternalSound("id", "Name", "/d/x.ogg"),
         "Name", "/d/x.ogg", false, 1.0f, Kind::SoundEffect, Load::DynamicExternal},
        {"music: named by its id", AudioElement::CreateStockStaticBackgroundMusic("id", clip, 2.0f),
         "id", "", true, 2.0f, Kind::BackgroundMusic, Load::Static},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.element->Id(), "id");
        EXPECT_EQ(c.element->FriendlyName(), c.friendlyName);
        EXPECT_EQ(c.element->Filename(), c.filename);
        EXPECT_EQ(c.element->HasAudioClip(), c.hasClip);
        EXPECT_FLOAT_EQ(c.element->Pitch(), c.pitch);
        EXPECT_EQ(c.element->Type(), c.type);
        EXPECT_EQ(c.element->LoadType(), c.load);
        // Comparing all three queries with the one expected load type also proves that exactly one
        // of them is true for each element.
        EXPECT_EQ(c.element->IsLoadTypeStatic(), c.load == Load::Static);
        EXPECT_EQ(c.element->IsLoadTypeDynamicResources(), c.load == Load::DynamicResources);
        EXPECT_EQ(c.element->IsLoadTypeDynamicExternal(), c.load == Load::DynamicExternal);
        // Only a built-in resource with a sound path loads on demand; the base has none.
        EXPECT_EQ(c.element->GetAudioClip() != nullptr, c.hasClip);
    }
}

// The user and stock sounds differ in class, name and source and share only the id, yet must
// match, asked from either side. The third has the user sound's name and file but an id in lower
// case, and must not match.
TEST(AudioElementTest, SameSoundMeansSameIdExactly) {
    auto user = AudioElement::CreateExternalSound("Stock/Tada", "Mine", "/d/mine.wav");
    auto stock =
        DrumvoltaResultAudioElement::CreateStockResultSound("Stock/Tada", "Ta da", "tada", 1);
    auto other = AudioElement::CreateExternalSound("stock/tada", "Mine", "/d/mine.wav");
    EXPECT_TRUE(user->IsSameAs(*stock));
    EXPECT_TRUE(stock->IsSameAs(*user));
    EXPECT_FALSE(user->IsSameAs(*other));
}

TEST(AudioElementTest, FileAddresses) {
    // The blank and the "#" must survive: read as a URL, the address would lose everything from
    // "#" on as a fragment. A plain path comes back unchanged.
    EXPECT_EQ(AudioElement::PathFromFileAddress("file:///data/a b#1.wav"), "/data/a b#1.wav");
    EXPECT_EQ(AudioElement::PathFromFileAddress("/data/a.wav"), "/data/a.wav");
}

class ClipLoadingTest : public ::testing::Test {
protected:
    ClipLoadingTest() : run(AudioDevice::Kind::Loopback) {}

    // Runs frames until the host's loads have ended.
    bool LoadsFinish() {
        // Counts only routines started on this host, not those of the manager. A load that fails
        // must end its routine too, or the wait would not succeed.
        return run.RunUntil([this] { return host.RunningRoutineCount() == 0; });
    }

    TempDataDir data;
    FakeDeviceServices device;
    SoundTestRun run;
    Behaviour host;
};

TEST_F(ClipLoadingTest, AUserFileLoadsInTheBackgroundAndThenPlays) {
    // The samples examined at the end are taken from the loopback device, so the test stops here
    // if another kind is in use.
    ASSERT_EQ(run.Services().Audio()->GetKind(), AudioDevice::Kind::Loopback);
    const QString path = data.File("my sound.wav");
    ASSERT_TRUE(WriteToneWav(path));
    auto element = run.Manager().AddNewSoundToExternalGallery("Mine", path);
    ASSERT_TRUE(element);

    // Never loaded: playing it neither plays nor starts a load.
    EXPECT_FALSE(element->GetAudioClip());
    run.Manager().PlaySoundEffect(element, 1.0f);
    // Both counts matter: a load started by playing could run on the manager instead of the host.
    EXPECT_EQ(host.RunningRoutineCount(), 0);
    EXPECT_EQ(run.Manager().RunningRoutineCount(), 0);

    element->LoadClipFromExternalFile(host);
    EXPECT_EQ(host.RunningRoutineCount(), 1);
    EXPECT_FALSE(element->HasAudioClip());  // it arrives in a later frame
    ASSERT_TRUE(LoadsFinish());
    ASSERT_TRUE(element->GetAudioClip());
    // The tone file is expected to last half a second; the tolerance leaves room for rounding to
    // whole frames.
    EXPECT_NEAR(element->GetAudioClip()->LengthSeconds(), 0.5, 0.01);

    // Once here, loading again does nothing.
    element->LoadClipFromExternalFile(host);
    EXPECT_EQ(host.RunningRoutineCount(), 0);

    AudioDevice* audio = run.Services().Audio();
    audio->SetKeepRendered(true);
    // The result of this first take is dropped, so that the peak below is measured on what is
    // rendered after the sound starts.
    audio->TakeRendered();
    run.Manager().PlaySoundEffect(element, 1.0f);
    run.Loop().RunFrames(10);
    float peak = 0.0f;
    for (float sample : audio->TakeRendered()) {
        peak = std::max(peak, std::abs(sample));
    }
    // Only shows that something audible came out; the exact level is not checked.
    EXPECT_GT(peak, 0.05f);
}

// Covers two failures: a file that was there when written but is gone before the load, and one
// that has a sound's extension but holds plain text. Both loads share the host and must end
// without leaving a clip.
TEST_F(ClipLoadingTest, AMissingOrBrokenFileLoadsNothing) {
    const QString deleted = data.File("gone.wav");
    ASSERT_TRUE(WriteToneWav(deleted));
    auto gone = AudioElement::CreateExternalSound("gone", "Gone", deleted);
    ASSERT_TRUE(QFile::remove(deleted));
    const QString text = data.File("notes.wav");
    {
        // The inner block closes the file, which flushes the text to disk before the load reads
        // it.
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a sound at all");
    }
    auto broken = AudioElement::CreateExternalSound("broken", "Broken", text);

    gone->LoadClipFromExternalFile(host);
    broken->LoadClipFromExternalFile(host);
    ASSERT_TRUE(LoadsFinish());
    EXPECT_FALSE(gone->GetAudioClip());
    EXPECT_FALSE(broken->GetAudioClip());
}

TEST_F(ClipLoadingTest, OnlyUnloadedUserSoundsStartALoad) {
    auto stock = DrumvoltaAudioManager::GetResultStockSoundByName("Tada");
    ASSERT_TRUE(stock);
    auto staticSound = AudioElement::CreateStockStaticSound("s", "s", ToneClip("s", 0.1), 1);
    // The stock sound is converted to the base pointer so that both entries of the list have one
    // type. One is loaded from resources and the other already has its clip, so neither has a user
    // file to read.
    for (const auto& element : {std::shared_ptr<AudioElement>(stock), staticSound}) {
        element->LoadClipFromExternalFile(host);
    }
    EXPECT_EQ(host.RunningRoutineCount(), 0);
}

TEST_F(ClipLoadingTest, UnloadingForgetsDynamicClipsAndTheyLoadAgain) {
    auto stock = DrumvoltaAudioManager::GetResultStockSoundByName("Tada");
    ASSERT_TRUE(stock);
    // A weak pointer shows whether the clip is freed without keeping it alive itself. The pointer
    // returned by the call is gone after this line, so the check that follows proves that
    // something else still owns the clip.
    std::weak_ptr<AudioClip> first = stock->GetAudioClip();
    ASSERT_FALSE(first.expired());
    EXPECT_EQ(stock->GetSoundPath(), "Sounds/Results/tada");

    const QString path = data.File("mine.wav");
    ASSERT_TRUE(WriteToneWav(path));
    auto user = run.Manager().AddNewSoundToExternalGallery("Mine", path);
    run.Manager().LoadDynamicExternalSounds({user});
    ASSERT_TRUE(run.RunUntil([&user] { return user->HasAudioClip(); }));
    // This strong pointer keeps the clip object alive past the unload, so it can still be asked
    // whether its samples are there.
    std::shared_ptr<AudioClip> userClip = user->GetAudioClip();
    run.Manager().PlaySoundEffect(user, 1.0f);

    // A sound with a static clip, kept as the control that neither unload may touch.
    auto collision = run.Manager().FindAudioElementById("Collision");
    ASSERT_TRUE(collision && collision->HasAudioClip());

    // Resources only: the user's clip stays.
    run.Manager().UnloadDynamicSounds(true, false);
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(user->HasAudioClip());
    // Asking for the clip loads the resource again at once, with no frames to run, unlike a user
    // file.
    std::shared_ptr<AudioClip> again = stock->GetAudioClip();
    ASSERT_TRUE(again);
    EXPECT_GT(again->Frames(), 0);

    // User files too: their samples are freed although a channel still holds the clip.
    run.Manager().UnloadDynamicSounds(false, true);
    EXPECT_FALSE(user->HasAudioClip());
    EXPECT_FALSE(userClip->HasData());
    // The stock sound has its clip again from the reload above, and this second unload asked for
    // user files only.
    EXPECT_TRUE(stock->HasAudioClip());
    // Static clips stay whatever is asked.
    EXPECT_TRUE(collision->HasAudioClip());
    // The user sound was started before the unloads; no channel may go on playing once its samples
    // are freed.
    for (const AudioChannel& channel : run.Manager().GetCommonAudioChannels()) {
        EXPECT_FALSE(channel.IsPlaying());
    }
}

}  // namespace
