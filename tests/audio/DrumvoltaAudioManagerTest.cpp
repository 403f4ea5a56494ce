/*
 * Checks the catalogue of built-in sounds, its lookups and its playback through the manager that
 * SoundTestRun starts over a temporary data folder. The tables pin ids, shown names, paths,
 * pitches and order, so a change to the catalogue has to be made here as well. The playback tests
 * trigger a sound and then look for its clip among the common channels. The last test creates a
 * second manager while the first still lives and runs one frame to see it go.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include "FakeDeviceServices.h"
#include "SoundTestRun.h"
#include "TempDataDir.h"
#include "audio/DrumvoltaAudioManager.h"
#include "audio/DrumvoltaResultAudioElement.h"
#include "platform/AudioSource.h"

namespace {

class CageSoundsTest : public ::testing::Test {
protected:
    DrumvoltaAudioManager& Manager() { return run.Manager(); }

    // Declared in this order so that the data folder and the fake device exist before the run
    // starts and are still there when it is torn down.
    TempDataDir data;
    FakeDeviceServices device;
    SoundTestRun run;
};

TEST_F(CageSoundsTest, StockListHasTheFifteenResultSoundsInOrderAndNoUserSound) {
    // Added before the list is read, so the exact size check below also proves that a user sound
    // stays out of the stock list.
    Manager().AddNewSoundToExternalGallery("Mine", data.File("mine.wav"),
                                           "0123456789abcdef0123456789abcdef");
    const struct {
        const char* id;
        const char* shown;
        const char* path;
    } expected[] = {
        {"Stock/None", "None", ""},
        {"Stock/Tada", "Ta da", "Sounds/Results/tada"},
        {"Stock/WaWaWa", "Wa Wa Wa Waa", "Sounds/Results/wawa"},
        {"Stock/Applause", "Applause", "Sounds/Results/applause"},
        {"Stock/Booo", "Booooo", "Sounds/Results/booo"},
        {"Stock/BadumTss", "Badum Tssss", "Sounds/Results/badumtss"},
        {"Stock/Shot", "Shot", "Sounds/Results/shot"},
        {"Stock/Click", "Click", "Sounds/Results/click"},
        {"Stock/Cricket", "Cricket", "Sounds/Results/cricket"},
        {"Stock/Drums", "Drums", "Sounds/Results/drums"},
        {"Stock/Fun", "Fun", "Sounds/Results/fun"},
        {"Stock/Great", "Great", "Sounds/Results/great"},
        {"Stock/Happy", "Happy", "Sounds/Results/happy"},
        {"Stock/Mystery", "Mystery", "Sounds/Results/mystery"},
        {"Stock/Surprise", "Surprise", "Sounds/Results/surprise"},
    };
    const AudioElementList stock = Manager().GetSoundChooserStockSounds();
    // The loop indexes the table by the list's size, so a longer list has to stop the test here or
    // it would read past the table.
    ASSERT_EQ(stock.size(), std::size(expected));
    for (int i = 0; i < stock.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(stock[i]->Id(), expected[i].id);
        EXPECT_EQ(stock[i]->FriendlyName(), expected[i].shown);
        EXPECT_EQ(stock[i]->GetSoundPath(), expected[i].path);
        EXPECT_FLOAT_EQ(stock[i]->Pitch(), 1.0f);
        EXPECT_TRUE(stock[i]->IsLoadTypeDynamicResources());
        // Every named resource is really built in (and "None" has no audio).
        EXPECT_EQ(stock[i]->GetAudioClip() != nullptr, *expected[i].path != '\0');
    }
}

TEST_F(CageSoundsTest, DrumSoundsFollowTheResultSoundsWithoutPrefix) {
    const AudioElementList& all = Manager().GetAudioCollection();
    // Fifteen result sounds take indices 0 to 14, which puts Collision at 15 and Swipe at 16.
    // Seventeen is the smallest size for which both can be read.
    ASSERT_GE(all.size(), 17);
    const struct {
        const char* id;
        float pitch;
    } drums[] = {{"Collision", 0.75f}, {"Swipe", 0.5f}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(drums[i].id);
        const auto& element = all[15 + i];
        EXPECT_EQ(element->Id(), drums[i].id);
        EXPECT_EQ(element->FriendlyName(), drums[i].id);
        EXPECT_TRUE(element->IsLoadTypeStatic());
        EXPECT_FLOAT_EQ(element->Pitch(), drums[i].pitch);
        EXPECT_TRUE(element->HasAudioClip());
    }
    EXPECT_EQ(DrumvoltaAudioManager::GetStockResultSoundId("Tada"), "Stock/Tada");
}

TEST_F(CageSoundsTest, LookupsByName) {
    // Names are matched with their case and without the "Stock/" prefix, so "tada" finds nothing.
    // The two drum sounds are registered but are no result sounds, so this lookup does not return
    // them.
    const struct {
        const char* name;
        const char* id;  // nullptr: none
    } cases[] = {
        {"Tada", "Stock/Tada"}, {"None", "Stock/None"}, {"tada", nullptr},
        {"Collision", nullptr}, {"Swipe", nullptr},     {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto found = DrumvoltaAudioManager::GetResultStockSoundByName(c.name);
        // Stops when one side is null and the other is not, so the id comparison runs only for a
        // sound that was found and expected.
        ASSERT_EQ(found != nullptr, c.id != nullptr);
        if (found) {
            EXPECT_EQ(found->Id(), c.id);
        }
    }
    ASSERT_TRUE(Manager().GetDefaultResultSound());
    EXPECT_EQ(Manager().GetDefaultResultSound()->Id(), "Stock/Tada");
    ASSERT_TRUE(Manager().GetDeletedSoundSubstitute());
    EXPECT_EQ(Manager().GetDeletedSoundSubstitute()->Id(), "Stock/None");
}

TEST_F(CageSoundsTest, DrumSoundsPlayAtTheirPitchAndVolume) {
    const struct {
        void (*play)();
        const char* id;
        float pitch;
        float volume;
    } cases[] = {{DrumvoltaAudioManager::PlaySpinCollision, "Collision", 0.75f, 1.0f},
                 {DrumvoltaAudioManager::PlaySpinSwipe, "Swipe", 0.5f, 0.1f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        c.play();
        const auto clip = Manager().FindAudioElementById(c.id)->GetAudioClip();
        // The channel is recognised by its clip, because the sound of the case before may still
        // occupy another one. The pointer stays null when no channel took the clip.
        const AudioSource* source = nullptr;
        for (const AudioChannel& channel : Manager().GetCommonAudioChannels()) {
            if (channel.Source()->Clip() == clip) {
                source = channel.Source();
            }
        }
        ASSERT_NE(source, nullptr);
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_FLOAT_EQ(source->Pitch(), c.pitch);
        EXPECT_FLOAT_EQ(source->Volume(), c.volume);
    }
}

TEST_F(CageSoundsTest, TheNoneSoundIsSilent) {
    // The volume is above zero, so the silence has to come from the sound itself, which has no
    // clip to play.
    Manager().PlaySoundEffect(QStringLiteral("Stock/None"), 0.2f);
    for (const AudioChannel& channel : Manager().GetCommonAudioChannels()) {
        EXPECT_FALSE(channel.IsPlaying());
    }
}

TEST_F(CageSoundsTest, ALaterManagerDestroysItselfAndTheFirstStays) {
    // A QPointer turns null when its object is destroyed, so the test can watch the copy go
    // without owning it.
    QPointer<DrumvoltaAudioManager> copy = new DrumvoltaAudioManager();
    EXPECT_TRUE(copy->IsDuplicate());
    EXPECT_EQ(PelmoraAudioManager::Instance(), &Manager());
    // The copy still exists after its constructor and is gone one frame later. The instance is
    // checked on both sides of that frame, since neither creating nor destroying the copy may
    // replace or clear it.
    run.Loop().RunFrames(1);
    EXPECT_TRUE(copy.isNull());
    EXPECT_EQ(PelmoraAudioManager::Instance(), &Manager());
}

}  // namespace
