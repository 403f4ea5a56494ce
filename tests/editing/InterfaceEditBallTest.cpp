/*
 * Tests drive the ball editor screen through its public methods and then look for the result in
 * three places: the editor's own getters, the cage held in memory and the raw preference keys. The
 * fixture class stores a prepared cage, selects a ball through the application state and opens the
 * screen on it, so a test must store its cage before it asks for an editor. Edits go to storage as
 * they are made, without waiting for a save, and the checks rely on that. Input and scene changes
 * take effect as frames run, which is why frames are advanced before the active screen is read.
 * The last test follows one new ball through the cage editor, the ball editor and the spin screen,
 * and compares its drawn look with the preview.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "CageScreenFixture.h"
#include "TestSounds.h"
#include "audio/AudioElement.h"
#include "audio/DrumvoltaAudioManager.h"
#include "audio/DrumvoltaResultAudioElement.h"
#include "audio/OverlayChooseSoundController.h"
#include "audio/SoundChooserToggleController.h"
#include "cages/Colors.h"
#include "editing/BallListItem.h"
#include "editing/InterfaceEditBall.h"
#include "editing/InterfaceEditCage.h"
#include "editing/OverlayChooseColorItem.h"
#include "editing/OverlayChooseColorPaletteController.h"
#include "editing/OverlayChooseColour.h"
#include "editing/OverlayTabController.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/PreferenceStore.h"
#include "spin/InterfaceSpin.h"
#include "spin/ResultBallLook.h"
#include "tools/PelmoraColorTools.h"

namespace {

using Id = ResultTextAlignment::Id;

// Adds to the cage screen fixture what the ball editor tests share: opening the screen on a chosen
// ball, reading raw stored values, and pressing the back key.
class EditBallTest : public CageScreenFixture {
protected:
    std::shared_ptr<AudioElement> Stock(const QString& name) {
        return DrumvoltaAudioManager::GetResultStockSoundByName(name);
    }
    // The ball editor on ball `ball` of stored cage `cage`.
    InterfaceEditBall* Editor(int cage = 0, int ball = 0) {
        // The screen gets no ball as an argument. It finds its ball through the last selected
        // indices, so both are set before it is shown.
        App().SetLastSelectedCageIndex(cage);
        App().SetLastSelectedBallIndex(ball);
        return Show<InterfaceEditBall>("EditBall");
    }
    // The default "(none)" tells a key that was never written from one that holds an empty text,
    // which is a valid value for a ball's text and picture.
    QString Stored(const QString& key) { return services->Store()->GetString(key, "(none)"); }
    // Here -1 marks a missing key, since the copy counts in these tests start at 1.
    int StoredInt(const QString& key) { return services->Store()->GetInt(key, -1); }
    QString BallKey(int cage, int ball, QLatin1String field) {
        return UserCageManager::BallKey(cage, ball, field);
    }
    // One cage whose ball 1 is "Alice": top text, two copies, the Shot sound.
    void StoreAlice() {
        // MakeCage names the balls after the cage and counts from one, so ball 0 is "Names 1".
        // Only ball 1 is changed below, which leaves ball 0 as a witness that edits stay on their
        // own ball.
        std::shared_ptr<UserCage> cage = MakeCage(QStringLiteral("Names"), 3);
        const auto& alice = cage->GetBallAt(1);
        alice->SetText(QStringLiteral("Alice"));
        alice->SetTextAlignmentForResult(Id::Top);
        alice->SetNumCopies(2);
        alice->SetResultSound(Stock("Shot"));
        alice->SetTextColour(PelmoraColorTools::StringToColor(QStringLiteral("FFFFFF")));
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(Store().AddNewCage(cage));
    }
    // The key release is only queued by the post; the frame that follows gives the screen its
    // chance to act on it.
    void BackKey() {
        services->InputState().PostBackKeyReleased();
        Frames(1);
    }
    // Runs frames until the condition holds, for at most 3600 frames by default. The condition is
    // tested before each frame, so nothing runs if it holds already.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames = 60 * 60) {
        for (int i = 0; i < maxFrames && !condition(); ++i) {
            Frames(1);
        }
        // Asked once more so that a condition met by the very last frame still counts as success.
        return condition();
    }
};

// First checks that the screen opens with the stored values, then that a typed text reaches
// storage, memory and preview with no save in between.
TEST_F(EditBallTest, TheScreenShowsTheStoredBallAndStoresEveryChangeAtOnce) {
    StoreAlice();
    InterfaceEditBall* editor = Editor(0, 1);
    ASSERT_NE(editor, nullptr);
    // Taken before any edit and read again afterwards, so it shows that the editor changes the
    // ball the store holds in memory and not just the preference key.
    const auto alice = Store().GetCage(0)->GetBallAt(1);
    EXPECT_EQ(editor->InputText(), "Alice");
    EXPECT_EQ(editor->PreviewText(), "Alice");
    EXPECT_EQ(editor->BallColour(), alice->Colour());
    EXPECT_EQ(editor->TextSound(), "Sound: Shot");
    EXPECT_EQ(editor->TextBallNumber(), "x2");
    EXPECT_EQ(editor->CurrentResultTextAlignment(), Id::Top);
    EXPECT_EQ(editor->PreviewTextVerticalAlignment(), int(Qt::AlignTop));
    // The application keeps its background as float channels, so the expected value goes through
    // fromRgbF to be rounded the way a QColor rounds.
    EXPECT_EQ(editor->BackgroundQColor(), QColor::fromRgbF(App().BackgroundColor().r,
                                                           App().BackgroundColor().g,
                                                           App().BackgroundColor().b));

    editor->SetInputText("Bob");
    // The stored key, the ball in memory and the preview are checked separately, because an edit
    // has to reach all three.
    EXPECT_EQ(Stored(BallKey(0, 1, UserCageManager::FIELD_TEXT)), "Bob");
    EXPECT_EQ(alice->Text(), "Bob");
    EXPECT_EQ(editor->PreviewText(), "Bob");
    // An empty text is a text too; a very long one is cut at the store's limit.
    editor->SetInputText("");
    EXPECT_EQ(Stored(BallKey(0, 1, UserCageManager::FIELD_TEXT)), "");
    // 3000 characters is over the limit, so the stored size must come out as exactly
    // MAX_TEXT_LENGTH.
    editor->SetInputText(QString(3000, QLatin1Char('z')));
    EXPECT_EQ(Stored(BallKey(0, 1, UserCageManager::FIELD_TEXT)).size(),
              UserCageManager::MAX_TEXT_LENGTH);
    // The input field is cut too; otherwise it would go on showing characters that were not
    // stored.
    EXPECT_EQ(editor->InputText().size(), UserCageManager::MAX_TEXT_LENGTH);
    // The other balls are untouched.
    EXPECT_EQ(Stored(BallKey(0, 0, UserCageManager::FIELD_TEXT)), "Names 1");
}

// The ball starts at the top, and the cases run bottom, middle, top. No tap asks for the alignment
// already in force, so each one has to change something.
TEST_F(EditBallTest, EachAlignmentIsStoredMarkedAndMovesThePreviewText) {
    StoreAlice();
    InterfaceEditBall* editor = Editor(0, 1);
    ASSERT_NE(editor, nullptr);
    // Ties the method behind each button to the word written to the preferences and to the Qt flag
    // the preview must use.
    const struct Case {
        const char* name;
        void (InterfaceEditBall::*tap)();
        const char* stored;
        Qt::Alignment vertical;
    } cases[] = {
        {"bottom", &InterfaceEditBall::OnAlignmentBottom, "bottom", Qt::AlignBottom},
        {"middle", &InterfaceEditBall::OnAlignmentMiddle, "middle", Qt::AlignVCenter},
        {"top", &InterfaceEditBall::OnAlignmentTop, "top", Qt::AlignTop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (editor->*c.tap)();
        EXPECT_EQ(Stored(BallKey(0, 1, UserCageManager::FIELD_RESULT_TEXT_ALIGNMENT)), c.stored);
        EXPECT_EQ(editor->PreviewTextVerticalAlignment(), int(c.vertical));
        // The marks must stand in the numeric order of Id, because the loop below turns the index
        // i straight into an Id.
        const QColor marks[] = {editor->AlignmentTopColor(), editor->AlignmentMiddleColor(),
                                editor->AlignmentBottomColor()};
        for (int i = 0; i < 3; ++i) {
            const bool chosen = Id(i) == editor->CurrentResultTextAlignment();
            // The chosen mark has alpha 128 and the other two 46, so exactly one button stands out
            // after a tap.
            EXPECT_EQ(marks[i].alpha(), chosen ? 128 : 46) << i;
            // rgb() carries the alpha in its top byte. The mask drops it, leaving a check that the
            // marks are white and differ in opacity alone.
            EXPECT_EQ(marks[i].rgb() & 0xFFFFFF, 0xFFFFFFu) << i;
        }
    }
}

// Covers both ends of the range: first the upper limit, which depends on the other balls of the
// cage, then the lower one, reached by holding the minus button.
TEST_F(EditBallTest, CopiesStopAtOneAndWhereTheCageWouldPassItsLimit) {
    // 498 balls counting copies: this ball may grow to 3.
    std::shared_ptr<UserCage> cage = MakeCage(QStringLiteral("Full"), 2, 1);
    cage->GetBallAt(0)->SetNumCopies(497);
    ASSERT_TRUE(Store().AddNewCage(cage));
    InterfaceEditBall* editor = Editor(0, 1);
    ASSERT_NE(editor, nullptr);
    // The limit is what the other ball leaves free: 500 - 497 = 3.
    EXPECT_EQ(editor->MaxNumCopies(), 3);
    // A button that can go no further is dimmed to alpha 0x33. At one copy that is already true of
    // minus, while plus is still opaque.
    EXPECT_EQ(editor->ImageButtonMinusColor(), QColor(255, 255, 255, 0x33));
    EXPECT_EQ(editor->ImageButtonPlusColor(), QColor(255, 255, 255, 255));
    // Four presses where only two have room: 1 goes to 2 and then 3, and the last two must change
    // nothing.
    for (int i = 0; i < 4; ++i) {
        editor->OnButtonBallNumber(true, 0.0f);
    }
    EXPECT_EQ(editor->CurrentNumCopies(), 3);
    EXPECT_EQ(editor->TextBallNumber(), "x3");
    EXPECT_EQ(StoredInt(BallKey(0, 1, UserCageManager::FIELD_NUMBER_OF_COPIES)), 3);
    EXPECT_EQ(editor->ImageButtonPlusColor(), QColor(255, 255, 255, 0x33));
    EXPECT_EQ(editor->ImageButtonMinusColor(), QColor(255, 255, 255, 255));
    // With true the copies are counted as well, so the cage is now exactly full: 497 + 3 = 500.
    EXPECT_EQ(Store().GetCage(0)->GetNumBalls(true), 500);

    // Held down, minus steps by 1 for a second and by 10 after, and stops at 1.
    Store().GetCage(0)->GetBallAt(0)->SetNumCopies(1);
    // The count of ball 0 was changed directly on the object, so the cage is saved explicitly. The
    // drop to 1 makes room for the 25 copies set below.
    Store().Save(0, Store().GetCage(0));
    App().SetLastSelectedBallIndex(1);
    // This call names no ball: it acts on the selected one, hence the index set just before.
    ASSERT_TRUE(Store().EditBallNumCopies(25));
    // The screen is opened again to start from the 25 copies written through the store.
    editor = Editor(0, 1);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->CurrentNumCopies(), 25);
    QList<int> seen;
    // A pointer press without its release is what keeps the button held while the frames run.
    editor->ButtonBallNumberMinus()->OnPointerDown();
    for (int frame = 0; frame < 2 * 60; ++frame) {
        Frames(1);
        // Only changes are recorded, so the list holds the sequence of counts and not one entry
        // per frame.
        if (seen.isEmpty() || seen.last() != editor->CurrentNumCopies()) {
            seen.append(editor->CurrentNumCopies());
        }
    }
    editor->ButtonBallNumberMinus()->OnPointerUp();
    // Steps of one for the first second (one about every 0.1 s), then of ten, down to 1.
    ASSERT_FALSE(seen.isEmpty());
    // Puts the starting count in front so that the first step is measured as well. The first
    // recorded value must already be below 25, or the difference would be 0 and the count of
    // single steps would end at once.
    seen.prepend(25);
    int ones = 0;
    while (ones + 1 < seen.size() && seen[ones] - seen[ones + 1] == 1) {
        ++ones;
    }
    // About ten steps fit into the first second; the range leaves room for how the repeat time
    // falls on the frames.
    EXPECT_GE(ones, 8);
    EXPECT_LE(ones, 10);
    // The last step is left out because the floor may shorten it. With nine single steps the
    // counts run from 25 to 16, then 6, then 1: 16 to 6 is a full ten, 6 to 1 only five.
    for (int i = ones; i + 2 < seen.size(); ++i) {
        EXPECT_EQ(seen[i] - seen[i + 1], 10) << i;
    }
    // Guarantees that the loop above compared at least one full step of ten and did not pass by
    // being empty.
    EXPECT_GT(seen.size(), ones + 2);
    EXPECT_EQ(seen.last(), 1);
    EXPECT_EQ(StoredInt(BallKey(0, 1, UserCageManager::FIELD_NUMBER_OF_COPIES)), 1);
    EXPECT_EQ(editor->ImageButtonMinusColor().alpha(), 0x33);
}

// Picks a ball colour and a text colour through the real chooser, then sets colours directly to
// test how the label behind the text reacts.
TEST_F(EditBallTest, BallAndTextColoursComeFromTheChoosersAndThePreviewStaysReadable) {
    StoreAlice();
    InterfaceEditBall* editor = Editor(0, 1);
    ASSERT_NE(editor, nullptr);
    const QList<Color>& palette = Colors::GetBallColors();
    // Opens one of the two choosers, clicks an entry and confirms. A failed ASSERT in here returns
    // from the lambda only.
    const auto pick = [&](void (InterfaceEditBall::*open)(), int entry) {
        (editor->*open)();
        OverlayChooseColour* chooser = editor->ColourChooser();
        ASSERT_NE(chooser, nullptr);
        ASSERT_TRUE(chooser->IsShown());
        // Both choosers offer the custom colours too.
        EXPECT_TRUE(chooser->TabController()->TabHeaderVisible());
        // Goes to the stock tab explicitly, so that an entry's index is also its index in the ball
        // palette.
        chooser->TabController()->OnTabClick(OverlayChooseColour::TAB_INDEX_STOCK);
        qobject_cast<OverlayChooseColorItem*>(chooser->PaletteController()->Items().value(entry))
            ->Click();
        chooser->TabController()->OnClickOk();
        Frames(1);
    };
    pick(&InterfaceEditBall::OnShowChangeColour, 7);
    EXPECT_EQ(editor->BallColour(), palette[7]);
    EXPECT_EQ(Stored(BallKey(0, 1, UserCageManager::FIELD_COLOR)),
              PelmoraColorTools::ColorToString(palette[7]));
    // A different entry than for the ball, so a text colour that landed on the ball, or the
    // reverse, would show.
    pick(&InterfaceEditBall::OnShowTextOptions, 12);
    EXPECT_EQ(editor->SelectedTextColor(), palette[12]);
    EXPECT_EQ(Stored(BallKey(0, 1, UserCageManager::FIELD_TEXT_COLOR)),
              PelmoraColorTools::ColorToString(palette[12]));

    // White on white does not read: the label under the text turns dark, as in a draw.
    editor->AcceptBallColor(Color::White());
    editor->AcceptTextColor(Color::White());
    EXPECT_EQ(editor->LabelColour(), Color::Black());
    // Beyond the exact colour, this states the rule behind it: label and text must keep a contrast
    // ratio of at least 3.
    EXPECT_GE(PelmoraColorTools::ContrastRatio(editor->LabelColour(), editor->SelectedTextColor()),
              3.0f);
    // Black on white reads on the ball's own colour.
    editor->AcceptTextColor(Color::Black());
    EXPECT_EQ(editor->LabelColour(), Color::White());
    // The editor must agree with the function that takes ball colour and text colour for the
    // result ball, or preview and draw could drift apart.
    EXPECT_EQ(editor->LabelColour(),
              ResultBallLook::LabelColour(editor->BallColour(), editor->SelectedTextColor()));
}

// The cancelled pass comes first and must leave Shot in place. It then stores Booo directly, which
// is the sound the second pass expects to find selected.
TEST_F(EditBallTest, TheSoundChooserSetsTheSoundAndCancelKeepsIt) {
    StoreAlice();
    InterfaceEditBall* editor = Editor(0, 1);
    ASSERT_NE(editor, nullptr);
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        editor->OnClickSelectSound();
        OverlayChooseSoundController* chooser = editor->SoundChooser();
        ASSERT_NE(chooser, nullptr);
        ASSERT_TRUE(chooser->IsShown());
        EXPECT_EQ(chooser->TabController()->TitleText(), "Sound for the result");
        EXPECT_TRUE(chooser->SelectedSound()->IsSameAs(*Stock(confirm ? "Booo" : "Shot")));
        for (SoundChooserToggleController* row : chooser->SoundToggles()) {
            // Rows are found by the label they show, "Booooo", while the stock sound's name and
            // its stored id use "Booo".
            if (row->Text() == QStringLiteral("Booooo")) {
                row->OnClickLabel();
            }
        }
        if (confirm) {
            chooser->TabController()->OnClickOk();
        } else {
            BackKey();
        }
        Frames(1);
        // The back key closed the chooser, not the screen.
        EXPECT_EQ(Active(), "EditBall");
        // A stock sound is stored as "Stock/" followed by its name, not by its label.
        const QString expected = confirm ? "Stock/Booo" : "Stock/Shot";
        EXPECT_EQ(Stored(BallKey(0, 1, UserCageManager::FIELD_SOUND)), expected);
        EXPECT_EQ(editor->TextSound(), confirm ? "Sound: Booooo" : "Sound: Shot");
        // The next opening starts on the last choice.
        if (!confirm) {
            ASSERT_TRUE(Store().EditBallSound(Stock("Booo")));
            // Opens the screen again so that it takes up the sound just written through the store.
            editor = Editor(0, 1);
            ASSERT_NE(editor, nullptr);
        }
    }
}

// Deleting a user sound reaches beyond the ball being edited: whatever plays it must fall back to
// None, in memory as well as in the preferences.
TEST_F(EditBallTest, DeletingTheBallsUserSoundSwitchesItAndEveryOtherBallToNone) {
    const QString file = data.File(QStringLiteral("sound-mine.wav"));
    // A real sound file is written, because the test later checks that deleting the sound removes
    // it from disk.
    ASSERT_TRUE(TestSounds::WriteTone(file, TestSounds::Kind::Wav));
    const auto mine = services->AudioManager().AddNewSoundToExternalGallery("Mine", file);
    ASSERT_TRUE(mine);
    for (int c = 0; c < 2; ++c) {
        std::shared_ptr<UserCage> cage = MakeCage(QStringLiteral("C%1").arg(c), 2);
        // Ball 0 in cage 0 and ball 1 in cage 1 get the sound, so balls must be found by their
        // sound and not by a shared index.
        cage->GetBallAt(c)->SetResultSound(mine);
        ASSERT_TRUE(Store().AddNewCage(cage));
    }
    InterfaceEditBall* editor = Editor(0, 0);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->TextSound(), "Sound: Mine");
    editor->OnClickSelectSound();
    OverlayChooseSoundController* chooser = editor->SoundChooser();
    ASSERT_NE(chooser, nullptr);
    // The ball plays a user sound, so the chooser opens on the external tab, where that sound is
    // the only row.
    ASSERT_EQ(chooser->TabController()->CurrentTabIndex(),
              OverlayChooseSoundController::TAB_INDEX_EXTERNAL);
    ASSERT_EQ(chooser->SoundToggles().size(), 1);
    chooser->SoundToggles()[0]->OnClickDelete();

    // At once, before any OK: this ball and the other cage's ball play None.
    EXPECT_EQ(editor->TextSound(), "Sound: None");
    EXPECT_EQ(Stored(BallKey(0, 0, UserCageManager::FIELD_SOUND)), "Stock/None");
    EXPECT_EQ(Stored(BallKey(1, 1, UserCageManager::FIELD_SOUND)), "Stock/None");
    EXPECT_EQ(Store().GetCage(1)->GetBallAt(1)->ResultSoundId(), "Stock/None");
    EXPECT_FALSE(Files::Exists(file));
    // Confirming afterwards must not bring the deleted sound back as the ball's choice.
    chooser->TabController()->OnClickOk();
    Frames(1);
    EXPECT_EQ(editor->TextSound(), "Sound: None");
    EXPECT_EQ(Stored(BallKey(0, 0, UserCageManager::FIELD_SOUND)), "Stock/None");
}

// A picture is a pair of files, big and small, but the ball stores the big path alone. Removal has
// to delete both.
TEST_F(EditBallTest, APictureIsStoredAndRemoved) {
    StoreAlice();
    InterfaceEditBall* editor = Editor(0, 1);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->GetPictureSelectorController()->GalleryButtonVisible());
    const Tools::ImageFilePaths paths = Tools::GetImageFilePathUsingDate(3);
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(paths.big));
    ASSERT_TRUE(picture.save(paths.small));

    editor->AcceptBallPicture(paths.big);
    EXPECT_EQ(Stored(BallKey(0, 1, UserCageManager::FIELD_PICTURE)), paths.big);
    EXPECT_TRUE(editor->GetPictureSelectorController()->PictureVisible());
    EXPECT_FALSE(editor->GetPictureSelectorController()->Picture().isEmpty());

    editor->OnRemoveImage();
    // The key stays and holds an empty path; a missing key would read "(none)".
    EXPECT_EQ(Stored(BallKey(0, 1, UserCageManager::FIELD_PICTURE)), "");
    EXPECT_FALSE(editor->GetPictureSelectorController()->PictureVisible());
    EXPECT_FALSE(Files::Exists(paths.big));
    EXPECT_FALSE(Files::Exists(paths.small));
}

TEST_F(EditBallTest, SaveAndTheBackKeyReturnToTheCageEditorWithTheChange) {
    StoreAlice();
    // Both ways out run through the same checks. The texts differ, so the second pass cannot
    // succeed on what the first one left behind.
    for (const bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "save");
        InterfaceEditBall* editor = Editor(0, 1);
        ASSERT_NE(editor, nullptr);
        editor->SetInputText(backKey ? "Carol" : "Bob");
        if (backKey) {
            BackKey();
        } else {
            editor->OnClickSave();
        }
        Frames(2);
        ASSERT_EQ(Active(), "EditCage");
        EXPECT_EQ(App().SceneToReturn(), "EditBall");
        auto* cageEditor = qobject_cast<InterfaceEditCage*>(services->Scenes().CurrentController());
        ASSERT_NE(cageEditor, nullptr);
        EXPECT_EQ(cageEditor->BallListItems().at(1)->BallText(), backKey ? "Carol" : "Bob");
    }
}

// A new user's road: a new ball from the cage editor, made in the ball editor, drawn in the
// spin screen exactly as the preview showed it.
TEST_F(EditBallTest, ANewBallIsDrawnAsItsPreviewShowedIt) {
    // Puts the real spin screen behind the name "Spin" before anything leads there, since the test
    // reads the drawn result from it.
    services->Scenes().Register("Spin", [this] { return new InterfaceSpin(services->Loop()); });
    ASSERT_TRUE(Store().AddNewCage(MakeCage(QStringLiteral("One"), 1)));
    App().SetLastSelectedCageIndex(0);
    auto* cageEditor = Show<InterfaceEditCage>("EditCage");
    ASSERT_NE(cageEditor, nullptr);
    // The first ball makes way: the new one is the only one drawn.
    App().SetLastSelectedBallIndex(0);
    ASSERT_TRUE(Store().EditBallNumCopies(1));
    cageEditor->AddButton()->Click();
    Frames(2);
    ASSERT_EQ(Active(), "EditBall");
    auto* editor = qobject_cast<InterfaceEditBall*>(services->Scenes().CurrentController());
    ASSERT_NE(editor, nullptr);
    // The new ball is appended after ball 0 and becomes the selected one, which is how the ball
    // editor knows what to open.
    EXPECT_EQ(App().LastSelectedBallIndex(), 1);
    EXPECT_EQ(editor->InputText(), "");
    editor->SetInputText("Surprise!");
    editor->AcceptBallColor(Colors::GetBallColors()[5]);
    editor->AcceptTextColor(Color::White());
    editor->OnAlignmentBottom();
    editor->OnSoundSelected(Stock("Applause"));
    editor->OnClickSave();
    Frames(2);
    ASSERT_EQ(Active(), "EditCage");
    // Fetched again after the scene change, because the earlier pointer belongs to the screen that
    // was left.
    cageEditor = qobject_cast<InterfaceEditCage*>(services->Scenes().CurrentController());
    ASSERT_NE(cageEditor, nullptr);
    ASSERT_EQ(cageEditor->BallListItems().size(), 2);
    EXPECT_EQ(cageEditor->BallListItems().at(1)->BallText(), "Surprise!");
    // With ball 0 gone the new ball moves from index 1 to 0, so the selection is set again before
    // the editor is reopened.
    cageEditor->DeleteChoice(0);
    ASSERT_EQ(Store().GetCage(0)->GetNumberOfBalls(), 1);
    EXPECT_EQ(Store().GetCage(0)->GetBallAt(0)->Text(), "Surprise!");

    App().SetLastSelectedBallIndex(0);
    editor = Show<InterfaceEditBall>("EditBall");
    ASSERT_NE(editor, nullptr);
    // The look is copied into values now, as the editor is left before the spin screen can be
    // compared with it.
    const QColor previewBall = editor->BallQColor();
    const QColor previewLabel = editor->LabelQColor();
    const QColor previewText = editor->TextQColor();
    const int previewAlignment = editor->PreviewTextVerticalAlignment();
    editor->OnClickSave();
    Frames(2);
    cageEditor = qobject_cast<InterfaceEditCage*>(services->Scenes().CurrentController());
    ASSERT_NE(cageEditor, nullptr);
    cageEditor->ClickOk();
    Frames(2);
    ASSERT_EQ(Active(), "Spin");
    auto* spin = qobject_cast<InterfaceSpin*>(services->Scenes().CurrentController());
    ASSERT_NE(spin, nullptr);
    ASSERT_TRUE(RunUntil([spin] { return spin->GetCageState() == InterfaceSpin::SPINNING; }));
    spin->OnButtonStartStop();
    // Being stopped is not enough: the result may still be pending, and its text and colours are
    // read right after this.
    ASSERT_TRUE(RunUntil([spin] {
        return spin->GetCageState() == InterfaceSpin::STOPPED && !spin->IsResultPending();
    }));
    // The cage holds a single ball, so the outcome of the draw is certain.
    EXPECT_EQ(spin->LastResultText(), "Surprise!");
    EXPECT_EQ(spin->ResultBallQColor(), previewBall);
    EXPECT_EQ(spin->ResultLabelQColor(), previewLabel);
    EXPECT_EQ(spin->ResultTextQColor(), previewText);
    EXPECT_EQ(spin->ResultTextVerticalAlignment(), previewAlignment);
    // Pins the shared value to the bottom choice; equality alone would also hold if both screens
    // ignored it.
    EXPECT_EQ(previewAlignment, int(Qt::AlignBottom));
}

}  // namespace
