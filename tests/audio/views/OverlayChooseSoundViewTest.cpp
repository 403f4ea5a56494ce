/*
 * Drives the sound chooser overlay by clicking its on-screen items, then checks both what the
 * window shows and what the controllers hold. Each test starts from the settings scene, opens the
 * chooser with a current sound, and lets the view settle after each action before reading results.
 * The accepted sound comes back through the callback given at opening, which stores it in the
 * fixture. One test follows the user's own sounds through scrolling, choosing and adding a picked
 * file; the other looks at stock sounds, an empty user tab and leaving without a choice.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QThread>
#include <QUrl>

#include "TestSounds.h"
#include "ViewHarness.h"
#include "audio/AudioElement.h"
#include "audio/DrumvoltaAudioManager.h"
#include "audio/DrumvoltaResultAudioElement.h"
#include "audio/OverlayChooseSoundController.h"
#include "audio/SoundChooserToggleController.h"
#include "editing/OverlayTabController.h"
#include "device/PelmoraToast.h"
#include "platform/FilePicker.h"
#include "platform/PreferenceStore.h"
#include "platform/SceneManager.h"

namespace {

// The sound chooser in the app's window, over the settings screen.
class OverlayChooseSoundView : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(view.Start(QStringLiteral("Settings")));
        Settle();
    }
    // The wait runs the Qt event loop for 350 ms of real time, so timed and queued work can go on
    // between the two sets of frames. Reading items straight after a click, without this, could
    // see the state before the change.
    void Settle() {
        view.Frames(3);
        QTest::qWait(350);
        view.Frames(3);
    }
    DrumvoltaAudioManager& Manager() { return view.Services().AudioManager(); }
    QQuickItem* Item(const QString& name) { return qobject_cast<QQuickItem*>(view.Find(name)); }
    // `current` decides which tab and row the overlay opens on. `chosen` stays null until the
    // overlay calls back with a sound.
    OverlayChooseSoundController* Open(std::shared_ptr<AudioElement> current) {
        chooser = new OverlayChooseSoundController(view.Services().Scenes().CurrentController());
        chooser->InitializeSoundOverlay(
            QString(), QStringLiteral("Sound for the result"), std::move(current),
            [this](const std::shared_ptr<AudioElement>& sound) { chosen = sound; }, {});
        Settle();
        return chooser;
    }
    // Whether the item lies wholly inside the list's visible area.
    bool InView(QQuickItem* item) {
        QQuickItem* list = Item(QStringLiteral("soundList"));
        if (!item || !list) {
            return false;
        }
        // Both rectangles are in scene coordinates, so they compare directly however the list is
        // scrolled. A row cut off at an edge counts as outside.
        const QRectF shown(list->mapToScene(QPointF()), list->size());
        const QRectF rect(item->mapToScene(QPointF()), item->size());
        return shown.contains(rect);
    }

    ViewHarness view;
    // Turns null by itself when the controller is destroyed, which is how a test sees that the
    // overlay has closed.
    QPointer<OverlayChooseSoundController> chooser;
    std::shared_ptr<AudioElement> chosen;
};

TEST_F(OverlayChooseSoundView, TheUserTabShowsTheChosenRowAndAddsAPickedFile) {
    std::shared_ptr<AudioElement> target;
    // Twelve sounds are more than the list shows at once, so the chosen one at index 10 is in view
    // only if the list scrolled to it.
    for (int i = 0; i < 12; ++i) {
        const QString path =
            view.Services().Store()->Path() + QStringLiteral("-sound-%1.wav").arg(i);
        ASSERT_TRUE(TestSounds::WriteTone(path, TestSounds::Kind::Wav, 0.3));
        // A name that would be markup if it were read as such.
        const QString name =
            i == 0 ? QStringLiteral("<b>Bold</b> &amp; loud") : QStringLiteral("Mine %1").arg(i);
        auto sound = Manager().AddNewSoundToExternalGallery(name, path);
        ASSERT_TRUE(sound);
        if (i == 10) {
            target = sound;
        }
    }
    Open(target);
    ASSERT_EQ(chooser->TabController()->CurrentTabIndex(),
              OverlayChooseSoundController::TAB_INDEX_EXTERNAL);
    EXPECT_TRUE(InView(Item(QStringLiteral("soundRow10"))));
    // Also holds when the list has not created the row at all, since InView gives false for a
    // missing item.
    EXPECT_FALSE(InView(Item(QStringLiteral("soundRow0"))));
    view.SaveShot(QStringLiteral("sound-chooser-user"));

    QQuickItem* list = Item(QStringLiteral("soundList"));
    ASSERT_NE(list, nullptr);
    QMetaObject::invokeMethod(list, "positionViewAtBeginning");
    Settle();
    auto* markup = Item(QStringLiteral("soundName0"));
    ASSERT_NE(markup, nullptr);
    // The text must come through unchanged and the format must be plain, otherwise the tags would
    // be drawn as bold type.
    EXPECT_EQ(markup->property("text").toString(), QStringLiteral("<b>Bold</b> &amp; loud"));
    EXPECT_EQ(markup->property("textFormat").toInt(), int(Qt::PlainText));

    // A tap on a name chooses it.
    ASSERT_TRUE(view.Click(QStringLiteral("soundLabel2")));
    Settle();
    EXPECT_EQ(chooser->SelectedSound()->FriendlyName(), QStringLiteral("Mine 2"));
    // Toggles share the rows' indexes, and choosing row 2 must switch off row 10, which was on
    // from opening.
    EXPECT_TRUE(chooser->SoundToggles()[2]->IsOn());
    EXPECT_FALSE(chooser->SoundToggles()[10]->IsOn());

    // The add button opens the window's file dialog for sound files.
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    Settle();
    ASSERT_TRUE(view.Click(QStringLiteral("addSoundButton")));
    Settle();
    QObject* dialog = view.Window()->findChild<QObject*>(QStringLiteral("pickerDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->property("visible").toBool());
    const QStringList filters = view.Services().Picker().NameFilters();
    ASSERT_FALSE(filters.isEmpty());
    for (const char* extension : {"*.mp3", "*.wav", "*.ogg"}) {
        EXPECT_TRUE(filters[0].contains(QLatin1String(extension))) << extension;
    }
    view.SaveShot(QStringLiteral("sound-chooser-picker"));
    QMetaObject::invokeMethod(dialog, "reject");
    Settle();
    EXPECT_FALSE(dialog->property("visible").toBool());
    // Dismissing the dialog must also end the picker's request, not just hide the window.
    EXPECT_FALSE(view.Services().Picker().IsPending());

    // The file the dialog hands back is added, chosen and shown.
    const QString picked = view.Services().Store()->Path() + QStringLiteral("-party.ogg");
    ASSERT_TRUE(TestSounds::WriteTone(picked, TestSounds::Kind::Ogg, 0.5));
    ASSERT_TRUE(view.Click(QStringLiteral("addSoundButton")));
    Settle();
    ASSERT_TRUE(dialog->property("visible").toBool());
    // What the dialog's accepting hands to the picker, with the dialog put away.
    view.Services().Picker().Chosen(QUrl::fromLocalFile(picked));
    QMetaObject::invokeMethod(dialog, "close");
    QElapsedTimer timer;
    timer.start();
    // The sound is added in the background, so frames keep running until it is done. Running out
    // of the 5 seconds does not fail here; the count below does, and prints the toast's message.
    while (chooser->AddingSound() && timer.elapsed() < 5000) {
        QThread::msleep(5);
        view.Frames(1);
    }
    Settle();
    EXPECT_FALSE(dialog->property("visible").toBool());
    // Twelve sounds plus the picked one make 13, so the new row and toggle have index 12.
    ASSERT_EQ(chooser->SoundToggles().size(), 13) << view.Services().Toast().Message().toStdString();
    EXPECT_TRUE(chooser->SoundToggles()[12]->IsOn());
    EXPECT_TRUE(InView(Item(QStringLiteral("soundRow12"))));
    view.SaveShot(QStringLiteral("sound-chooser-added"));

    ASSERT_TRUE(view.Click(QStringLiteral("overlayOkButton")));
    Settle();
    ASSERT_TRUE(chosen);
    // The name comes from the new sound's index, not from the picked file's name.
    EXPECT_EQ(chosen->FriendlyName(), QStringLiteral("User 12"));
    EXPECT_TRUE(chosen->IsLoadTypeDynamicExternal());
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

TEST_F(OverlayChooseSoundView, TheStockTabAndAnEmptyUserTab) {
    Open(DrumvoltaAudioManager::GetResultStockSoundByName(QStringLiteral("Tada")));
    EXPECT_TRUE(Item(QStringLiteral("overlayTabRow"))->isVisible());
    // The stock sound passed to Open is at index 1 of its tab, and stock rows offer no delete
    // button.
    EXPECT_TRUE(InView(Item(QStringLiteral("soundRow1"))));
    EXPECT_FALSE(Item(QStringLiteral("soundDelete1"))->isVisible());
    view.SaveShot(QStringLiteral("sound-chooser-stock"));

    ASSERT_TRUE(view.Click(QStringLiteral("overlayTab1")));
    Settle();
    EXPECT_EQ(chooser->TabController()->CurrentTabIndex(),
              OverlayChooseSoundController::TAB_INDEX_EXTERNAL);
    QQuickItem* add = Item(QStringLiteral("addSoundButton"));
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->isVisible());
    EXPECT_TRUE(InView(add));
    view.SaveShot(QStringLiteral("sound-chooser-user-empty"));

    ASSERT_TRUE(view.Click(QStringLiteral("overlayBackButton")));
    Settle();
    // Going back destroys the controller and leaves `chosen` null, so the caller's sound is not
    // replaced.
    EXPECT_TRUE(chooser.isNull());
    EXPECT_FALSE(chosen);
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

}  // namespace
