/*
 * Checks which channel a new sound takes, how the sound setting silences playback, how the user
 * gallery is stored, and how background music and ambient sounds run. The gallery lives in
 * numbered preference keys that are read up to the first gap, so its tests compare the registry in
 * memory with the stored keys, often after Restart has built a new run over the same data. Fades
 * and channel ages depend on the loop's clock, which the tests move forward by frames or by given
 * amounts. Music and ambient sounds are switched on by small app subclasses.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <optional>

#include "FakeDeviceServices.h"
#include "SoundTestRun.h"
#include "TempDataDir.h"
#include "audio/AmbientSound.h"
#include "audio/PelmoraAudioManager.h"
#include "core/InterfaceScene.h"
#include "platform/AudioSource.h"
#include "platform/PreferenceStore.h"
#include "platform/SceneManager.h"

namespace {

using Music = PelmoraAudioManager::BackgroundMusicState;

class AudioManagerTest : public ::testing::Test {
protected:
    // The old run is destroyed before the new one is built, because a manager created while
    // another lives counts as a duplicate and destroys itself. The data folder and device stay, so
    // the new run reads what the old one stored. References taken from Manager() or Store() before
    // this call are no longer valid after it.
    void Restart() {
        run.reset();
        run = std::make_unique<SoundTestRun>();
    }
    PelmoraAudioManager& Manager() { return run->Manager(); }
    PreferenceStore& Store() { return run->Store(); }

    // The channel whose source holds `clip`, or -1.
    int ChannelWith(const std::shared_ptr<AudioClip>& clip) {
        const auto& channels = Manager().GetCommonAudioChannels();
        // Goes by the clip alone, so a stopped channel that still holds the clip is found as well.
        for (std::size_t i = 0; i < channels.size(); ++i) {
            if (channels[i].Source()->Clip() == clip) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    int PlayingCount() {
        int count = 0;
        for (const AudioChannel& channel : Manager().GetCommonAudioChannels()) {
            count += channel.IsPlaying() ? 1 : 0;
        }
        return count;
    }

    // The run is declared last, so it is destroyed first, while the data folder and the device
    // still exist.
    TempDataDir data;
    FakeDeviceServices device;
    std::unique_ptr<SoundTestRun> run = std::make_unique<SoundTestRun>();
};

TEST_F(AudioManagerTest, ChannelChoice) {
    const struct Case {
        const char* name;
        double gap;             // real time between the plays that fill every channel
        std::vector<int> stop;  // channels stopped after filling
        int extraPlays;         // plays after filling; the last one is checked
        int expected;
    } cases[] = {
        {"all busy: the earliest started is cut off", 0.1, {}, 1, 0},
        {"the next oldest after that", 0.1, {}, 2, 1},
        {"equal start times: the one earlier in the list", 0.0, {}, 2, 0},
        {"an idle channel wins even when it is last", 0.1, {7}, 1, 7},
        {"the first idle channel in list order", 0.1, {5, 3}, 1, 3},
    };
    // Filling uses the channels in list order, since each play finds the next one idle. With a gap
    // of 0.1 seconds channel 0 is the oldest, so one extra play takes it and a second takes
    // channel 1. With no gap all start times are equal, and even after the first extra play
    // channel 0 is the earliest in the list among equals, so the second lands there again.
    // Stopping channel 7 needs at least eight channels.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        const int channels = Manager().NumCommonAudioChannels();
        ASSERT_EQ(static_cast<int>(Manager().GetCommonAudioChannels().size()), channels);
        std::vector<std::shared_ptr<AudioClip>> clips;
        // One clip for each play, so that a clip found in a channel tells which play went there.
        for (int i = 0; i < channels + c.extraPlays; ++i) {
            clips.push_back(ToneClip(QStringLiteral("clip%1").arg(i)));
        }
        for (int i = 0; i < channels; ++i) {
            Manager().PlaySoundEffect(AudioElement::CreateStockStaticSound("s", "s", clips[i], 1),
                                      1.0f);
            run->Loop().AdvanceRealTime(c.gap);
        }
        ASSERT_EQ(PlayingCount(), channels);
        for (int i = 0; i < channels; ++i) {
            // The expected numbers below hold only if play i went to channel i, so this is checked
            // before anything is stopped or cut off.
            ASSERT_EQ(ChannelWith(clips[i]), i);
        }
        // Each stop lowers the playing count by one, and an extra play raises it again only if it
        // finds an idle channel. With 5 and 3 stopped and one extra play, one channel fewer than
        // the full number is playing at the end.
        for (int stopped : c.stop) {
            Manager().GetCommonAudioChannels()[stopped].Source()->Stop();
        }
        for (int i = channels; i < channels + c.extraPlays; ++i) {
            // Played at half the volume of the filling sounds, so the volume check also shows that
            // the channel took over the settings of the new play.
            Manager().PlaySoundEffect(AudioElement::CreateStockStaticSound("s", "s", clips[i], 1),
                                      0.5f);
            run->Loop().AdvanceRealTime(c.gap);
        }
        const int chosen = ChannelWith(clips.back());
        EXPECT_EQ(chosen, c.expected);
        if (chosen >= 0) {
            const AudioSource* source = Manager().GetCommonAudioChannels()[chosen].Source();
            EXPECT_TRUE(source->IsPlaying());
            EXPECT_FLOAT_EQ(source->Volume(), 0.5f);
        }
        // Nothing but the chosen channels was cut off.
        EXPECT_EQ(PlayingCount(),
                  channels - int(c.stop.size()) + std::min<int>(c.extraPlays, int(c.stop.size())));
    }
}

TEST_F(AudioManagerTest, SoundOffPlaysNothingButStoppingStillWorks) {
    auto element = Manager().RegisterStockStaticSoundEffect("Beep", ToneClip("beep"), 1.0f);
    Manager().RegisterStockStaticSoundEffect("Other", ToneClip("other"), 1.0f);

    run->App().SetSoundEnabled(false);
    // Three ways to play a sound, by element, by id and through the static drum call; the setting
    // has to silence each of them.
    Manager().PlaySoundEffect(element, 1.0f);
    Manager().PlaySoundEffect(QStringLiteral("Beep"), 1.0f);
    DrumvoltaAudioManager::PlaySpinCollision();
    EXPECT_EQ(PlayingCount(), 0);

    run->App().SetSoundEnabled(true);
    Manager().PlaySoundEffect(QStringLiteral("Beep"), 1.0f);
    Manager().PlaySoundEffect(QStringLiteral("Other"), 1.0f);
    // An unknown id is passed over without taking a channel, so the count stays at two.
    Manager().PlaySoundEffect(QStringLiteral("NotRegistered"), 1.0f);
    EXPECT_EQ(PlayingCount(), 2);
    run->App().SetSoundEnabled(false);
    // Called while the sound is off: the check that keeps sounds from starting must not keep
    // running ones from being stopped.
    Manager().StopAllSounds();
    EXPECT_EQ(PlayingCount(), 0);
}

// The gallery as stored: (id, friendly name, file name) per entry, up to the first gap.
QList<QStringList> StoredGallery(const PreferenceStore& store) {
    QList<QStringList> entries;
    // The loop has no upper limit and ends at the first missing key. An entry that lacks one of
    // its fields is dropped as a whole, because the return comes before it is appended. A key with
    // an empty value is no gap, since the test is for the key and not for its text.
    for (int n = 0;; ++n) {
        QStringList values;
        for (const char* field : {"Id", "FriendlyName", "Filename"}) {
            const QString key = QStringLiteral("SoundGallery/%1/%2").arg(n).arg(field);
            if (!store.HasKey(key)) {
                return entries;
            }
            values << store.GetString(key);
        }
        entries << values;
    }
}

QStringList Ids(const AudioElementList& elements) {
    QStringList ids;
    for (const auto& element : elements) {
        ids << element->Id();
    }
    return ids;
}

TEST_F(AudioManagerTest, RemovingShiftsTheLaterEntriesDownAndDeletesTheLastKeys) {
    const QStringList all = {"a", "b", "c"};
    for (const QString& removed : all) {
        SCOPED_TRACE(removed.toStdString());
        // The cases share one store, so the keys of the case before are wiped first; the restart
        // then begins with an empty gallery and a count of zero.
        for (const QString& key : Store().Keys()) {
            Store().DeleteKey(key);
        }
        Restart();
        for (const QString& id : all) {
            auto element =
                Manager().AddNewSoundToExternalGallery("Name " + id, "/data/" + id + ".wav", id);
            ASSERT_TRUE(element);
            EXPECT_EQ(element->Id(), id);
            EXPECT_FLOAT_EQ(element->Pitch(), 1.0f);
        }
        ASSERT_EQ(StoredGallery(Store()).size(), 3);
        EXPECT_EQ(StoredGallery(Store())[2], (QStringList{"c", "Name c", "/data/c.wav"}));
        EXPECT_EQ(run->App().NumExternalAddedSounds(), 3);

        // Removing "a" moves b from entry 1 to 0 and c from 2 to 1, and removing "c" moves
        // nothing. In each case entry 2 is the one left over, and its keys have to go.
        EXPECT_TRUE(Manager().RemoveSoundFromExternalGallery(removed));

        QStringList remaining = all;
        remaining.removeOne(removed);
        QList<QStringList> expected;
        for (const QString& id : remaining) {
            expected << QStringList{id, "Name " + id, "/data/" + id + ".wav"};
        }
        EXPECT_EQ(StoredGallery(Store()), expected);
        // StoredGallery stops at the first missing key and would not notice a single field left
        // behind, so the three keys are checked one by one.
        for (const char* field : {"Id", "FriendlyName", "Filename"}) {
            EXPECT_FALSE(Store().HasKey(QStringLiteral("SoundGallery/2/%1").arg(field))) << field;
        }
        EXPECT_EQ(Ids(Manager().GetExternalGallery()), remaining);
        EXPECT_FALSE(Manager().FindAudioElementById(removed));
        // The count of sounds ever added only grows.
        EXPECT_EQ(run->App().NumExternalAddedSounds(), 3);
        EXPECT_EQ(Store().GetInt("misc/numexternaladdedsounds"), 3);

        // The next start registers what is stored, in order.
        Restart();
        EXPECT_EQ(Ids(Manager().GetSoundChooserExternalSounds()), remaining);
        EXPECT_EQ(Manager().GetExternalGallery().constLast()->Filename(),
                  "/data/" + remaining.constLast() + ".wav");
        // The count is read back from the store and not worked out from the gallery, which holds
        // only two sounds by now.
        EXPECT_EQ(run->App().NumExternalAddedSounds(), 3);
    }
}

TEST_F(AudioManagerTest, RemovingAnUnknownIdChangesNothing) {
    Manager().AddNewSoundToExternalGallery("One", "/data/one.wav", "one");
    Manager().AddNewSoundToExternalGallery("Two", "/data/two.wav", "two");
    QHash<QString, QString> before;
    for (const QString& key : Store().Keys()) {
        // Keys hold either text or a number, so each is read both ways and a change in either kind
        // shows up in the comparison.
        before[key] = Store().GetString(key) + QString::number(Store().GetInt(key));
    }
    const QStringList registry = Ids(Manager().GetAudioCollection());

    EXPECT_FALSE(Manager().RemoveSoundFromExternalGallery("three"));
    // Ids are compared with their case, so "ONE" does not match "one".
    EXPECT_FALSE(Manager().RemoveSoundFromExternalGallery("ONE"));

    QHash<QString, QString> after;
    for (const QString& key : Store().Keys()) {
        after[key] = Store().GetString(key) + QString::number(Store().GetInt(key));
    }
    EXPECT_EQ(after, before);
    EXPECT_EQ(Ids(Manager().GetAudioCollection()), registry);
}

TEST_F(AudioManagerTest, StartRegistersTheGalleryUpToTheFirstIncompleteEntry) {
    const struct Case {
        const char* name;
        std::vector<std::vector<const char*>> entries;  // id, name, file; nullptr: key missing
        QStringList registered;
    } cases[] = {
        {"entry 1 lacks its file name: only entry 0, although entry 2 exists",
         {{"x0", "n0", "/f0"}, {"x1", "n1", nullptr}, {"x2", "n2", "/f2"}},
         {"x0"}},
        {"an empty value skips that entry only",
         {{"x0", "n0", "/f0"}, {"x1", "", "/f1"}, {"x2", "n2", "/f2"}},
         {"x0", "x2"}},
        {"no entry 0: nothing", {{nullptr, "n0", "/f0"}, {"x1", "n1", "/f1"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& key : Store().Keys()) {
            Store().DeleteKey(key);
        }
        for (std::size_t n = 0; n < c.entries.size(); ++n) {
            const char* fields[] = {"Id", "FriendlyName", "Filename"};
            for (int f = 0; f < 3; ++f) {
                // A null pointer leaves the key out, while an empty string stores an empty value.
                // The difference matters: a missing key ends the reading, so x2 is lost behind the
                // incomplete entry 1, but an empty value skips only its own entry, so x2 is still
                // registered.
                if (c.entries[n][f]) {
                    Store().SetString(QStringLiteral("SoundGallery/%1/%2").arg(n).arg(fields[f]),
                                      QString::fromUtf8(c.entries[n][f]));
                }
            }
        }
        Restart();
        EXPECT_EQ(Ids(Manager().GetExternalGallery()), c.registered);
        // User sounds come after the app's own sounds in the registry.
        const AudioElementList& all = Manager().GetAudioCollection();
        for (int i = 0; i < c.registered.size(); ++i) {
            // Counts back from the end of the registry: with two registered sounds, x0 is the last
            // but one and x2 the last.
            EXPECT_EQ(all.at(all.size() - c.registered.size() + i)->Id(), c.registered[i]);
        }
    }
}

// An entry with an empty value is skipped at start, so the registry and the stored entry
// numbers differ. Adding and removing must not take the registry's count as an entry number:
// that overwrote the sound after the gap, or cut every later sound off after a restart.
TEST_F(AudioManagerTest, AnEmptyEntryBetweenSoundsLosesNothingAcrossRestarts) {
    // Puts back the same starting point for both halves of the test: three entries with an empty
    // name in the middle, and a complete entry 4 behind the missing entry 3. A failed ASSERT in
    // here leaves only the lambda, not the test.
    const auto storeGallery = [this] {
        for (const QString& key : Store().Keys()) {
            Store().DeleteKey(key);
        }
        const char* entries[][3] = {{"s0", "Zero", "/f0"}, {"s1", "", "/f1"}, {"s2", "Two", "/f2"}};
        const char* fields[] = {"Id", "FriendlyName", "Filename"};
        for (int n = 0; n < 3; ++n) {
            for (int f = 0; f < 3; ++f) {
                Store().SetString(QStringLiteral("SoundGallery/%1/%2").arg(n).arg(fields[f]),
                                  QString::fromUtf8(entries[n][f]));
            }
        }
        // An orphan behind a gap is never read as an entry, not even once the gallery grows.
        Store().SetString(QStringLiteral("SoundGallery/4/Id"), QStringLiteral("orphan"));
        Store().SetString(QStringLiteral("SoundGallery/4/FriendlyName"), QStringLiteral("Orphan"));
        Store().SetString(QStringLiteral("SoundGallery/4/Filename"), QStringLiteral("/f4"));
        Restart();
        ASSERT_EQ(Ids(Manager().GetExternalGallery()), (QStringList{"s0", "s2"}));
    };

    storeGallery();
    // The registry holds two sounds now, but entry 2 is taken by s2. Using the count 2 as the
    // number of the new entry would overwrite it.
    ASSERT_TRUE(Manager().AddNewSoundToExternalGallery("Three", "/f3", "s3"));
    ASSERT_TRUE(Manager().AddNewSoundToExternalGallery("Five", "/f5", "s5"));
    Restart();
    EXPECT_EQ(Ids(Manager().GetExternalGallery()), (QStringList{"s0", "s2", "s3", "s5"}));
    // The unusable s1 is gone and the others have closed up, so the four sounds take entries 0 to
    // 3 without a gap.
    EXPECT_EQ(StoredGallery(Store()),
              (QList<QStringList>{{"s0", "Zero", "/f0"},
                                  {"s2", "Two", "/f2"},
                                  {"s3", "Three", "/f3"},
                                  {"s5", "Five", "/f5"}}));
    // With entries 0 to 3 in use, a leftover entry 4 would follow without a gap and be read as a
    // fifth sound at the next start.
    EXPECT_FALSE(Store().HasKey(QStringLiteral("SoundGallery/4/Id")));

    storeGallery();
    // Leaves s2 as the only usable sound. It has to move down to entry 0, because a start that
    // finds no entry 0 reads nothing. The sound added next then takes entry 1.
    ASSERT_TRUE(Manager().RemoveSoundFromExternalGallery("s0"));
    Restart();
    EXPECT_EQ(Ids(Manager().GetExternalGallery()), (QStringList{"s2"}));
    ASSERT_TRUE(Manager().AddNewSoundToExternalGallery("Three", "/f3", "s3"));
    Restart();
    EXPECT_EQ(Ids(Manager().GetExternalGallery()), (QStringList{"s2", "s3"}));
    EXPECT_EQ(StoredGallery(Store()),
              (QList<QStringList>{{"s2", "Two", "/f2"}, {"s3", "Three", "/f3"}}));
    // Entry 2 held s2 at the start. A key left there would stand directly behind the two remaining
    // entries.
    EXPECT_FALSE(Store().HasKey(QStringLiteral("SoundGallery/2/FriendlyName")));
}

TEST_F(AudioManagerTest, AnEmptyIdGetsAFreshLowercaseHexGuid) {
    // Thirty-two hex digits, with no dashes, braces or capitals.
    const QRegularExpression guid(QStringLiteral("^[0-9a-f]{32}$"));
    QSet<QString> ids;
    // The ids of the app's own sounds go into the set first, so the new ids are checked against
    // them as well as against each other.
    for (const auto& element : Manager().GetAudioCollection()) {
        ids.insert(element->Id());
    }
    const int registered = ids.size();
    for (int i = 0; i < 5; ++i) {
        // The same name and file five times over: neither has to be unique, only the id. Leaving
        // out the last argument asks for a new one.
        auto element = Manager().AddNewSoundToExternalGallery("Mine", "/data/mine.wav");
        ASSERT_TRUE(element);
        EXPECT_TRUE(guid.match(element->Id()).hasMatch()) << element->Id().toStdString();
        EXPECT_EQ(Store().GetString(QStringLiteral("SoundGallery/%1/Id").arg(i)), element->Id());
        ids.insert(element->Id());
    }
    // A set drops duplicates, so it grows by five only if each new id differs from everything in
    // it.
    EXPECT_EQ(ids.size(), registered + 5);
    EXPECT_EQ(run->App().NumExternalAddedSounds(), 5);
}

class MusicApp : public DrumvoltaApp {
public:
    bool HasBackgroundMusic() const override { return true; }
};

class MusicTest : public ::testing::Test {
protected:
    MusicTest() : run(AudioDevice::Kind::Loopback, [] { return std::make_unique<MusicApp>(); }) {}

    PelmoraAudioManager& Manager() { return run.Manager(); }
    // Dereferenced without a check, so the app in use must have background music; the first test
    // asserts that the channel exists.
    const AudioChannel& Channel() { return *Manager().GetBackgroundMusicAudioChannel(); }

    // Frames (of 1/60 s) until the state is reached; checks the volume moves one way only.
    int FramesUntil(Music state, int direction) {
        // Multiplying the change by the direction lets one comparison serve both ways: on a
        // fade-out from 0.8 to 0.7 the change of -0.1 times -1 is positive. The small tolerance
        // allows for rounding. After 120 frames, or two seconds, it gives up with -1, which fails
        // the callers' comparison with 30.
        float volume = Channel().Volume();
        for (int frame = 1; frame <= 120; ++frame) {
            run.Loop().RunFrames(1);
            const float now = Channel().Volume();
            EXPECT_GE((now - volume) * direction, -1e-6f) << "frame " << frame;
            volume = now;
            if (Manager().MusicState() == state) {
                return frame;
            }
        }
        return -1;
    }

    TempDataDir data;
    FakeDeviceServices device;
    SoundTestRun run;
};

TEST_F(MusicTest, NewMusicFadesTheOldOutAndItselfInInHalfASecond) {
    ASSERT_NE(Manager().GetBackgroundMusicAudioChannel(), nullptr);
    auto first = Manager().RegisterBackgroundMusic("First", ToneClip("first"), 1.0f);
    auto second = Manager().RegisterBackgroundMusic("Second", ToneClip("second"), 1.0f);

    Manager().PlayBackgroundMusic("First", 1.0f, 0.0);
    run.Loop().RunFrames(1);
    EXPECT_EQ(Manager().MusicState(), Music::FadeIn);
    EXPECT_EQ(Channel().Source()->Clip(), first->GetAudioClip());
    EXPECT_TRUE(Channel().IsPlaying());
    // Half a second is 30 frames. One frame was already run before the counting began, so the
    // result may be off by one.
    EXPECT_NEAR(FramesUntil(Music::Normal, +1), 30, 1);
    EXPECT_FLOAT_EQ(Channel().Volume(), 1.0f);

    Manager().PlayBackgroundMusic("Second", 0.8f, 0.0);
    run.Loop().RunFrames(1);
    EXPECT_EQ(Manager().MusicState(), Music::FadeOut);
    // The old clip stays in the channel during the fade-out; the new one has to wait until the
    // volume has reached zero.
    EXPECT_EQ(Channel().Source()->Clip(), first->GetAudioClip());
    EXPECT_NEAR(FramesUntil(Music::NoMusic, -1), 30, 1);
    EXPECT_LE(Channel().Volume(), 0.0f);

    run.Loop().RunFrames(1);
    // The state passes through NoMusic between the two pieces, and the waiting one starts on the
    // next frame without another call.
    EXPECT_EQ(Manager().MusicState(), Music::FadeIn);
    EXPECT_EQ(Channel().Source()->Clip(), second->GetAudioClip());
    EXPECT_NEAR(FramesUntil(Music::Normal, +1), 30, 1);
    // The fade ends at the volume asked for and still takes half a second, so a lower volume rises
    // more slowly and does not finish sooner.
    EXPECT_FLOAT_EQ(Channel().Volume(), 0.8f);
}

TEST_F(MusicTest, StoppingFadesOutAndGivesThePosition) {
    Manager().RegisterBackgroundMusic("Tune", ToneClip("tune"), 1.0f);
    // With nothing playing, stopping gives position zero and starts no fade.
    EXPECT_DOUBLE_EQ(Manager().StopBackgroundMusic(), 0.0);
    EXPECT_EQ(Manager().MusicState(), Music::NoMusic);

    Manager().PlayBackgroundMusic("Tune", 0.5f, 0.0);
    // Ninety frames are 1.5 seconds: half a second of fading in and one second at full volume. The
    // position should be near 1.5, and the bounds of 1 and 2 leave room for the way the device
    // counts.
    run.Loop().RunFrames(90);
    ASSERT_EQ(Manager().MusicState(), Music::Normal);
    const double position = Manager().StopBackgroundMusic();
    EXPECT_GT(position, 1.0);
    EXPECT_LT(position, 2.0);
    EXPECT_EQ(Manager().MusicState(), Music::FadeOut);
    // At the rate of the last fade-in (0.5 per half second), from 0.5: half a second.
    EXPECT_NEAR(FramesUntil(Music::NoMusic, -1), 30, 1);
    // The end of the fade also stops the channel; it does not go on playing at volume zero.
    EXPECT_FALSE(Channel().IsPlaying());
}

TEST_F(MusicTest, WithSoundOffNoMusicStarts) {
    Manager().RegisterBackgroundMusic("Tune", ToneClip("tune"), 1.0f);
    run.App().SetSoundEnabled(false);
    Manager().PlayBackgroundMusic("Tune", 1.0f, 0.0);
    // Music starts on a frame and not in the call itself, so a few frames have to pass before its
    // absence means anything.
    run.Loop().RunFrames(5);
    EXPECT_EQ(Manager().MusicState(), Music::NoMusic);
    EXPECT_FALSE(Channel().IsPlaying());
}

class AmbientApp : public DrumvoltaApp {
public:
    bool HasAmbientSounds() const override { return true; }
};

TEST(AmbientSoundTest, AScreensAmbientSoundsAreTakenWhenItLoads) {
    TempDataDir data;
    FakeDeviceServices device;
    SoundTestRun run(AudioDevice::Kind::Null, [] { return std::make_unique<AmbientApp>(); });
    auto clip = ToneClip("ambient");
    // Builds a new screen with new sources at each load; only the clip is shared, kept alive by
    // the captured pointer. The panel is a child of the screen and is destroyed with it.
    auto makeScreen = [clip] {
        auto* screen = new InterfaceScene();
        auto* panel = new QObject(screen);  // found at any depth under the controller
        for (const auto& [id, loop] :
             {std::pair{"wind", true}, std::pair{"bell", false}, std::pair{"bell", false}}) {
            auto source = std::make_shared<AudioSource>();
            source->SetClip(clip);
            new AmbientSound(QString::fromLatin1(id), source, loop, panel);
        }
        return screen;
    };
    run.Services().Scenes().Register("Noisy", makeScreen);
    run.Services().Scenes().Register("Quiet", [] { return new InterfaceScene(); });

    // The setting is changed before the load, because that is when a looping sound starts or stays
    // silent. The second pass loads the same screen again after the quiet one, so it also shows
    // that the channels are taken anew.
    for (bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn ? "sound on" : "sound off");
        run.App().SetSoundEnabled(soundOn);
        ASSERT_TRUE(run.Services().Scenes().LoadSceneNow("Noisy"));
        const auto& ambient = run.Manager().GetAmbientAudioChannels();
        ASSERT_EQ(ambient.size(), 3u);
        EXPECT_EQ(ambient[0].first, "wind");
        EXPECT_EQ(ambient[1].first, "bell");
        // Only a looping one starts by itself.
        EXPECT_EQ(ambient[0].second.IsPlaying(), soundOn);
        EXPECT_TRUE(ambient[0].second.Source()->Loop());
        EXPECT_FALSE(ambient[1].second.IsPlaying());
        // A sound that does not loop waits for this call, and the call follows the sound setting
        // too: with sound off the bell stays silent.
        run.Manager().PlayAmbientSound("bell");
        EXPECT_EQ(ambient[1].second.IsPlaying(), soundOn);
        EXPECT_FALSE(ambient[2].second.IsPlaying());  // only the first "bell" answers

        ASSERT_TRUE(run.Services().Scenes().LoadSceneNow("Quiet"));
        // A screen without ambient sounds empties the list, so no channel is left over from the
        // screen before.
        EXPECT_TRUE(run.Manager().GetAmbientAudioChannels().empty());
    }
}

}  // namespace
