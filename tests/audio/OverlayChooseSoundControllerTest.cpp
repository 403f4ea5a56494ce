/*
 * Drives the sound chooser as a user would: open it with a current sound, tap rows and tabs, pick
 * a file or delete a sound, then close it with OK or back. The fixture collects confirmed sounds,
 * deletions and toasts in lists, which the tests compare with the gallery, the stored settings and
 * the files in the data folder. Adding a file and loading user sounds take place in the
 * background, so those tests run frames while real time passes. The deletion tests also store
 * cages whose balls use the sound, to see that memory, store and disk change together or not at
 * all.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QUrl>
#include <cmath>

#include "../editing/ChooserFixture.h"
#include "TestSounds.h"
#include "audio/AudioElement.h"
#include "audio/DrumvoltaAudioManager.h"
#include "audio/DrumvoltaResultAudioElement.h"
#include "audio/OverlayChooseSoundController.h"
#include "audio/SoundChooserToggleController.h"
#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "cages/UserCageManager.h"
#include "device/PelmoraToast.h"
#include "editing/OverlayTabController.h"
#include "editing/Toggle.h"
#include "editing/ToggleGroup.h"
#include "files/FileOpenHelper.h"
#include "files/FileOpenHelperFileData.h"
#include "platform/AudioDevice.h"
#include "platform/AudioSource.h"
#include "platform/FilePicker.h"
#include "platform/Files.h"
#include "platform/PreferenceStore.h"

namespace {

using TestSounds::Kind;

// The row and tab helpers read through the chooser without a null check, so a test has to call
// Open first and must not use them once the chooser has closed.
class OverlayChooseSoundTest : public ChooserFixture {
protected:
    // The loopback device lets MixedPeak look at the mixed samples, so a test can tell that a
    // sound is really audible and not only that a channel counts as playing.
    AudioDevice::Kind AudioKind() const override { return AudioDevice::Kind::Loopback; }

    void SetUp() override {
        ChooserFixture::SetUp();
        // The signal reports changes of visibility, so the message is recorded only when the toast
        // is visible. Without that check, hiding a toast would enter its text a second time.
        QObject::connect(&services->Toast(), &PelmoraToast::visibleChanged, [this] {
            if (services->Toast().IsVisible()) {
                toasts.append(services->Toast().Message());
            }
        });
    }

    DrumvoltaAudioManager& Manager() { return services->AudioManager(); }
    std::shared_ptr<AudioElement> Stock(const QString& name) {
        return DrumvoltaAudioManager::GetResultStockSoundByName(name);
    }
    DrumvoltaApp& App() { return services->App(); }
    // A user sound with a real file in the data folder, as an earlier add left it.
    std::shared_ptr<AudioElement> AddUserSound(const QString& name) {
        // Named like the copies the chooser makes, so SoundFiles counts this file too.
        const QString path = data.File(QStringLiteral("sound-%1.wav").arg(name));
        EXPECT_TRUE(TestSounds::WriteTone(path, Kind::Wav));
        return Manager().AddNewSoundToExternalGallery(name, path);
    }

    OverlayChooseSoundController* Open(std::shared_ptr<AudioElement> current) {
        // Only a QPointer is kept, which turns null when the chooser is destroyed; the tests use
        // that to see that it has closed. A further Open simply points it at the new chooser.
        chooser = new OverlayChooseSoundController(Screen());
        chooser->InitializeSoundOverlay(
            QString(), QStringLiteral("Sound for the result"), std::move(current),
            [this](const std::shared_ptr<AudioElement>& sound) { okSounds.append(sound); },
            [this](const std::shared_ptr<AudioElement>& deleted,
                   const std::shared_ptr<AudioElement>& substitute) {
                deletions.append({deleted, substitute});
            });
        return chooser;
    }
    int Tab() const { return chooser->TabController()->CurrentTabIndex(); }
    QStringList RowNames() const {
        QStringList names;
        for (const SoundChooserToggleController* row : chooser->SoundToggles()) {
            names << row->Text();
        }
        return names;
    }
    // Gathers every row that is on instead of stopping at the first, so a comparison with a list
    // of one also proves that no second row stayed on.
    QList<int> RowsOn() const {
        QList<int> on;
        for (int i = 0; i < chooser->SoundToggles().size(); ++i) {
            if (chooser->SoundToggles()[i]->IsOn()) {
                on << i;
            }
        }
        return on;
    }
    // Searches the rows of the open tab by the text shown, so Tada has to be asked for as "Ta da".
    // The result is null when no row matches, and the callers use it unchecked.
    SoundChooserToggleController* Row(const QString& name) const {
        for (SoundChooserToggleController* row : chooser->SoundToggles()) {
            if (row->Text() == name) {
                return row;
            }
        }
        return nullptr;
    }

    // Frames with real time passing, for work on other threads.
    bool RunUntil(const std::function<bool()>& done, int maxMilliseconds = 10000) {
        // The condition is tested before the first frame, so one that already holds costs nothing.
        // The sleep gives worker threads time, and the frame after it lets their results be taken
        // up. The limit is wall time, so a worker that never finishes gives false and a failed
        // assertion, not a test that hangs.
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > maxMilliseconds) {
                return false;
            }
            QThread::msleep(2);
            Frames(1);
        }
        return true;
    }
    // Lets the toasts shown so far go by.
    void PassToasts() {
        // Each step shows the next waiting toast or hides the one shown.
        for (int step = 0; step < 6; ++step) {
            // One second more than the long duration, so a toast of that length has run out by the
            // next frame. With one step to show and one to hide, the six steps cover three toasts.
            services->Loop().AdvanceRealTime(PelmoraToast::LONG_SECONDS + 1.0);
            Frames(1);
        }
    }
    // Picks a file through the window's picker, as the user would.
    void Pick(const QString& path) {
        // A failed ASSERT leaves only this helper, and the calling test goes on. The wait ends
        // when the chooser is no longer adding, which is so after a refusal as well as after a
        // success; callers have to check which of them it was.
        chooser->OnAddNewExternalSound();
        ASSERT_TRUE(services->Picker().IsPending());
        services->Picker().Chosen(QUrl::fromLocalFile(path));
        ASSERT_TRUE(RunUntil([this] { return !chooser->AddingSound(); }));
    }
    float MixedPeak() {
        float peak = 0.0f;
        // Taking the samples also empties the buffer, which is why tests call TakeRendered alone
        // to drop what was mixed before the part they measure. The absolute value lets a negative
        // swing count as much as a positive one.
        for (float sample : services->Audio()->TakeRendered()) {
            peak = std::max(peak, std::abs(sample));
        }
        return peak;
    }
    QStringList SoundFiles() const {
        return QDir(data.Path()).entryList({QStringLiteral("sound-*")}, QDir::Files);
    }

    QPointer<OverlayChooseSoundController> chooser;
    QList<std::shared_ptr<AudioElement>> okSounds;
    // The deleted sound comes first in each pair, its substitute second.
    QList<std::pair<std::shared_ptr<AudioElement>, std::shared_ptr<AudioElement>>> deletions;
    QStringList toasts;
};

TEST_F(OverlayChooseSoundTest, OpeningShowsTheTabOfTheCurrentSoundWithItsRowOnAndInView) {
    std::shared_ptr<AudioElement> user[5];
    for (int i = 0; i < 5; ++i) {
        user[i] = AddUserSound(QStringLiteral("Mine %1").arg(i));
    }
    struct Case {
        const char* name;
        std::shared_ptr<AudioElement> current;
        int tab;
        QList<int> on;
        // The position runs from 1 at the top to 0 at the bottom: one minus the row's index over
        // the number of items less one. The add button counts as an item, so the last of five user
        // sounds gives 1 - 4 / 5 = 0.2 and not 0. The stock tab has no button, so with fifteen
        // rows Tada at index 1 gives 1 - 1 / 14, about 0.93.
        double scroll;
    };
    const int stockRows = int(Manager().GetSoundChooserStockSounds().size());
    const Case cases[] = {
        // Five rows and the add button: the third of six items.
        {"a user sound", user[2], OverlayChooseSoundController::TAB_INDEX_EXTERNAL, {2}, 1 - 2 / 5.0},
        {"the last user sound", user[4], OverlayChooseSoundController::TAB_INDEX_EXTERNAL, {4}, 1 - 4 / 5.0},
        {"Tada", Stock("Tada"), OverlayChooseSoundController::TAB_INDEX_DEFAULT, {1},
         1 - 1.0 / (stockRows - 1)},
        {"no sound", nullptr, OverlayChooseSoundController::TAB_INDEX_DEFAULT, {}, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.current);
        EXPECT_TRUE(chooser->IsShown());
        EXPECT_TRUE(chooser->TabController()->TabHeaderVisible());
        EXPECT_EQ(Tab(), c.tab);
        EXPECT_EQ(RowsOn(), c.on);
        // The hidden row exists exactly when no visible row is on, so the group still has a member
        // that is switched on.
        EXPECT_EQ(chooser->HiddenToggle() != nullptr, c.on.isEmpty());
        EXPECT_DOUBLE_EQ(chooser->ScrollPosition(), c.scroll);
        EXPECT_EQ(chooser->AddButtonVisible(), c.tab == OverlayChooseSoundController::TAB_INDEX_EXTERNAL);
        if (c.tab == OverlayChooseSoundController::TAB_INDEX_DEFAULT) {
            EXPECT_EQ(RowNames().size(), stockRows);
            // None comes first, so Tada is row 1. Reading with value() gives an empty string for a
            // list that is too short, which fails the comparison and does not end the run.
            EXPECT_EQ(RowNames().value(1), QStringLiteral("Ta da"));
            for (const SoundChooserToggleController* row : chooser->SoundToggles()) {
                EXPECT_FALSE(row->TrashBinVisible());
            }
        } else {
            EXPECT_EQ(RowNames(), (QStringList{"Mine 0", "Mine 1", "Mine 2", "Mine 3", "Mine 4"}));
            for (const SoundChooserToggleController* row : chooser->SoundToggles()) {
                EXPECT_TRUE(row->TrashBinVisible());
                EXPECT_TRUE(row->ToggleVisible());
                EXPECT_FALSE(row->LockVisible());
            }
        }
        // The chooser is destroyed a frame after it closes, so the frame is needed before the
        // pointer can be null and the next case can open a new one.
        chooser->TabController()->OnClickBack();
        Frames(1);
        EXPECT_TRUE(chooser.isNull());
    }
}

TEST_F(OverlayChooseSoundTest, AnEmptyUserTabHasOnlyTheAddButtonAndTheHiddenRowOn) {
    Open(Stock("Tada"));
    // Changing tabs does not change the choice: Tada stays chosen although this tab has no row for
    // it, and the hidden row is the one that is on.
    chooser->TabController()->OnTabClick(OverlayChooseSoundController::TAB_INDEX_EXTERNAL);
    EXPECT_TRUE(chooser->SoundToggles().isEmpty());
    EXPECT_TRUE(chooser->AddButtonVisible());
    ASSERT_NE(chooser->HiddenToggle(), nullptr);
    EXPECT_TRUE(chooser->HiddenToggle()->IsOn());
    EXPECT_FALSE(chooser->HiddenToggle()->ToggleVisible());
    EXPECT_EQ(chooser->HiddenToggle()->Text(), QString());
    EXPECT_DOUBLE_EQ(chooser->ScrollPosition(), 1.0);
    // Back on the stock tab the chosen sound is on again, and the hidden row is gone.
    chooser->TabController()->OnTabClick(OverlayChooseSoundController::TAB_INDEX_DEFAULT);
    EXPECT_EQ(RowsOn(), QList<int>({1}));
    EXPECT_EQ(chooser->HiddenToggle(), nullptr);
}

// An app without a user gallery shows the stock sounds alone, without a tab row.
TEST(OverlayChooseSoundWithoutGalleryTest, TheStockTabShowsAloneWithoutTabRow) {
    class NoGalleryApp : public DrumvoltaApp {
    public:
        bool AllowExternalGallery() const override { return false; }
    };
    TempDataDir data;
    AppServices::Options options;
    options.dataFolder = data.Path();
    options.audioDevice = AudioDevice::Kind::Null;
    // The app comes from a factory in the options, which have to be complete before AppServices is
    // built from them.
    options.makeApp = [] { return std::make_unique<NoGalleryApp>(); };
    AppServices services(options);
    // Declared after the services, so it is destroyed before them and whatever it owns can still
    // reach them while going away.
    Behaviour screen;
    auto* chooser = new OverlayChooseSoundController(&screen);
    // Empty callbacks are enough here, because the test neither confirms nor deletes a sound.
    chooser->InitializeSoundOverlay(QString(), QStringLiteral("Sound"), nullptr, {}, {});
    EXPECT_FALSE(chooser->TabController()->TabHeaderVisible());
    EXPECT_EQ(chooser->TabController()->CurrentTabIndex(), 0);
    EXPECT_FALSE(chooser->AddButtonVisible());
    EXPECT_EQ(chooser->SoundToggles().size(),
              services.AudioManager().GetSoundChooserStockSounds().size());
}

TEST_F(OverlayChooseSoundTest, TappingPlaysThroughTheDeviceAndTheChosenLabelPlaysAgain) {
    AudioDevice* device = services->Audio();
    ASSERT_EQ(device->GetKind(), AudioDevice::Kind::Loopback);
    // Rendered samples are kept from here on, so that MixedPeak has something to measure.
    device->SetKeepRendered(true);
    const std::shared_ptr<AudioElement> mine = AddUserSound(QStringLiteral("Mine"));
    const std::shared_ptr<AudioElement> lost = AddUserSound(QStringLiteral("Lost"));
    // Removed after the sound was registered and before the chooser opens: the gallery still lists
    // the sound, but its file can no longer be loaded.
    ASSERT_TRUE(Files::Delete(AudioElement::PathFromFileAddress(lost->Filename())));
    // Opening with the silent sound and then emptying the buffer leaves the tap on Applause as the
    // only source of what is measured next.
    Open(Stock("None"));
    device->TakeRendered();

    // A stock sound: its switch comes on, it becomes the choice, and it is heard.
    Row(QStringLiteral("Applause"))->OnClickLabel();
    // The stock rows begin None, Ta da, Wa Wa Wa Waa, Applause, so Applause is index 3.
    EXPECT_EQ(RowsOn(), QList<int>({3}));
    EXPECT_TRUE(chooser->SelectedSound()->IsSameAs(*Stock("Applause")));
    Frames(10);
    EXPECT_GT(MixedPeak(), 0.05f);

    // The chosen label again: the sound starts over.
    const auto playing = [this](const std::shared_ptr<AudioClip>& clip) {
        // Gives the start time of the first playing channel that holds the clip, or -1 when there
        // is none. Start times are not negative, so a result of zero or more means that the clip
        // is playing.
        for (const AudioChannel& channel : Manager().GetCommonAudioChannels()) {
            if (channel.IsPlaying() && channel.Source()->Clip() == clip) {
                return channel.LastStartTimestamp();
            }
        }
        return -1.0;
    };
    const double firstStart = playing(Stock("Applause")->GetAudioClip());
    ASSERT_GE(firstStart, 0.0);
    // Moves the clock on, so that a restart gets a start time strictly later than the first.
    // Without these frames the two times could be equal and the restart could not be seen.
    Frames(5);
    Row(QStringLiteral("Applause"))->OnClickLabel();
    EXPECT_GT(playing(Stock("Applause")->GetAudioClip()), firstStart);
    // Its switch tapped again stays on: one row is always chosen.
    Row(QStringLiteral("Applause"))->OnClickToggle();
    EXPECT_EQ(RowsOn(), QList<int>({3}));

    // The user tab loads its files in the background; a sound tapped before its file is
    // here plays when it arrives.
    chooser->TabController()->OnTabClick(OverlayChooseSoundController::TAB_INDEX_EXTERNAL);
    // The choice changes with the tap itself and does not wait for the file, so it can be checked
    // before any frame has run.
    Row(QStringLiteral("Mine"))->OnClickToggle();
    EXPECT_TRUE(chooser->SelectedSound()->IsSameAs(*mine));
    // The clip is tested first, so the channels are searched only once there is a clip to look
    // for. Both conditions together mean that the file has loaded and the earlier tap has been
    // carried out.
    ASSERT_TRUE(RunUntil([&] { return mine->HasAudioClip() && playing(mine->GetAudioClip()) >= 0; }));
    device->TakeRendered();
    Frames(10);
    EXPECT_GT(MixedPeak(), 0.05f);

    // A user sound whose file is gone is chosen but plays silence.
    Manager().StopAllSounds();
    // The other sounds were stopped just before, so whatever is heard from here on could only come
    // from this tap.
    Row(QStringLiteral("Lost"))->OnClickLabel();
    EXPECT_TRUE(chooser->SelectedSound()->IsSameAs(*lost));
    // Goes one second past the time a tapped sound may wait for its file. The silence measured
    // afterwards is therefore final and not that of a sound still waiting.
    services->Loop().AdvanceRealTime(OverlayChooseSoundController::PENDING_PLAY_SECONDS + 1);
    device->TakeRendered();
    Frames(10);
    EXPECT_LT(MixedPeak(), 0.001f);
    EXPECT_FALSE(lost->HasAudioClip());

    chooser->TabController()->OnClickOk();
    ASSERT_EQ(okSounds.size(), 1);
    // A sound that cannot be played can still be confirmed; OK hands over the choice as it stands.
    EXPECT_TRUE(okSounds[0]->IsSameAs(*lost));
}

TEST_F(OverlayChooseSoundTest, SoundIsOnWhileChoosingCancelRestoresTheSettingAndOkKeepsItOn) {
    // Both endings run in one test with the same app, so each pass clears the confirmed sounds and
    // switches the sound off again before it opens the chooser.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        okSounds.clear();
        App().SetSoundEnabled(false);
        Open(Stock("Booo"));
        // Opening switches the sound on and stores that at once. Cancelling therefore has to write
        // "no" back, while confirming can leave the setting alone. WasSoundEnabled keeps the value
        // from before the opening for this purpose.
        EXPECT_TRUE(App().SoundEnabled());
        EXPECT_EQ(services->Store()->GetString(QStringLiteral("settings/sound")),
                  QStringLiteral("yes"));
        EXPECT_FALSE(chooser->WasSoundEnabled());
        Row(QStringLiteral("Shot"))->OnClickLabel();
        if (confirm) {
            chooser->TabController()->OnClickOk();
        } else {
            // The back key has to count as cancelling, just like the button in the chooser.
            BackKey();
        }
        Frames(1);
        EXPECT_TRUE(chooser.isNull());
        const QString stored = services->Store()->GetString(QStringLiteral("settings/sound"));
        if (confirm) {
            ASSERT_EQ(okSounds.size(), 1);
            EXPECT_TRUE(okSounds[0]->IsSameAs(*Stock("Shot")));
            EXPECT_TRUE(App().SoundEnabled());
            EXPECT_EQ(stored, QStringLiteral("yes"));
        } else {
            EXPECT_TRUE(okSounds.isEmpty());
            EXPECT_FALSE(App().SoundEnabled());
            EXPECT_EQ(stored, QStringLiteral("no"));
        }
    }
}

TEST_F(OverlayChooseSoundTest, APickedSoundFileIsCheckedCopiedAndChosen) {
    // The extension arrives in lowercase, so capitals are fine; the copy ends in ".mp3".
    const QString picked = data.File(QStringLiteral("Birthday.MP3"));
    ASSERT_TRUE(TestSounds::WriteTone(picked, Kind::Mp3, 1.0));
    // The counter names the next sound and then goes up: with 7 stored, the added sound becomes
    // "User 7" and the counter 8.
    App().SetNumExternalAddedSounds(7);
    Open(Stock("Tada"));
    chooser->TabController()->OnTabClick(OverlayChooseSoundController::TAB_INDEX_EXTERNAL);
    Pick(picked);

    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(", ").toStdString();
    const AudioElementList gallery = Manager().GetExternalGallery();
    ASSERT_EQ(gallery.size(), 1);
    const std::shared_ptr<AudioElement> added = gallery[0];
    EXPECT_EQ(added->FriendlyName(), QStringLiteral("User 7"));
    EXPECT_EQ(App().NumExternalAddedSounds(), 8);
    const QFileInfo copy(added->Filename());
    EXPECT_EQ(copy.absolutePath(), QDir(data.Path()).absolutePath());
    EXPECT_TRUE(copy.fileName().startsWith(QStringLiteral("sound-")));
    EXPECT_TRUE(copy.fileName().endsWith(QStringLiteral(".mp3")));
    // Equal sizes speak for a plain copy of the bytes. The picked file is checked as well, because
    // it must be copied and not moved.
    EXPECT_EQ(copy.size(), QFileInfo(picked).size());
    EXPECT_TRUE(QFileInfo::exists(picked));
    // Chosen and shown switched on in the reloaded tab.
    EXPECT_TRUE(chooser->SelectedSound()->IsSameAs(*added));
    EXPECT_EQ(RowNames(), QStringList({"User 7"}));
    EXPECT_EQ(RowsOn(), QList<int>({0}));
    EXPECT_EQ(chooser->HiddenToggle(), nullptr);

    // Files added within one second: the next free counter goes into the name.
    const QDateTime now(QDate(2024, 5, 1), QTime(12, 30, 5));
    // The fixed time makes the name predictable. The test puts a file at each path it gets, which
    // makes the next call move on: the name ends in 30-05.mp3, then in 30-05-1.mp3, then in
    // 30-05-2.mp3. Chopping four characters removes ".mp3", so the counter can be placed before
    // it.
    const QString first = OverlayChooseSoundController::NewSoundFilePath(".mp3", now);
    EXPECT_EQ(first, data.File(QStringLiteral("sound-2024-05-01-12-30-05.mp3")));
    ASSERT_TRUE(Files::WriteText(first, QStringLiteral("taken")));
    const QString second = OverlayChooseSoundController::NewSoundFilePath(".mp3", now);
    EXPECT_EQ(second, first.chopped(4) + QStringLiteral("-1.mp3"));
    ASSERT_TRUE(Files::WriteText(second, QStringLiteral("taken")));
    EXPECT_EQ(OverlayChooseSoundController::NewSoundFilePath(".mp3", now),
              first.chopped(4) + QStringLiteral("-2.mp3"));
    // The same file again at once: a second copy of its own.
    Pick(picked);
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(", ").toStdString();
    EXPECT_EQ(RowNames(), QStringList({"User 7", "User 8"}));
    // The two sounds must not share a file, although they come from the same one; each has its own
    // copy and its own name.
    EXPECT_NE(Manager().GetExternalGallery()[1]->Filename(), added->Filename());

    chooser->TabController()->OnClickOk();
    ASSERT_EQ(okSounds.size(), 1);
    // Each add moves the choice to the new sound, so OK gives the second one.
    EXPECT_EQ(okSounds[0]->FriendlyName(), QStringLiteral("User 8"));
}

TEST_F(OverlayChooseSoundTest, AFileThatIsNoSoundIsRefusedWithAToastAndAddsNothing) {
    const QString ogg = data.File(QStringLiteral("cut.ogg"));
    ASSERT_TRUE(TestSounds::WriteTone(ogg, Kind::Ogg, 2.0));
    const QString good = data.File(QStringLiteral("good.ogg"));
    ASSERT_TRUE(QFile::copy(ogg, good));
    // Cut inside its headers, and cut half-way (the decoder gives no audio from either).
    const QString cutHalf = data.File(QStringLiteral("half.ogg"));
    ASSERT_TRUE(QFile::copy(ogg, cutHalf));
    ASSERT_TRUE(QFile::resize(cutHalf, QFileInfo(ogg).size() / 2));
    // Cut last, because the good and the half file are both copied from this one while it is still
    // whole. Two hundred bytes do not reach past the headers.
    ASSERT_TRUE(QFile::resize(ogg, 200));
    const QString text = data.File(QStringLiteral("x.mp3"));
    ASSERT_TRUE(Files::WriteText(text, QStringLiteral("not a sound at all, only text\n")));
    const QString m4a = data.File(QStringLiteral("voice.m4a"));
    ASSERT_TRUE(Files::WriteText(m4a, QStringLiteral("whatever")));
    // 1.5 GiB that take no room: refused by its size, before anything is read.
    const QString huge = data.File(QStringLiteral("huge.wav"));
    // 3 << 29 is 1,610,612,736 bytes, or 1.5 GiB. The shift is done in 64 bits, because the value
    // is close to the limit of a 32-bit int and a slightly larger one would not fit.
    ASSERT_TRUE(TestSounds::WriteSparse(huge, qint64(3) << 29));

    Open(nullptr);
    const struct Case {
        const char* name;
        QString path;
    } cases[] = {
        {"an ogg cut inside its headers", ogg},
        {"an ogg cut half-way", cutHalf},
        {"a text file named .mp3", text},
        {"an m4a", m4a},
        {"a 1.5 GiB wav", huge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toasts.clear();
        QElapsedTimer timer;
        timer.start();
        Pick(c.path);
        // Lets the toast run out within its own case. One that was still waiting would otherwise
        // appear in the list of the next case.
        PassToasts();
        EXPECT_EQ(toasts, QStringList({"Invalid format"}));
        EXPECT_TRUE(Manager().GetExternalGallery().isEmpty());
        // None of the test's own files begins with "sound-", so any name found here would be a
        // copy left behind by the refused pick.
        EXPECT_TRUE(SoundFiles().isEmpty()) << SoundFiles().join(", ").toStdString();
        // A refused file must not use up a number, or the next sound would be named with a gap.
        EXPECT_EQ(App().NumExternalAddedSounds(), 0);
        // Applies to each case, and matters above all for the huge file: reading it through would
        // take far longer than looking at its size.
        EXPECT_LT(timer.elapsed(), 5000);
    }

    // A pick without a path says the file could not be read.
    toasts.clear();
    // Goes straight to the file helper with no path behind the star. The message differs from that
    // of a bad format, so the two kinds of failure can be told apart.
    services->Files().FileSelectedFromPlugin(QStringLiteral("mp3*"));
    PassToasts();
    EXPECT_EQ(toasts, QStringList({"File could not be read."}));
    EXPECT_TRUE(Manager().GetExternalGallery().isEmpty());

    // The whole ogg is fine.
    toasts.clear();
    // The two damaged files were made from the same tone, so accepting this one shows that they
    // were refused for the cut and not for being ogg.
    Pick(good);
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_EQ(Manager().GetExternalGallery().size(), 1);
}

TEST_F(OverlayChooseSoundTest, ACopyStillRunningWhenTheChooserClosesLeavesNoFile) {
    const QString picked = data.File(QStringLiteral("long.wav"));
    // Sixty seconds at 44100 samples a second make a large file, so the worker has real work to do
    // while the chooser closes.
    ASSERT_TRUE(TestSounds::WriteTone(picked, Kind::Wav, 60.0, 44100));
    Open(nullptr);
    chooser->OnAddNewExternalSound();
    // Called directly and not through Pick, which would wait until the adding has ended, and this
    // test has to close the chooser before that.
    services->Picker().Chosen(QUrl::fromLocalFile(picked));
    EXPECT_TRUE(chooser->AddingSound());
    chooser->TabController()->OnClickBack();
    Frames(1);
    ASSERT_TRUE(chooser.isNull());
    // Whenever the worker finishes, its copy goes.
    ASSERT_TRUE(RunUntil([this] {
        // Both conditions are needed. An empty folder alone is also what one sees before the
        // worker has created its copy, and an idle pool alone does not show that the copy has been
        // removed.
        return QThreadPool::globalInstance()->activeThreadCount() == 0 && SoundFiles().isEmpty();
    }));
    EXPECT_TRUE(Manager().GetExternalGallery().isEmpty());
}

class OverlayChooseSoundDeleteTest : public OverlayChooseSoundTest {
protected:
    // Two cages whose balls use the sound here and there.
    void StoreCages(const std::shared_ptr<AudioElement>& sound) {
        for (int c = 0; c < 2; ++c) {
            UserCage::BallList balls;
            for (int b = 0; b < 4; ++b) {
                // Ball b of cage c gets the sound when b % 2 equals c: balls 0 and 2 of the first
                // cage, balls 1 and 3 of the second. The other balls use Fun, so a test also sees
                // when a deletion touches balls it should leave alone.
                balls.append(std::make_shared<UserCageBall>(
                    QStringLiteral("ball %1").arg(b), Color::White(), QString(),
                    b % 2 == c ? sound : Stock("Fun"), ResultTextAlignment::Id::Middle, 1,
                    QStringLiteral("000000")));
            }
            ASSERT_TRUE(services->CageStore().AddNewCage(std::make_shared<UserCage>(
                QStringLiteral("cage %1").arg(c), balls, QString(), QStringLiteral("FF0000"))));
        }
    }
    // Every stored ball's sound id, as a fresh load reads it.
    QStringList StoredSoundIds() {
        QStringList ids;
        for (int c = 0; c < 2; ++c) {
            for (int b = 0; b < 4; ++b) {
                // Reads the keys directly and bypasses the cage objects, so a change made only in
                // memory does not show up here. The order, cage by cage and ball by ball, is that
                // of LiveSoundIds, which allows both to be compared with one list.
                ids << services->Store()->GetString(
                    UserCageManager::BallKey(c, b, UserCageManager::FIELD_SOUND));
            }
        }
        return ids;
    }
    QStringList LiveSoundIds() {
        QStringList ids;
        for (int c = 0; c < 2; ++c) {
            for (const auto& ball : services->CageStore().GetCage(c)->Balls()) {
                ids << ball->ResultSoundId();
            }
        }
        return ids;
    }
};

TEST_F(OverlayChooseSoundDeleteTest, DeletingTheChosenUserSoundSwitchesEveryBallToNone) {
    const std::shared_ptr<AudioElement> keep = AddUserSound(QStringLiteral("Keep"));
    const std::shared_ptr<AudioElement> gone = AddUserSound(QStringLiteral("Gone"));
    StoreCages(gone);
    // Taken before the deletion, so the check for the file does not depend on what the deleted
    // element still says.
    const QString file = AudioElement::PathFromFileAddress(gone->Filename());
    Open(gone);
    ASSERT_EQ(Tab(), OverlayChooseSoundController::TAB_INDEX_EXTERNAL);

    Row(QStringLiteral("Gone"))->OnClickDelete();

    const QString none = Stock("None")->Id();
    ASSERT_EQ(deletions.size(), 1);
    EXPECT_TRUE(deletions[0].first->IsSameAs(*gone));
    EXPECT_TRUE(deletions[0].second->IsSameAs(*Stock("None")));
    // The sound the chooser was opened with changes too, not only the selection, so neither of
    // them refers to the deleted sound any longer.
    EXPECT_TRUE(chooser->SelectedSound()->IsSameAs(*Stock("None")));
    EXPECT_TRUE(chooser->CurrentSound()->IsSameAs(*Stock("None")));
    const QString fun = Stock("Fun")->Id();
    // The first cage used the sound in balls 0 and 2, the second in balls 1 and 3. Only these four
    // become None, and the four balls with Fun keep it.
    const QStringList expected = {none, fun, none, fun, fun, none, fun, none};
    EXPECT_EQ(StoredSoundIds(), expected);
    EXPECT_EQ(LiveSoundIds(), expected);
    EXPECT_FALSE(Manager().FindAudioElementById(gone->Id()));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(QFileInfo::exists(AudioElement::PathFromFileAddress(keep->Filename())));
    // The tab shows what is left, none of it chosen.
    EXPECT_EQ(RowNames(), QStringList({"Keep"}));
    EXPECT_TRUE(RowsOn().isEmpty());
    // The new choice, None, belongs to the stock tab, so on this tab the hidden row has to be on
    // for it.
    EXPECT_NE(chooser->HiddenToggle(), nullptr);

    chooser->TabController()->OnClickOk();
    ASSERT_EQ(okSounds.size(), 1);
    EXPECT_TRUE(okSounds[0]->IsSameAs(*Stock("None")));
}

// A file in the data folder that another sound also names, or one outside the folder, stays.
TEST_F(OverlayChooseSoundDeleteTest, OnlyTheSoundsOwnCopyIsDeleted) {
    const QString shared = data.File(QStringLiteral("sound-shared.wav"));
    ASSERT_TRUE(TestSounds::WriteTone(shared, Kind::Wav));
    QTemporaryDir outside;
    const QString foreign = QDir(outside.path()).filePath(QStringLiteral("mine.wav"));
    ASSERT_TRUE(TestSounds::WriteTone(foreign, Kind::Wav));
    // A and B name the same file on purpose, as two gallery entries may; C names a file outside
    // the data folder.
    const auto a = Manager().AddNewSoundToExternalGallery("A", shared);
    const auto b = Manager().AddNewSoundToExternalGallery("B", shared);
    const auto c = Manager().AddNewSoundToExternalGallery("C", foreign);
    Open(a);
    Row(QStringLiteral("A"))->OnClickDelete();
    Row(QStringLiteral("C"))->OnClickDelete();
    EXPECT_EQ(RowNames(), QStringList({"B"}));
    // A is gone, but B still names this file, so it has to stay.
    EXPECT_TRUE(QFileInfo::exists(shared));
    EXPECT_TRUE(QFileInfo::exists(foreign));
    Row(QStringLiteral("B"))->OnClickDelete();
    // B was the last sound to name the file, so now it goes.
    EXPECT_FALSE(QFileInfo::exists(shared));
}

// A failed commit: nothing of the deletion is kept, in the store or in memory, and the file stays.
TEST_F(OverlayChooseSoundDeleteTest, AFailedDeletionLeavesGalleryBallsAndFileAsTheyWere) {
    const std::shared_ptr<AudioElement> gone = AddUserSound(QStringLiteral("Gone"));
    StoreCages(gone);
    // Taken before the failed attempt. Store and memory are both compared with this list
    // afterwards, so a change in only one of them is noticed as well.
    const QStringList ids = StoredSoundIds();
    const QString file = AudioElement::PathFromFileAddress(gone->Filename());

    // Another connection that holds the write lock: the store's writes time out and the
    // deletion's transaction fails, as it would on a busy or full disk.
    sqlite3* blocker = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(services->Store()->Path()).constData(), &blocker),
              SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once and not at the first write. Other
    // connections can still read, so the chooser opens normally and only the deletion fails.
    ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    Open(gone);
    Row(QStringLiteral("Gone"))->OnClickDelete();

    // The lock is released before the checks, because the second attempt at the end needs to
    // write.
    ASSERT_EQ(sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(blocker);
    // The callback must not run for a failed deletion, or the caller would replace a sound that
    // still exists.
    EXPECT_TRUE(deletions.isEmpty());
    EXPECT_EQ(StoredSoundIds(), ids);
    EXPECT_EQ(LiveSoundIds(), ids);
    EXPECT_TRUE(Manager().FindAudioElementById(gone->Id()));
    EXPECT_EQ(Manager().GetExternalGallery().size(), 1);
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(chooser->SelectedSound()->IsSameAs(*gone));
    EXPECT_EQ(RowNames(), QStringList({"Gone"}));

    // Once the store is free again, the same deletion goes through.
    Row(QStringLiteral("Gone"))->OnClickDelete();
    EXPECT_EQ(deletions.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(file));
}

}  // namespace
