/*
 * Drives the cage list screen in a headless app and checks what the user sees, what the store
 * keeps and which scene comes next. Cages are stored first, then List loads the scene, and the
 * tests call the handlers that touches, drags and the back key lead to. Two numberings run through
 * all of this: the stored index, by which a cage is selected or deleted, and its position in the
 * displayed order, by which it is dragged. Scene changes are only requested by a handler and
 * happen in a later frame, so tests run frames before they look at the active scene.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>

#include "CageScreenFixture.h"
#include "core/DialogYesNoController.h"
#include "device/PelmoraToast.h"
#include "device/ShareSheet.h"
#include "editing/CageSlotController.h"
#include "editing/InterfaceCages.h"
#include "editing/OverlayAddCageController.h"
#include "editing/OverlayCageOptionsController.h"
#include "files/FileOpenHelper.h"
#include "files/UserCageImporterExporter.h"
#include "platform/FilePicker.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/PreferenceStore.h"
#include "spin/HoldableDragScrollHelper.h"

namespace {

class CageListTest : public CageScreenFixture {
protected:
    // Each call loads the scene anew, so a second call shows what a fresh screen reads from the
    // store.
    InterfaceCages* List() { return Show<InterfaceCages>("CageList"); }

    // The cage names in the order the list shows them, then "+" for the add slot.
    static QStringList Shown(const InterfaceCages& list) {
        QStringList names;
        // SiblingOrder gives the slots as displayed, while CageSlotControllers gives them by
        // stored index. A slot whose add images are hidden would be listed by its name and not as
        // "+".
        for (const CageSlotController* slot : list.SiblingOrder()) {
            names.append(slot->AddVisible() ? QStringLiteral("+") : slot->TextName());
        }
        return names;
    }

    void Back() {
        // Posting only records the key; the screen acts on it in the frame run here. A scene
        // change it asks for needs another frame, which the tests run themselves.
        services->InputState().PostBackKeyReleased();
        Frames(1);
    }
};

TEST_F(CageListTest, AnEmptyListOpensTheAddOverlayWhoseBackGoesToTheStartScreen) {
    InterfaceCages* list = List();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->IsAddOverlayVisible());
    EXPECT_TRUE(list->OverlayBackgroundVisible());
    EXPECT_TRUE(list->IsPopUpVisible());
    EXPECT_EQ(Shown(*list), QStringList{"+"});
    // With nothing stored, the next cage gets index 0.
    EXPECT_EQ(App().LastSelectedCageIndex(), 0);

    Back();
    Frames(1);
    EXPECT_EQ(Active(), "Start");
}

TEST_F(CageListTest, SlotsShowTheStoredOrderWithCopiesCountedAndTheAddSlotLast) {
    ASSERT_TRUE(Store().AddNewCage(MakeCage("Trio", 3, 2)));
    StoreCages({"Duo", "Solo"});
    ASSERT_TRUE(Store().ReorderCage(2, 0));  // Solo, Trio, Duo
    InterfaceCages* list = List();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->IsAddOverlayVisible());
    EXPECT_EQ(Shown(*list), (QStringList{"Solo", "Trio", "Duo", "+"}));
    // Taken by stored index: 0 is Trio with 3 balls of 2 copies, so 6, and 1 is Duo with 2 balls
    // of 1 copy. By position, the first slot would be Solo with 2.
    EXPECT_EQ(list->CageSlotControllers().at(0)->TextNumBalls(), "x 6");
    EXPECT_EQ(list->CageSlotControllers().at(1)->TextNumBalls(), "x 2");
    // The add slot is not an item that can be dragged, so three cages count as three.
    EXPECT_EQ(list->TopDragScrollHelper()->NumItems(), 3);
    EXPECT_FLOAT_EQ(list->BottomDragScrollHelper()->MinTimeBetweenEvents(), 0.1f);

    // Touching a slot opens the options of its stored cage, and counts a load.
    const int loads = App().NumLoads();
    list->SiblingOrder().at(0)->ClickLoad();
    EXPECT_TRUE(list->IsOptionsOverlayVisible());
    // Solo stands first on screen but was stored third, so the options get index 2.
    EXPECT_EQ(list->OverlayCageOptionsControllerObject()->CageIndex(), 2);
    EXPECT_EQ(list->OverlayCageOptionsControllerObject()->CageName(), "Solo");
    EXPECT_EQ(App().NumLoads(), loads + 1);

    // The add slot opens the add overlay for the next stored index; cages are then ignored.
    list->OnOverlayCageOptionsClickBack();
    list->SiblingOrder().at(3)->ClickAdd();
    EXPECT_TRUE(list->IsAddOverlayVisible());
    // Three cages use the indices 0 to 2, so the next one is 3, whatever their order on screen.
    EXPECT_EQ(App().LastSelectedCageIndex(), 3);
    list->SiblingOrder().at(0)->ClickLoad();
    EXPECT_FALSE(list->IsOptionsOverlayVisible());
}

// Both positions count places on screen. With three cages, 0 to 2 are cages and 3 is the add slot.
struct DropCase {
    const char* name;
    int from;
    int to;
    QStringList shown;  // after the drop, then after a reload
};

// Joins the list helpers with the parameter, so each case runs on a fresh app and data folder.
class CageListDrop : public CageListTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(CageListDrop, ReordersTheStoreAndKeepsTheAddSlotLast) {
    StoreCages({"A", "B", "C"});
    InterfaceCages* list = List();
    ASSERT_NE(list, nullptr);
    list->OnElementGrabbed(GetParam().from);
    EXPECT_TRUE(list->TopDragScrollHelper()->IsDragging());
    EXPECT_TRUE(list->BottomDragScrollHelper()->IsDragging());
    // The add images are hidden for the length of a drag and must come back with the drop, or
    // Shown would no longer report "+".
    EXPECT_FALSE(list->GetAddButton()->AddImagesVisible());

    // Dropping A from 0 on 3 gives B, C, A: the add slot's place counts as the end of the cages.
    // Dragging from 3 moves nothing, as no cage is there.
    list->OnElementDropped(GetParam().from, GetParam().to);
    EXPECT_EQ(Shown(*list), GetParam().shown);
    EXPECT_FALSE(list->TopDragScrollHelper()->IsDragging());
    EXPECT_FALSE(list->BottomDragScrollHelper()->IsDragging());
    EXPECT_TRUE(list->GetAddButton()->AddImagesVisible());
    // The drop saves the order at once, so it is kept even if the app ends without leaving the
    // screen.
    EXPECT_EQ(services->Store()->GetString("order", ""), Store().CageOrder().GetAsString());

    // A newly loaded screen shows the same order, so it comes from the store and not from slots
    // that were merely moved.
    EXPECT_EQ(Shown(*List()), GetParam().shown);
}

// The last argument builds the test names from the cases. They have to be unique and without
// spaces, or GoogleTest refuses them.
INSTANTIATE_TEST_SUITE_P(
    Drops, CageListDrop,
    ::testing::Values(DropCase{"OntoTheAddSlotsPlace", 0, 3, {"B", "C", "A", "+"}},
                      DropCase{"LastToFirst", 2, 0, {"C", "A", "B", "+"}},
                      DropCase{"OntoItself", 1, 1, {"A", "B", "C", "+"}},
                      DropCase{"TheAddSlotIsNoCage", 3, 0, {"A", "B", "C", "+"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CageListTest, ACanceledDragRestoresTheLayoutAndKeepsTheOrder) {
    StoreCages({"A", "B"});
    InterfaceCages* list = List();
    ASSERT_NE(list, nullptr);
    const QString order = Store().CageOrder().GetAsString();
    list->OnElementGrabbed(0);
    // A cancel ends the drag without a target. It has to undo the same visual state as a drop, but
    // leave the stored order untouched.
    list->OnDragCanceled();
    EXPECT_FALSE(list->TopDragScrollHelper()->IsDragging());
    EXPECT_TRUE(list->GetAddButton()->AddImagesVisible());
    EXPECT_EQ(Shown(*list), (QStringList{"A", "B", "+"}));
    EXPECT_EQ(Store().CageOrder().GetAsString(), order);
}

TEST_F(CageListTest, BackClosesTheDeleteQuestionThenTheOptionsThenLeaves) {
    StoreCages({"A"});
    InterfaceCages* list = List();
    ASSERT_NE(list, nullptr);
    // Takes the stored index and opens the options, as a touch on the slot would.
    list->OnSelectCage(0);
    OverlayCageOptionsController* options = list->OverlayCageOptionsControllerObject();
    options->OnButtonDelete();
    ASSERT_TRUE(options->IsDeleteDialogVisible());
    EXPECT_EQ(options->DialogConfirmController()->Message(),
              "You will lose this cage.\nAre you sure?");

    // Each press closes just the topmost layer: first the question, then the options, and only
    // then the screen itself.
    Back();
    EXPECT_FALSE(options->IsDeleteDialogVisible());
    EXPECT_TRUE(list->IsOptionsOverlayVisible());
    Back();
    EXPECT_FALSE(list->IsOptionsOverlayVisible());
    EXPECT_FALSE(list->OverlayBackgroundVisible());
    EXPECT_FALSE(list->IsPopUpVisible());
    // Leaving the question with the back key counts as No, so the cage is still there.
    EXPECT_EQ(Store().GetNumCages(), 1);
    Back();
    Frames(1);
    EXPECT_EQ(Active(), "Start");
}

TEST_F(CageListTest, DeleteAfterYesShowsTheRemainingCagesInOrder) {
    StoreCages({"A", "B", "C"});
    ASSERT_TRUE(Store().ReorderCage(2, 0));  // C, A, B
    InterfaceCages* list = List();
    ASSERT_NE(list, nullptr);
    // The reload destroys the first screen, and list dangles from then on. The QPointer turns null
    // instead, which proves that a new screen was built and not the old one refreshed.
    const QPointer<InterfaceCages> old(list);
    list->OnSelectCage(0);  // A
    list->OverlayCageOptionsControllerObject()->OnButtonDelete();
    // Yes deletes the cage and requests the scene again; the next frame carries that out.
    list->OverlayCageOptionsControllerObject()->DialogConfirmController()->ClickYes();
    Frames(1);
    // The controller is fetched again because the old pointer is no longer valid.
    auto* reloaded = qobject_cast<InterfaceCages*>(services->Scenes().CurrentController());
    ASSERT_NE(reloaded, nullptr);
    ASSERT_TRUE(old.isNull());  // the scene was loaded again
    // The new screen needs its own first frame before its slots can be read, the one Show
    // otherwise runs.
    Frames(1);
    // A stood in the middle of C, A, B, and the others keep their order around the gap.
    EXPECT_EQ(Shown(*reloaded), (QStringList{"C", "B", "+"}));
}

TEST_F(CageListTest, NoKeepsTheCage) {
    StoreCages({"A"});
    InterfaceCages* list = List();
    ASSERT_NE(list, nullptr);
    list->OnSelectCage(0);
    list->OverlayCageOptionsControllerObject()->OnButtonDelete();
    list->OverlayCageOptionsControllerObject()->DialogConfirmController()->ClickNo();
    // After a Yes the reload happens within one frame, so two are enough to show that No requests
    // none: the same screen object is still current.
    Frames(2);
    EXPECT_EQ(services->Scenes().CurrentController(), list);
    EXPECT_EQ(Store().GetNumCages(), 1);
    EXPECT_TRUE(list->IsOptionsOverlayVisible());
}

// A picture pair in the data folder with the given bytes in both files.
QString WritePicture(const QString& folder, const QString& name, const QByteArray& bytes) {
    // The small picture's name is derived from the big one's, so a ball stores one path for both.
    // The small file gets other bytes, so a copy that mixed the two up would be noticed.
    const QString big = folder + "/" + name + ".png";
    EXPECT_TRUE(Files::WriteBytes(big, bytes));
    EXPECT_TRUE(
        Files::WriteBytes(Tools::GetSmallImageFileNameFromBigImageFilename(big), bytes + "-small"));
    return big;
}

TEST_F(CageListTest, DuplicateCopiesTheBallPicturesAndSharesTheCagePicture) {
    // The middle ball gets no picture, so the duplicate has to cope with a gap.
    std::shared_ptr<UserCage> cage = MakeCage("Pets", 3);
    cage->SetPicturePath(WritePicture(data.Path(), "cage", "cage"));
    cage->GetBallAt(0)->SetPicturePath(WritePicture(data.Path(), "cat", "cat"));
    cage->GetBallAt(2)->SetPicturePath(WritePicture(data.Path(), "dog", "dog"));
    ASSERT_TRUE(Store().AddNewCage(cage));
    InterfaceCages* list = List();
    ASSERT_NE(list, nullptr);
    list->OnSelectCage(0);
    list->OverlayCageOptionsControllerObject()->OnButtonDuplicate();
    // The reload is only requested here. No frame has run yet, so the store can be checked while
    // the old screen is still up.
    EXPECT_EQ(services->Scenes().PendingSceneName(), "CageList");

    ASSERT_EQ(Store().GetNumCages(), 2);
    const std::shared_ptr<UserCage> copy = Store().GetCage(1);
    // The copy has to be an object of its own, or editing one cage would change the other.
    ASSERT_NE(copy, Store().GetCage(0));
    EXPECT_EQ(copy->Name(), "Pets");
    // The cage picture is shared by path and its file is not copied, unlike the balls' pictures.
    EXPECT_EQ(copy->PicturePath(), Store().GetCage(0)->PicturePath());
    EXPECT_FALSE(copy->GetBallAt(1)->HasPicture());
    // The name holds the date and time down to the second and then a counter, which is the
    // captured group.
    const QRegularExpression dated(R"(/image-\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d-(\d)\.png$)");
    const struct {
        int ball;
        QByteArray bytes;
    } pictured[] = {{0, "cat"}, {2, "dog"}};
    QStringList counters;
    for (const auto& p : pictured) {
        const QString path = copy->GetBallAt(p.ball)->PicturePath();
        const QRegularExpressionMatch match = dated.match(path);
        ASSERT_TRUE(match.hasMatch()) << qPrintable(path);
        counters.append(match.captured(1));
        EXPECT_EQ(Files::ReadBytes(path), p.bytes);
        EXPECT_EQ(Files::ReadBytes(Tools::GetSmallImageFileNameFromBigImageFilename(path)),
                  p.bytes + "-small");
        EXPECT_NE(path, Store().GetCage(0)->GetBallAt(p.ball)->PicturePath());
    }
    // Pictures made within one second are told apart by their counters.
    EXPECT_EQ(counters, (QStringList{"0", "1"}));

    // Deleting the copy leaves the original's pictures alone.
    ASSERT_TRUE(Store().Delete(1));
    EXPECT_TRUE(Files::Exists(Store().GetCage(0)->GetBallAt(0)->PicturePath()));
    EXPECT_TRUE(Files::Exists(Store().GetCage(0)->PicturePath()));
}

TEST_F(CageListTest, ASecondDuplicateInTheSameSecondNeverOverwritesTheFirstOnesPictures) {
    std::shared_ptr<UserCage> cage = MakeCage("Pets", 1);
    cage->GetBallAt(0)->SetPicturePath(WritePicture(data.Path(), "cat", "cat"));
    ASSERT_TRUE(Store().AddNewCage(cage));
    // Called directly, with no frame or reload between, so both copies are normally made within
    // the same second and need different counters.
    ASSERT_TRUE(OverlayCageOptionsController::DuplicateCage(0));
    ASSERT_TRUE(OverlayCageOptionsController::DuplicateCage(0));
    ASSERT_EQ(Store().GetNumCages(), 3);
    const QString first = Store().GetCage(1)->GetBallAt(0)->PicturePath();
    const QString second = Store().GetCage(2)->GetBallAt(0)->PicturePath();
    // Both files hold the same bytes, so only the differing paths show that the second copy did
    // not reuse the first one's file.
    EXPECT_NE(first, second);
    EXPECT_EQ(Files::ReadBytes(first), "cat");
    EXPECT_EQ(Files::ReadBytes(second), "cat");
}

TEST_F(CageListTest, AMissingBallPictureStopsTheDuplicate) {
    std::shared_ptr<UserCage> cage = MakeCage("Pets", 2);
    cage->GetBallAt(0)->SetPicturePath(WritePicture(data.Path(), "cat", "cat"));
    // This path was never written. Ball 0 could still be copied, so the test shows that one
    // failing picture stops the whole cage from being stored.
    cage->GetBallAt(1)->SetPicturePath(data.File("gone.png"));
    ASSERT_TRUE(Store().AddNewCage(cage));
    InterfaceCages* list = List();
    ASSERT_NE(list, nullptr);
    list->OnSelectCage(0);
    list->OverlayCageOptionsControllerObject()->OnButtonDuplicate();
    EXPECT_EQ(Store().GetNumCages(), 1);
    // On failure no reload is requested either, and the user stays where they were.
    EXPECT_TRUE(services->Scenes().PendingSceneName().isEmpty());
}

// Records the share requests.
class FakeShareSheet : public ShareSheet {
public:
    // Registers itself as the app's share sheet for as long as it lives, so a test has to create
    // it before the share button is used. The destructor clears the pointer, which would otherwise
    // dangle.
    FakeShareSheet() { ShareSheet::SetInstance(this); }
    ~FakeShareSheet() override { ShareSheet::SetInstance(nullptr); }
    void NewRequest() override { calls.append("new"); }
    void AddFile(const QString& path) override { files.append(path); }
    void SetSubject(const QString&) override {}
    void SetText(const QString& text) override { texts.append(text); }
    void Share() override { calls.append("share"); }
    // Holds only "new" and "share"; files and texts are kept in their own lists, so the tests can
    // check them separately.
    QStringList calls;
    QStringList files;
    QStringList texts;
};

TEST_F(CageListTest, ShareHandsTheCageFileToTheShareSheet) {
    FakeShareSheet sheet;
    StoreCages({"Dice"});
    InterfaceCages* list = List();
    ASSERT_NE(list, nullptr);
    list->OnSelectCage(0);
    OverlayCageOptionsController* options = list->OverlayCageOptionsControllerObject();
    QList<std::pair<int, int>> progress;
    // Connected before the button is used, so the first report, with nothing written yet, is not
    // missed.
    QObject::connect(options, &OverlayCageOptionsController::exportChanged, [&] {
        progress.append({options->BallsWritten(), options->BallsToWrite()});
    });
    options->OnButtonShare();
    EXPECT_TRUE(options->IsExporting());
    // An export is already running, so this press is ignored; the single "share" counted at the
    // end confirms it.
    options->OnButtonShare();  // one file at a time
    // The file is written off the main thread; the frames go on meanwhile.
    for (int frame = 0; frame < 600 && options->IsExporting(); ++frame) {
        Frames(1);
        QThread::msleep(1);
    }
    EXPECT_FALSE(options->IsExporting());
    ASSERT_FALSE(progress.isEmpty());
    // The cage has two balls, so the count goes from 0 of 2 to 2 of 2 and is then reset to 0 of 0,
    // which stands for no export.
    EXPECT_EQ(progress.first(), std::make_pair(0, 2));
    EXPECT_TRUE(progress.contains(std::make_pair(2, 2)));
    EXPECT_EQ(progress.last(), std::make_pair(0, 0));  // done
    ASSERT_EQ(sheet.files.size(), 1);
    EXPECT_TRUE(sheet.files.at(0).endsWith(".vqx"));
    // The file has to begin with the line that names the app.
    EXPECT_TRUE(Files::ReadText(sheet.files.at(0)).startsWith("app:es.pelmora.drumvolta\n"));
    EXPECT_EQ(sheet.texts, QStringList{"Drumvolta"});
    EXPECT_EQ(sheet.calls.count("share"), 1);
}

// A cage whose file no import would take is not shared: the user is told, nothing is written.
TEST_F(CageListTest, ACageTooLargeForAnImportIsNotShared) {
    FakeShareSheet sheet;
    // Base64 turns 3 bytes into 4 characters. At a limit of 1 GiB, or 1073741824, the picture gets
    // 805306369 bytes and its text 1073741828 characters, four over the limit.
    const QString picture = data.File(QStringLiteral("huge.png"));
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Sparse: its Base64 alone passes the limit, and no disk is used.
        ASSERT_TRUE(file.resize(UserCageImporterExporter::MAX_FILE_BYTES / 4 * 3 + 1));
    }
    const auto cage = MakeCage(QStringLiteral("Huge"));
    // One picture that is too large is enough; the other ball stays plain.
    cage->GetBallAt(0)->SetPicturePath(picture);
    ASSERT_TRUE(Store().AddNewCage(cage));
    InterfaceCages* list = List();
    ASSERT_NE(list, nullptr);
    list->OnSelectCage(0);
    list->OverlayCageOptionsControllerObject()->OnButtonShare();
    // Told at once, before any file is read.
    EXPECT_FALSE(list->OverlayCageOptionsControllerObject()->IsExporting());
    // The sheet got no file, and the check on the data folder below shows that no unfinished
    // export is left there.
    EXPECT_TRUE(sheet.files.isEmpty());
    EXPECT_EQ(services->Toast().Message(), "The cage is too large to share (over 1 GiB)");
    EXPECT_TRUE(QDir(data.Path()).entryList({QStringLiteral("*.vqx")}, QDir::Files).isEmpty());
}

TEST_F(CageListTest, SpinAndEditSelectTheCageAndComeBackToTheList) {
    StoreCages({"A", "B"});
    for (const QString& scene : {QStringLiteral("Spin"), QStringLiteral("EditCage")}) {
        InterfaceCages* list = List();
        ASSERT_NE(list, nullptr);
        // Both values are set to something the handlers must change, so the checks below cannot
        // pass on leftovers from an earlier screen.
        App().SetSceneToReturn("Start");
        App().SetScrollWhenEditingCage(5.0f);
        list->OnSelectCage(1);
        if (scene == "Spin") {
            list->OverlayCageOptionsControllerObject()->OnButtonSpin();
        } else {
            list->OverlayCageOptionsControllerObject()->OnButtonEdit();
            // Editing starts at the top of the list, not where the last edited cage was scrolled
            // to.
            EXPECT_EQ(App().ScrollWhenEditingCage(), 0.0f);
        }
        Frames(1);
        EXPECT_EQ(Active(), scene);
        EXPECT_EQ(App().LastSelectedCageIndex(), 1);
        // The next screen reads this to know where its way back leads, so it has to replace
        // "Start".
        EXPECT_EQ(App().SceneToReturn(), "CageList");
    }
}

// One entry of the add overlay: the handler to call, the scene it leads to and how many cages it
// stores straight away. The fast type matters only where the scene is "FastCage", so the other
// cases leave it at its zero value.
struct AddCase {
    const char* name;
    void (OverlayAddCageController::*action)();
    const char* scene;
    int newCages;
    DrumvoltaApp::FastCageType fastType;
};

class CageListAdd : public CageListTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(CageListAdd, EachEntryLeadsToItsScreen) {
    StoreCages({"A"});
    InterfaceCages* list = List();
    ASSERT_NE(list, nullptr);
    // The other kind, to see the entry set its own.
    App().SetCurrentFastCageType(GetParam().fastType == DrumvoltaApp::FastCageType::LinesCage
                                     ? DrumvoltaApp::FastCageType::NumbersCage
                                     : DrumvoltaApp::FastCageType::LinesCage);
    // One cage is stored, so the new one would get index 1.
    list->OnAddCage(1);
    (list->OverlayAddNewCageController()->*GetParam().action)();
    Frames(1);
    EXPECT_EQ(Active(), GetParam().scene);
    // Only the custom entry has already stored a cage when its screen opens, because the edit
    // screen works on a stored cage. The others leave the store as it was.
    EXPECT_EQ(Store().GetNumCages(), 1 + GetParam().newCages);
    if (QString(GetParam().scene) == "FastCage") {
        EXPECT_EQ(App().CurrentFastCageType(), GetParam().fastType);
    }
}

// The handlers are passed as member pointers, so a new entry in the overlay needs only another
// line here.
INSTANTIATE_TEST_SUITE_P(
    Entries, CageListAdd,
    ::testing::Values(
        AddCase{"Stock", &OverlayAddCageController::AddStockCage, "StockCageList", 0, {}},
        AddCase{"Lines", &OverlayAddCageController::AddFastCageLines, "FastCage", 0,
                DrumvoltaApp::FastCageType::LinesCage},
        AddCase{"Numbers", &OverlayAddCageController::AddFastCageNumber, "FastCage", 0,
                DrumvoltaApp::FastCageType::NumbersCage},
        AddCase{"Custom", &OverlayAddCageController::AddCustomCage, "EditCage", 1, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CageListTest, ACustomCageStartsWithOneEmptyBall) {
    StoreCages({"A"});
    InterfaceCages* list = List();
    ASSERT_NE(list, nullptr);
    // Not zero, so that the reset checked at the end can be seen.
    App().SetScrollWhenEditingCage(3.0f);
    list->OverlayAddNewCageController()->AddCustomCage();
    ASSERT_EQ(Store().GetNumCages(), 2);
    const std::shared_ptr<UserCage> cage = Store().GetCage(1);
    EXPECT_EQ(cage->Name(), "");
    EXPECT_EQ(cage->CageColor(), Color::White());
    EXPECT_FALSE(cage->HasPicture());
    ASSERT_EQ(cage->GetNumberOfBalls(), 1);
    const std::shared_ptr<UserCageBall> ball = cage->GetBallAt(0);
    EXPECT_EQ(ball->Text(), "");
    // The ball takes the default colour for position 0, as the first of its cage.
    EXPECT_EQ(ball->Colour(), Tools::GetDefaultOptionColour(0));
    EXPECT_EQ(ball->TextColour(), Color::Black());
    EXPECT_EQ(ball->NumCopies(), 1);
    EXPECT_EQ(ball->TextAlignmentForResult(), ResultTextAlignment::Id::Middle);
    EXPECT_EQ(App().ScrollWhenEditingCage(), 0.0f);
    // The new cage is also entered in the displayed order, at its end: position 1 holds stored
    // index 1.
    EXPECT_EQ(Store().GetCageIndexAtOrderedPosition(1), 1);
}

TEST_F(CageListTest, ImportPicksAFileAndOpensTheImportScreenWithIt) {
    StoreCages({"A"});
    InterfaceCages* list = List();
    ASSERT_NE(list, nullptr);
    const QString path = data.File("friend.vqx");
    ASSERT_TRUE(Files::WriteText(path, "app:es.pelmora.drumvolta\n"));
    list->OverlayAddNewCageController()->OnClickImport();
    // The button only opens the file picker. The scene does not change until a file is chosen,
    // which the next line does in the user's place.
    ASSERT_TRUE(services->Picker().IsPending());
    services->Picker().Chosen(QUrl::fromLocalFile(path));
    Frames(1);
    EXPECT_EQ(Active(), "Import");
    // Only the file names are compared, so the test does not fix the folder or the form in which
    // the path is handed on.
    EXPECT_EQ(QFileInfo(App().CagePathToImport()).fileName(), QFileInfo(path).fileName());
}

TEST_F(CageListTest, WithCagesTheAddOverlaysBackOnlyClosesIt) {
    StoreCages({"A"});
    InterfaceCages* list = List();
    ASSERT_NE(list, nullptr);
    list->OnAddCage(1);
    Back();
    // On an empty list the same key leaves for the start screen, as there would be nothing to see
    // behind the overlay. Here it uncovers the cages.
    EXPECT_FALSE(list->IsAddOverlayVisible());
    EXPECT_FALSE(list->IsPopUpVisible());
    // Gives a wrongly requested scene change the frame it would need to happen.
    Frames(1);
    EXPECT_EQ(Active(), "CageList");
}

}  // namespace
