/*
 * Shows a pop-up on the current scene's stack and takes it down again. Both answers run the
 * OnBeforePopUpClosed hook while the pop-up is still visible and registered, then go through
 * Close.
 */
#include "core/PopUpController.h"

#include "core/InterfaceScene.h"
#include "platform/SceneManager.h"

PopUpController::PopUpController(QObject* parent) : Behaviour(parent) {}

void PopUpController::ShowPopUp() {
    SceneManager* scenes = SceneManager::Instance();
    // Null when the current controller is no InterfaceScene; the pop-up then still shows, but on
    // no stack.
    interfaceScene = scenes ? qobject_cast<InterfaceScene*>(scenes->CurrentControllerObject()) : nullptr;
    if (interfaceScene) {
        interfaceScene->RegisterPopUp(this);
    }
    SetVisible(true);
}

void PopUpController::OnPopUpOk() {
    OnBeforePopUpClosed(true);
    Close();
}

void PopUpController::OnPopUpCancel() {
    OnBeforePopUpClosed(false);
    Close();
}

void PopUpController::Close() {
    SetVisible(false);
    if (destroyWhenClosed) {
        // Members are still read below, so destruction must not happen inside this call.
        DestroyLater();
    }
    // Pop-ups close in reverse order of opening, so the top entry is this one's.
    if (interfaceScene) {
        interfaceScene->OnPopUpClosed();
    }
}

void PopUpController::SetVisible(bool value) {
    if (visible != value) {
        visible = value;
        emit visibleChanged();
    }
}
