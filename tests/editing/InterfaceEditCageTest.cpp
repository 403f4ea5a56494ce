/*
 * Tests exercise the cage editor: its list of ball rows, deleting, dragging, adding, the cage
 * picture, and the ways in and out of the screen. A cage is built in memory, put into the store
 * and opened by index; checks then compare the rows with the raw preference keys. Two numberings
 * run through the code: a ball's record index, which rows and keys use, and its position in the
 * shown list, which dragging uses. The stored order links them by listing, for record after
 * record, the position it is shown at. Scene changes need frames to run before the active screen
 * is read.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QThread>

#include "CageScreenFixture.h"
#include "cages/UserCageManager.h"
#include "editing/BallListItem.h"
#include "editing/InterfaceCages.h"
#include "editing/InterfaceEditCage.h"
#include "editing/OverlayAddCageController.h"
#include "editing/OverlayCageOptionsController.h"
#include "editing/PictureOverlayController.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/PreferenceStore.h"
#include "spin/InterfaceSpin.h"
#include "spin/OverlaySpinMenuController.h"
#include "text/TextProvider.h"

namespace {

// Shared helpers for the cage editor tests. Cages made here are not stored until a test adds them.
class EditCageTest : public CageScreenFixture {
protected:
    // The editor on stored cage `index`.
    InterfaceEditCage* Editor(int index = 0) {
        // The editor opens whichever cage was selected last, so the index has to be set before the
        // screen is shown.
        App().SetLastSelectedCageIndex(index);
        return Show<InterfaceEditCage>("EditCage");
    }

    // The rows' texts in the order the list shows them.
    static QStringList Shown(const InterfaceEditCage& editor) {
        // Reads the rows in sibling order, which is the order on screen. BallListItems() is
        // ordered by record instead, and the two differ once a cage has been reordered.
        QStringList texts;
        for (const BallListItem* row : editor.SiblingOrder()) {
            texts.append(row->BallText());
        }
        return texts;
    }

    // A cage of balls with the given texts.
    std::shared_ptr<UserCage> CageOf(const QStringList& texts, int copies = 1) {
        std::shared_ptr<UserCage> cage = MakeCage(QStringLiteral("Cage"), int(texts.size()), copies);
        // Texts go to the balls by record, so entry i names ball i whatever order the cage is
        // given later.
        for (int i = 0; i < texts.size(); ++i) {
            cage->GetBallAt(i)->SetText(texts.at(i));
        }
        return cage;
    }

    // A picture pair in the data folder, as framing leaves one.
    QString PicturePair(const QString& name) {
        // Only the big path is returned. The small file's name is derived from it, just as the
        // checks do when they look for that file.
        const QString big = data.File(name + QStringLiteral(".png"));
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(big));
        EXPECT_TRUE(image.save(Tools::GetSmallImageFileNameFromBigImageFilename(big)));
        return big;
    }

    // "(none)" stands for a key that does not exist, as opposed to one storing an empty string.
    QString Stored(const QString& key) { return services->Store()->GetString(key, "(none)"); }

    void Back() {
        services->InputState().PostBackKeyReleased();
        Frames(1);
    }
};

// Follows a custom cage from the list to its editor and checks how an untouched ball and an
// unnamed cage look, then how both look once filled in.
TEST_F(EditCageTest, ACustomCageOpensWithOneRowAskingToBeTouched) {
    StoreCages({"A"});
    auto* list = Show<InterfaceCages>("CageList");
    ASSERT_NE(list, nullptr);
    list->OnAddCage(1);
    list->OverlayAddNewCageController()->AddCustomCage();
    list->OverlayAddNewCageController()->AddCustomCage();  // a second tap, same frame
    Frames(2);
    ASSERT_EQ(Active(), "EditCage");
    // One stored cage plus one new one: the second tap must not have created a third.
    EXPECT_EQ(Store().GetNumCages(), 2);
    auto* editor = qobject_cast<InterfaceEditCage*>(services->Scenes().CurrentController());
    ASSERT_NE(editor, nullptr);

    ASSERT_EQ(editor->BallListItems().size(), 1);
    const BallListItem* row = editor->BallListItems().at(0);
    // The ball itself has no text yet, so the row shows a prompt and marks it as a hint. This
    // keeps the prompt from being taken for a ball's real text.
    EXPECT_EQ(row->BallText(), TextProvider::GetText("TouchToEdit"));
    EXPECT_TRUE(row->BallTextIsHint());
    EXPECT_EQ(row->TextNumBalls(), "x1");
    EXPECT_FALSE(row->DeleteVisible());  // the only ball
    EXPECT_TRUE(row->EditEnabled());
    EXPECT_FALSE(row->PictureBorderVisible());
    EXPECT_TRUE(editor->OkEnabled());
    EXPECT_TRUE(editor->AddButton()->IsVisible());
    EXPECT_EQ(editor->GetBallCounterController()->TextTotal(), "x 1");
    EXPECT_TRUE(editor->NameFocus());
    EXPECT_TRUE(editor->GetPictureSelectorController()->GalleryButtonVisible());

    // Once the ball has a text, the row shows it; a named cage does not take the focus.
    App().SetLastSelectedBallIndex(0);
    // The edit goes to the selected ball through the store, behind the open editor's back, so the
    // screen is opened again below to show it.
    ASSERT_TRUE(Store().EditBallText("Alice"));
    editor->SetCageName("Raffle");
    EXPECT_EQ(Stored("cages/1/name"), "Raffle");
    editor = Editor(1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Shown(*editor), QStringList{"Alice"});
    EXPECT_FALSE(editor->BallListItems().at(0)->BallTextIsHint());
    EXPECT_EQ(editor->CageName(), "Raffle");
    EXPECT_FALSE(editor->NameFocus());
}

// Keeps the two numberings apart: the shown list follows the cage's order, while the row objects
// stay in record order.
TEST_F(EditCageTest, RowsFollowTheCagesOrder) {
    std::shared_ptr<UserCage> cage = CageOf({"A", "B", "C"}, 2);
    // Moves the ball at position 2 to position 0 before the cage is stored.
    cage->ReorderChoices(2, 0);  // C, A, B
    ASSERT_TRUE(Store().AddNewCage(cage));
    InterfaceEditCage* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Shown(*editor), (QStringList{"C", "A", "B"}));
    EXPECT_EQ(editor->BallListItems().at(0)->BallText(), "A");  // rows stay by record
    EXPECT_EQ(editor->BallListItems().at(0)->TextNumBalls(), "x2");
    EXPECT_TRUE(editor->BallListItems().at(0)->DeleteVisible());
    // The counter here counts balls and not copies: three balls of two copies each still give 3.
    EXPECT_EQ(editor->GetBallCounterController()->TextTotal(), "x 3");
    // Three balls and the add row make four items for the drag scrolling.
    EXPECT_EQ(editor->TopDragScrollHelper()->NumItems(), 4);
    EXPECT_FLOAT_EQ(editor->BottomDragScrollHelper()->MinTimeBetweenEvents(), 0.05f);
}

// One delete scenario. The field deleted is a record index, so it names the same ball whether or
// not the cage was reordered first.
struct DeleteCase {
    const char* name;
    int from;  // a reorder before the delete, from position to position 0; -1: none
    int deleted;
    QStringList shown;
    QString storedOrder;
};

class EditCageDelete : public EditCageTest, public ::testing::WithParamInterface<DeleteCase> {};

// Five balls A to E; B and C carry pictures.
TEST_P(EditCageDelete, TheRowsBelowMoveUpAndTheCageIsStoredWithoutTheBall) {
    std::shared_ptr<UserCage> cage = CageOf({"A", "B", "C", "D", "E"});
    const QString pictureB = PicturePair("b");
    const QString pictureC = PicturePair("c");
    // Neighbouring balls carry the pictures, so the test can tell a picture that moves up with its
    // ball from one that stays with the row.
    cage->GetBallAt(1)->SetPicturePath(pictureB);
    cage->GetBallAt(2)->SetPicturePath(pictureC);
    if (GetParam().from >= 0) {
        cage->ReorderChoices(GetParam().from, 0);
    }
    ASSERT_TRUE(Store().AddNewCage(cage));
    InterfaceEditCage* editor = Editor();
    ASSERT_NE(editor, nullptr);

    // In both cases this deletes B, which is record 1, even when B is shown third.
    editor->BallListItems().at(GetParam().deleted)->ClickDelete();
    EXPECT_EQ(Shown(*editor), GetParam().shown);
    ASSERT_EQ(editor->BallListItems().size(), 4);
    EXPECT_EQ(editor->GetBallCounterController()->TextTotal(), "x 4");
    EXPECT_EQ(Stored("cages/0/order"), GetParam().storedOrder);
    // The records close up to 0 to 3, and the old fifth record must not be left behind in the
    // preferences.
    EXPECT_EQ(Stored("cages/0/balls/4/text"), "(none)");
    // Row 1 now shows C, with C's picture; B's picture files are gone.
    EXPECT_EQ(editor->BallListItems().at(1)->BallText(), "C");
    EXPECT_TRUE(editor->BallListItems().at(1)->PictureBorderVisible());
    // Row 2 showed C and its picture before the delete. It now shows D, which has none, so the
    // border must be gone.
    EXPECT_FALSE(editor->BallListItems().at(2)->PictureBorderVisible());
    EXPECT_FALSE(Files::Exists(pictureB));
    EXPECT_FALSE(Files::Exists(Tools::GetSmallImageFileNameFromBigImageFilename(pictureB)));
    EXPECT_TRUE(Files::Exists(pictureC));

    // A row keeps acting on its own index: the new row 1 deletes C.
    editor->BallListItems().at(1)->ClickDelete();
    // The store is initialized again before it is read. A, C, D, E without C leaves A, D, E, so
    // record 1 is D.
    Store().InitializeUserCageManager();
    ASSERT_EQ(Store().GetCage(0)->GetNumberOfBalls(), 3);
    EXPECT_EQ(Store().GetCage(0)->GetBallAt(1)->Text(), "D");
}

// In the reordered case A to E stand at positions 1, 2, 3, 4, 0. Without B, which stood at 2, the
// positions above 2 drop by one, giving 1, 2, 3, 0 for A, C, D, E. The last argument names each
// test after its case, so a name may hold only characters that a test name allows.
INSTANTIATE_TEST_SUITE_P(
    Deletes, EditCageDelete,
    ::testing::Values(
        // Ball 2 of 5: C, D, E move up a row.
        DeleteCase{"SecondOfFive", -1, 1, {"A", "C", "D", "E"}, "0,1,2,3"},
        // Shown E, A, B, C, D: the positions after B's close up.
        DeleteCase{"SecondOfFiveReordered", 4, 1, {"E", "A", "C", "D"}, "1,2,3,0"}),
    [](const auto& info) { return std::string(info.param.name); });

// A cage keeps at least one ball. Both the row's button and the editor's own method are tried, so
// the rule cannot rest on the button alone.
TEST_F(EditCageTest, TheLastBallCannotBeDeleted) {
    ASSERT_TRUE(Store().AddNewCage(CageOf({"Only"})));
    InterfaceEditCage* editor = Editor();
    ASSERT_NE(editor, nullptr);
    editor->BallListItems().at(0)->ClickDelete();
    editor->DeleteChoice(0);
    EXPECT_EQ(Shown(*editor), QStringList{"Only"});
    EXPECT_EQ(Stored("cages/0/balls/0/text"), "Only");
}

// One drag and drop. Both from and to are positions in the shown list, where the add row follows
// the last ball.
struct DropCase {
    const char* name;
    int from;
    int to;
    QStringList shown;
    QString storedOrder;
};

class EditCageDrop : public EditCageTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(EditCageDrop, ReordersTheStoredBalls) {
    ASSERT_TRUE(Store().AddNewCage(CageOf({"A", "B", "C"})));
    InterfaceEditCage* editor = Editor();
    ASSERT_NE(editor, nullptr);
    // Grabbing a row starts both scroll helpers and hides the add row's images; the drop below has
    // to undo all of it.
    editor->OnElementGrabbed(GetParam().from);
    EXPECT_TRUE(editor->TopDragScrollHelper()->IsDragging());
    EXPECT_TRUE(editor->BottomDragScrollHelper()->IsDragging());
    EXPECT_FALSE(editor->AddButton()->ImagesVisible());
    EXPECT_TRUE(editor->IsDragging());

    editor->OnElementDropped(GetParam().from, GetParam().to);
    EXPECT_EQ(Shown(*editor), GetParam().shown);
    // The drop stores the new order by itself; no save or OK comes before this check.
    EXPECT_EQ(Stored("cages/0/order"), GetParam().storedOrder);
    EXPECT_FALSE(editor->TopDragScrollHelper()->IsDragging());
    EXPECT_TRUE(editor->AddButton()->ImagesVisible());
    EXPECT_FALSE(editor->IsDragging());
    // A freshly opened editor must show the same order, so the result does not depend on the rows
    // that were dragged.
    EXPECT_EQ(Shown(*Editor()), GetParam().shown);
}

// Positions 0 to 2 are balls and 3 is the add row, so dropping A at 3 puts it last: B, C, A. The
// order then reads 2, 0, 1, since A is at 2, B at 0 and C at 1. Position 4 is out of range and
// changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Drops, EditCageDrop,
    ::testing::Values(DropCase{"OntoTheAddRowsPlace", 0, 3, {"B", "C", "A"}, "2,0,1"},
                      DropCase{"LastToFirst", 2, 0, {"C", "A", "B"}, "1,2,0"},
                      DropCase{"OntoItself", 1, 1, {"A", "B", "C"}, "0,1,2"},
                      DropCase{"PastTheAddRow", 0, 4, {"A", "B", "C"}, "0,1,2"}),
    [](const auto& info) { return std::string(info.param.name); });

// The limit of 500 counts copies, so it can be reached with 250 balls as well as with 500.
TEST_F(EditCageTest, FiveHundredBallsCountingCopiesHideTheAddRow) {
    // 250 balls of two copies are already full, while 499 single balls have room for exactly one
    // more.
    ASSERT_TRUE(Store().AddNewCage(MakeCage("Pairs", 250, 2)));
    ASSERT_TRUE(Store().AddNewCage(MakeCage("Almost", 499, 1)));
    InterfaceEditCage* editor = Editor(0);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->AddButton()->IsVisible());
    // Neither a click on the hidden button nor a direct call may add a ball, so the limit does not
    // depend on the button being out of sight.
    editor->AddButton()->Click();
    editor->AddBall();
    EXPECT_EQ(Store().GetCage(0)->GetNumberOfBalls(), 250);

    // The 500th ball is the last: it opens in the ball editor, and back here the row is gone.
    editor = Editor(1);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->AddButton()->IsVisible());
    editor->AddButton()->Click();
    EXPECT_EQ(Store().GetCage(1)->GetNumberOfBalls(), 500);
    Frames(1);
    EXPECT_EQ(Active(), "EditBall");
    // Adding led to the ball editor, so the cage editor is opened anew to see the list at its
    // limit.
    editor = Editor(1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->BallListItems().size(), 500);
    EXPECT_FALSE(editor->AddButton()->IsVisible());
    editor->AddBall();
    EXPECT_EQ(Store().GetCage(1)->GetNumberOfBalls(), 500);
}

// Adding writes the ball to the store before the ball editor opens, so the new record can be
// checked straight away.
TEST_F(EditCageTest, AnAddedBallIsStoredAndOpensInTheBallEditor) {
    ASSERT_TRUE(Store().AddNewCage(CageOf({"A", "B"})));
    InterfaceEditCage* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->BallListItems().at(0)->EditEnabled());
    editor->AddButton()->Click();
    // A second tap before the ball editor comes adds nothing.
    editor->AddButton()->Click();
    Frames(1);
    EXPECT_EQ(Active(), "EditBall");
    // The new ball's index is the old count, 2, and it is already selected for the ball editor.
    EXPECT_EQ(App().LastSelectedBallIndex(), 2);
    EXPECT_EQ(Store().GetCage(0)->GetNumberOfBalls(), 3);
    // An empty text is stored for the new ball; a missing key would read "(none)".
    EXPECT_EQ(Stored("cages/0/balls/2/text"), "");
    EXPECT_EQ(Stored("cages/0/order"), "0,1,2");
    // In the last ball's colour.
    EXPECT_EQ(Store().GetCage(0)->GetBallAt(2)->Colour(), Store().GetCage(0)->GetBallAt(1)->Colour());

    editor = Editor();
    ASSERT_NE(editor, nullptr);
    // Editing a row selects that row's own ball, replacing the selection that adding left behind.
    editor->BallListItems().at(1)->ClickEdit();
    Frames(1);
    EXPECT_EQ(Active(), "EditBall");
    EXPECT_EQ(App().LastSelectedBallIndex(), 1);
}

// OK leaves for the spin screen and records where to return. Cage index and scroll position must
// survive, or coming back would land on another cage or place.
TEST_F(EditCageTest, OkSpinsTheCageAndKeepsTheScrollPositionForTheWayBack) {
    StoreCages({"A", "B"});
    App().SetScrollWhenEditingCage(0.4f);
    InterfaceEditCage* editor = Editor(1);
    ASSERT_NE(editor, nullptr);
    editor->ClickOk();
    Frames(1);
    EXPECT_EQ(Active(), "Spin");
    EXPECT_EQ(App().SceneToReturn(), "EditCage");
    EXPECT_EQ(App().LastSelectedCageIndex(), 1);
    EXPECT_FLOAT_EQ(App().ScrollWhenEditingCage(), 0.4f);
}

// Presses the back key in three states, namely loading, framing and idle, and checks that one
// press does no more than the state allows.
TEST_F(EditCageTest, TheBackKeyClosesTheFramingFirstAndWaitsForThePictureToLoad) {
    StoreCages({"A"});
    InterfaceEditCage* editor = Editor();
    ASSERT_NE(editor, nullptr);
    PictureSelectorController* selector = editor->GetPictureSelectorController();
    // Waits for the framing overlay to be ready when called with true, or for the selector to
    // finish its work when called with false. It gives up after 5000 rounds, so a load that never
    // ends fails the test and does not hang it.
    const auto settle = [this, selector](bool framing) {
        for (int i = 0; i < 5000; ++i) {
            // Asked for anew in each round, because the overlay can be null and may appear while
            // frames run.
            const PictureOverlayController* overlay = selector->PictureOverlay();
            if (framing ? overlay && overlay->GetPhase() == PictureOverlayController::Phase::Framing
                        : !selector->IsBusy()) {
                return true;
            }
            Frames(1);
            // The picture is loaded on another thread, so frames alone could run out before it is
            // done; the short sleep gives it real time.
            QThread::msleep(1);  // the worker's time
        }
        return false;
    };

    // Under the loading cover the key does nothing.
    selector->LoadImage(PicturePair("photo"));
    EXPECT_TRUE(selector->PictureLoadingOverlayVisible());
    Back();
    EXPECT_EQ(Active(), "EditCage");
    ASSERT_TRUE(settle(true));
    EXPECT_TRUE(editor->IsPopUpVisible());

    // While framing it closes the overlay and its dimming layer, and only them.
    Back();
    EXPECT_EQ(selector->PictureOverlay(), nullptr);
    EXPECT_FALSE(selector->OverlayBackgroundVisible());
    EXPECT_FALSE(editor->IsPopUpVisible());
    // Nothing was accepted, so the cage's picture path is still the empty one it was stored with.
    EXPECT_EQ(Stored("cages/0/picture"), "");
    // Another frame gives a wrongly requested scene change time to show, proving that the press
    // which closed the overlay did not leave the screen as well.
    Frames(1);
    EXPECT_EQ(Active(), "EditCage");

    // With nothing open any more, the same key now leads to the list.
    Back();
    Frames(1);
    EXPECT_EQ(Active(), "CageList");
}

// Says whether a second cage names the same picture, which decides if the files may be deleted.
struct RemoveCase {
    const char* name;
    bool sharedWithAnotherCage;
};

class EditCageRemovePicture : public EditCageTest,
                              public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(EditCageRemovePicture, ForgetsThePictureAndDeletesFilesNoOtherCageNames) {
    const QString picture = PicturePair("cage");
    std::shared_ptr<UserCage> cage = CageOf({"A"});
    cage->SetPicturePath(picture);
    ASSERT_TRUE(Store().AddNewCage(cage));
    if (GetParam().sharedWithAnotherCage) {
        // The copy carries the same picture path and no files are copied, so both cages depend on
        // one pair on disk.
        ASSERT_TRUE(Store().AddNewCage(cage->GetCopy()));  // a duplicate shares the picture
    }
    InterfaceEditCage* editor = Editor(0);
    ASSERT_NE(editor, nullptr);
    PictureSelectorController* selector = editor->GetPictureSelectorController();
    EXPECT_TRUE(selector->PictureVisible());
    EXPECT_FALSE(selector->Picture().isEmpty());

    editor->OnRemoveImage();
    // The cage forgets its picture in both cases; only the fate of the files differs.
    EXPECT_EQ(Stored("cages/0/picture"), "");
    EXPECT_TRUE(selector->GalleryButtonVisible());
    // The files must exist after the removal exactly when the other cage still names them, so the
    // flag itself is the expected value.
    EXPECT_EQ(Files::Exists(picture), GetParam().sharedWithAnotherCage);
    EXPECT_EQ(Files::Exists(Tools::GetSmallImageFileNameFromBigImageFilename(picture)),
              GetParam().sharedWithAnotherCage);

    // A framed picture replaces none: the old files stay for whoever else names them.
    const QString framed = PicturePair("framed");
    // Accepting a picture needs no OK: its path is in the preferences straight after the call.
    editor->AcceptCagePicture(framed);
    EXPECT_EQ(Stored("cages/0/picture"), framed);
    EXPECT_TRUE(selector->PictureVisible());
}

INSTANTIATE_TEST_SUITE_P(Pictures, EditCageRemovePicture,
                         ::testing::Values(RemoveCase{"OwnPicture", false},
                                           RemoveCase{"SharedWithADuplicate", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Opens the second cage, so an editor that fell back to the first one would show the wrong name.
TEST_F(EditCageTest, TheCageOptionsEditOpensTheEditorOfThatCage) {
    StoreCages({"A", "B"});
    auto* list = Show<InterfaceCages>("CageList");
    ASSERT_NE(list, nullptr);
    list->OnSelectCage(1);
    list->OverlayCageOptionsControllerObject()->OnButtonEdit();
    Frames(2);
    ASSERT_EQ(Active(), "EditCage");
    auto* editor = qobject_cast<InterfaceEditCage*>(services->Scenes().CurrentController());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->CageName(), "B");
    editor->ClickBack();
    Frames(1);
    EXPECT_EQ(Active(), "CageList");
}

// Editor, spin screen and back: every Back on the way leads somewhere.
TEST_F(EditCageTest, TheSpinScreenAndTheEditorLeadToEachOther) {
    // The real spin screen is needed here, because its own Back and its menu are what is being
    // tested.
    services->Scenes().Register("Spin", [this] { return new InterfaceSpin(services->Loop()); });
    StoreCages({"A"});
    InterfaceEditCage* editor = Editor();
    ASSERT_NE(editor, nullptr);
    editor->ClickOk();
    Frames(2);
    auto* spin = qobject_cast<InterfaceSpin*>(services->Scenes().CurrentController());
    ASSERT_NE(spin, nullptr);
    // The spin screen was entered from the editor, so its Back returns there and not to the list.
    spin->ClickBack();
    Frames(2);
    ASSERT_EQ(Active(), "EditCage");

    // The spin screen's menu opens the editor too; its Back goes to the list.
    qobject_cast<InterfaceEditCage*>(services->Scenes().CurrentController())->ClickOk();
    Frames(2);
    spin = qobject_cast<InterfaceSpin*>(services->Scenes().CurrentController());
    ASSERT_NE(spin, nullptr);
    spin->SpinMenu()->OnEditCage();
    Frames(2);
    ASSERT_EQ(Active(), "EditCage");
    EXPECT_EQ(qobject_cast<InterfaceEditCage*>(services->Scenes().CurrentController())->CageName(),
              "A");
    // The editor was reached from the spin screen this time, yet Back goes on to the list.
    // Returning to the spin screen would send the two screens back and forth without end.
    Back();
    Frames(1);
    EXPECT_EQ(Active(), "CageList");
}

}  // namespace
