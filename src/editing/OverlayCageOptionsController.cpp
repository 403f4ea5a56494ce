/*
 * Carries out the actions offered for one stored cage. InitializeCageOptions has to run first: it
 * sets the index, name and colours that the button handlers then work from, and these stay until
 * its next call. Spin and edit hand the index to the app and change scene, while duplicate and
 * delete change the store and then load the cage list again. Sharing runs as a routine whose
 * progress lives in exporting, the two ball counters and exportRoutine, and OnButtonBack cuts it
 * short.
 */
#include "editing/OverlayCageOptionsController.h"

#include <utility>

#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "cages/UserCageManager.h"
#include "core/DialogYesNoController.h"
#include "core/DrumvoltaApp.h"
#include "core/Scenes.h"
#include "device/PelmoraToast.h"
#include "editing/InterfaceCages.h"
#include "files/PelmoraShare.h"
#include "files/UserCageImporterExporter.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "text/TextProvider.h"
#include "tools/PelmoraColorTools.h"
#include "tools/Tools.h"

OverlayCageOptionsController::OverlayCageOptionsController(InterfaceCages* owner)
    : PopUpController(owner), interfaceCages(owner) {
    // Closing must not destroy this overlay or its question: dialogConfirmController is created
    // only here, and OnButtonDelete uses the same object each time.
    SetDestroyWhenClosed(false);
    dialogConfirmController = new DialogYesNoController(this);
    dialogConfirmController->SetDestroyWhenClosed(false);
    share = new PelmoraShare(this);
}

bool OverlayCageOptionsController::IsDeleteDialogVisible() const {
    return dialogConfirmController && dialogConfirmController->IsVisible();
}

void OverlayCageOptionsController::InitializeCageOptions(int index, const Color& colour) {
    cageIndex = index;
    backgroundColor = colour;
    const UserCageManager* store = UserCageManager::Instance();
    // With no store or no cage at this index the name is left empty, but the index and colours are
    // still set. Sharing and duplicating look the cage up again for themselves.
    const std::shared_ptr<UserCage> cage = store ? store->GetCage(index) : nullptr;
    cageName = cage ? cage->Name() : QString();
    // The tint takes its alpha from the constant, not from the colour: 1.0 * 255 gives 255, fully
    // opaque.
    const Color32 tinted = PelmoraColorTools::ColorToColor32(
        colour, static_cast<std::uint8_t>(BUTTON_IMAGE_ALPHA * 255.0f));
    buttonColor = QColor(tinted.r, tinted.g, tinted.b, tinted.a);
    emit optionsChanged();
}

void OverlayCageOptionsController::OnButtonSpin() {
    if (DrumvoltaApp* app = DrumvoltaApp::Instance()) {
        // Stored before the scene load so that the next scene can read them. Without an app
        // instance the scene is loaded all the same.
        app->SetLastSelectedCageIndex(cageIndex);
        app->SetSceneToReturn(Scenes::CAGELIST);
    }
    PelmoraApp::LoadAppScene(Scenes::SPIN);
}

void OverlayCageOptionsController::OnButtonEdit() {
    if (DrumvoltaApp* app = DrumvoltaApp::Instance()) {
        app->SetLastSelectedCageIndex(cageIndex);
        app->SetScrollWhenEditingCage(0.0f);
        app->SetSceneToReturn(Scenes::CAGELIST);
    }
    PelmoraApp::LoadAppScene(Scenes::EDITCAGE);
}

bool OverlayCageOptionsController::DuplicateCage(int index) {
    UserCageManager* store = UserCageManager::Instance();
    const std::shared_ptr<UserCage> original = store ? store->GetCage(index) : nullptr;
    if (!original) {
        return false;
    }
    const std::shared_ptr<UserCage> copy = original->GetCopy();
    // Indexes count from zero, so the number of cages is the first free one: with cages 0 to 2
    // stored, the copy is saved at 3.
    const int newIndex = store->GetNumCages();
    int counter = 0;
    // The copied balls still name the original's picture files, so each picture is copied and its
    // ball pointed at the new file. Balls without a picture are skipped and use up no counter.
    for (const std::shared_ptr<UserCageBall>& ball : copy->Balls()) {
        if (!ball || !ball->HasPicture()) {
            continue;
        }
        Tools::ImageFilePaths paths = Tools::GetImageFilePathUsingDate(counter);
        // A duplicate made within the same second already holds these names: never write
        // over another ball's picture, take the next counter instead.
        while (Files::Exists(paths.big) || Files::Exists(paths.small)) {
            // The counter is shared by the whole loop. If the names for 0 and 1 are taken, the
            // first picture gets 2, and the next ball starts at 3.
            paths = Tools::GetImageFilePathUsingDate(++counter);
        }
        // The big and the small file must both be copied before the ball gets its new path. A
        // failure of either returns before Save, so the store never receives a half-converted
        // cage.
        const QString from = ball->PicturePath();
        if (!Files::Copy(from, paths.big) ||
            !Files::Copy(Tools::GetSmallImageFileNameFromBigImageFilename(from), paths.small)) {
            qCWarning(lcFiles) << "cannot copy the picture" << from << "of a duplicated cage";
            return false;
        }
        ball->SetPicturePath(paths.big);
        ++counter;
    }
    return store->Save(newIndex, copy);
}

void OverlayCageOptionsController::OnButtonDuplicate() {
    if (DuplicateCage(cageIndex)) {
        PelmoraApp::LoadAppScene(Scenes::CAGELIST);
    }
}

void OverlayCageOptionsController::OnButtonShare() {
    if (exporting) {
        return;  // one file at a time
    }
    const UserCageManager* store = UserCageManager::Instance();
    const std::shared_ptr<UserCage> cage = store ? store->GetCage(cageIndex) : nullptr;
    // Has to come before the routine is started, since the end callback may run inside the call
    // below and set exporting back to false.
    SetExport(true, 0, cage ? cage->GetNumberOfBalls() : 0);
    const RoutineId id = StartRoutine(UserCageImporterExporter().WriteSharedCageFile(
        cage, [this](int written, int toWrite) { SetExport(true, written, toWrite); },
        [this](const QString& path, UserCageImporterExporter::ExportError error) {
            // The state is cleared before the result is handled, so exporting is already false
            // when the file is shared or the toast appears.
            exportRoutine = 0;
            SetExport(false, 0, 0);
            OnCageFileWritten(path, error);
        }));
    // A cage that cannot be written has been answered already.
    exportRoutine = exporting ? id : 0;
}

void OverlayCageOptionsController::SetExport(bool on, int written, int toWrite) {
    if (exporting == on && ballsWritten == written && ballsToWrite == toWrite) {
        return;
    }
    exporting = on;
    ballsWritten = written;
    ballsToWrite = toWrite;
    emit exportChanged();
}

void OverlayCageOptionsController::OnCageFileWritten(
    const QString& path, UserCageImporterExporter::ExportError error) {
    // An empty path is how failure arrives, with the reason in error. TooLarge alone is shown to
    // the user; other reasons only reach the log.
    if (path.isEmpty()) {
        qCWarning(lcFiles) << "no cage file to share for cage" << cageIndex;
        // A file that no import would take is not worth sending.
        if (error == UserCageImporterExporter::ExportError::TooLarge) {
            if (PelmoraToast* toast = PelmoraToast::Instance()) {
                toast->ShowToast(TextProvider::GetText(QStringLiteral("ExportErrorTooLarge")),
                                 false);
            }
        }
        return;
    }
    share->ShareFile(SHARE_TEXT, path);
}

void OverlayCageOptionsController::OnButtonDelete() {
    dialogConfirmController->Initialize(
        TextProvider::GetText(QStringLiteral("DeleteCageConfirmMessage")),
        TextProvider::GetText(QStringLiteral("DeleteCageConfirmYes")),
        TextProvider::GetText(QStringLiteral("DeleteCageConfirmNo")), backgroundColor,
        [this] { OnDeleteConfirmAccept(); }, [this] { OnDeleteConfirmCancel(); });
    if (!dialogConfirmController->IsVisible()) {
        dialogConfirmController->ShowPopUp();
    }
}

void OverlayCageOptionsController::OnDeleteConfirmAccept() {
    UserCageManager* store = UserCageManager::Instance();
    // Success leaves the dialog to the scene change. Failure goes through the cancel path, which
    // closes the question and leaves the options open.
    if (store && store->Delete(cageIndex)) {
        PelmoraApp::LoadAppScene(Scenes::CAGELIST);
        return;
    }
    qCWarning(lcStore) << "cage" << cageIndex << "could not be deleted";
    OnDeleteConfirmCancel();
}

void OverlayCageOptionsController::OnDeleteConfirmCancel() {
    if (dialogConfirmController->IsVisible()) {
        dialogConfirmController->Close();
    }
}

void OverlayCageOptionsController::OnButtonBack() {
    if (exporting) {
        // The file is not wanted any more; the routine's end removes it.
        StopRoutine(std::exchange(exportRoutine, 0));
        SetExport(false, 0, 0);
    }
    interfaceCages->ShowCageOptionsOverlay(false, -1);
}
