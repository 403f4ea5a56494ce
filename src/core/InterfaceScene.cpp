/*
 * Keeps a screen's stack of pop-ups and sends each back press either to the top one or, when none
 * is open, to OnSceneBack. Closing drops the newest entry, so pop-ups have to close in the reverse
 * order of opening.
 */
#include "core/InterfaceScene.h"

#include "core/PopUpController.h"
#include "platform/Input.h"

InterfaceScene::InterfaceScene(QObject* parent) : Behaviour(parent) {}

InterfaceScene::~InterfaceScene() = default;

QObject* InterfaceScene::GetMainCanvas() {
    return mainCanvas ? mainCanvas.data() : this;
}

void InterfaceScene::RegisterPopUp(PopUpController* popUp) {
    popUps.append(popUp);
    emit popUpsChanged();
}

void InterfaceScene::OnPopUpClosed() {
    if (!popUps.isEmpty()) {
        popUps.removeLast();
        emit popUpsChanged();
    }
}

PopUpController* InterfaceScene::TopPopUp() const {
    return popUps.isEmpty() ? nullptr : popUps.last().data();
}

void InterfaceScene::Update() {
    if (!Input::BackKeyReleasedThisFrame()) {
        return;
    }
    if (IsPopUpVisible()) {
        PopUpController* top = TopPopUp();
        if (!top) {
            // The pop-up went away without closing; drop its entry.
            OnPopUpClosed();
            return;
        }
        // A pop-up that can't be cancelled still uses up the press, so OnSceneBack isn't reached.
        if (top->IsCancelablePopUp()) {
            top->OnBeforePopUpClosed(false);
            top->Close();
        }
        return;
    }
    OnSceneBack();
}
