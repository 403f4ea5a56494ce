/*
 * Carries out the choices of the add overlay. Each choice first puts what the next screen needs
 * into the store or the app, then asks for the scene; import instead passes the picked file to the
 * file helper. Going back either hides the overlay or leaves the whole cage list, depending on
 * whether a cage is stored.
 */
#include "editing/OverlayAddCageController.h"

#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"
#include "core/Scenes.h"
#include "editing/InterfaceCages.h"
#include "files/FileOpenHelper.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "tools/PelmoraColorTools.h"
#include "tools/Tools.h"

OverlayAddCageController::OverlayAddCageController(InterfaceCages* owner)
    : PopUpController(owner), interfaceCages(owner) {
    // Shown and hidden many times while the list is up; it goes with the screen.
    SetDestroyWhenClosed(false);
}

void OverlayAddCageController::TintButtons(const Color& colour) {
    // The colour's own alpha is replaced by the image alpha scaled to a byte: 1.0 becomes 255,
    // fully opaque.
    const Color32 tinted = PelmoraColorTools::ColorToColor32(
        colour, static_cast<std::uint8_t>(BUTTON_IMAGE_ALPHA * 255.0f));
    const QColor value(tinted.r, tinted.g, tinted.b, tinted.a);
    if (value != buttonColor) {
        buttonColor = value;
        emit buttonColorChanged();
    }
}

void OverlayAddCageController::AddCustomCage() {
    // A second tap before the editor opens must not store a second empty cage.
    if (const SceneManager* scenes = SceneManager::Instance();
        scenes && scenes->PendingSceneName() == Scenes::EDITCAGE) {
        return;
    }
    // The cage starts with one ball, with empty text and the first default colour, so the editor
    // opens with a row to fill in.
    auto ball = std::make_shared<UserCageBall>(
        QString(), Tools::GetDefaultOptionColour(0), QString(), nullptr,
        ResultTextAlignment::Id::Middle, 1, QString(UserCageManager::DEFAULT_BALL_TEXT_COLOR));
    auto cage = std::make_shared<UserCage>(QString(), UserCage::BallList{ball}, QString(),
                                           UserCage::DEFAULT_CAGE_COLOR_NAME);
    UserCageManager* store = UserCageManager::Instance();
    // On failure the overlay stays as it is and no scene is requested, so the choice can be made
    // again.
    if (!store || !store->AddNewCage(cage)) {
        qCWarning(lcStore) << "the new cage could not be stored";
        return;
    }
    if (DrumvoltaApp* app = DrumvoltaApp::Instance()) {
        // The scroll position is shared through the app; resetting it keeps the new cage from
        // opening at a position left by an earlier one.
        app->SetScrollWhenEditingCage(0.0f);
    }
    PelmoraApp::LoadAppScene(Scenes::EDITCAGE);
}

void OverlayAddCageController::AddStockCage() {
    PelmoraApp::LoadAppScene(Scenes::STOCKCAGELIST);
}

void OverlayAddCageController::AddFastCageLines() {
    if (DrumvoltaApp* app = DrumvoltaApp::Instance()) {
        // Must come before the scene change: the fast cage screen reads the kind once, when it
        // starts.
        app->SetCurrentFastCageType(DrumvoltaApp::FastCageType::LinesCage);
    }
    PelmoraApp::LoadAppScene(Scenes::FASTCAGE);
}

// Without an app the kind cannot be passed on, and the fast cage screen then shows its list panel
// instead of the range.
void OverlayAddCageController::AddFastCageNumber() {
    if (DrumvoltaApp* app = DrumvoltaApp::Instance()) {
        app->SetCurrentFastCageType(DrumvoltaApp::FastCageType::NumbersCage);
    }
    PelmoraApp::LoadAppScene(Scenes::FASTCAGE);
}

void OverlayAddCageController::OnClickImport() {
    FileOpenHelper* files = FileOpenHelper::Instance();
    if (!files) {
        qCWarning(lcFiles) << "no file picker to import a cage from";
        return;
    }
    // The pick may come back after this screen is gone, so the answer goes to the helper.
    files->LaunchPickFile(FileOpenHelper::eFileType::Any, [](const FileOpenHelperFileData& file) {
        // The helper is looked up again when the answer comes, as the callback captures nothing.
        // An empty path means no file was picked and is ignored.
        if (FileOpenHelper* helper = FileOpenHelper::Instance(); helper && !file.Path.isEmpty()) {
            helper->OnOpenWithUrl(file.Path);
        }
    });
}

void OverlayAddCageController::OnClickBack() {
    const UserCageManager* store = UserCageManager::Instance();
    // A missing store is treated like an empty one.
    if (!store || store->GetNumCages() == 0) {
        // Nothing to go back to on an empty list.
        interfaceCages->ClickBack();
        return;
    }
    // Hides the overlay; the colour is just a filler argument here.
    interfaceCages->ShowOverlayAddNewCage(false, Color());
}
