/*
 * Stores the question's texts, colour and two actions, and runs the action that belongs to the
 * button clicked.
 */
#include "core/DialogYesNoController.h"

DialogYesNoController::DialogYesNoController(QObject* parent) : PopUpController(parent) {}

void DialogYesNoController::Initialize(const QString& messageText, const QString& buttonYes,
                                       const QString& buttonNo, const Color& backgroundColor,
                                       Action yes, Action no) {
    message = messageText;
    yesText = buttonYes;
    noText = buttonNo;
    // Both button images are tinted with the app's background colour.
    buttonColor = QColor::fromRgbF(backgroundColor.r, backgroundColor.g, backgroundColor.b,
                                   backgroundColor.a);
    onYes = std::move(yes);
    onNo = std::move(no);
    // One signal serves all four properties, so it comes last, when every value is set.
    emit contentChanged();
}

void DialogYesNoController::ClickYes() {
    // An empty action is allowed: the click then does nothing, where calling it would throw.
    if (onYes) {
        onYes();
    }
}

void DialogYesNoController::ClickNo() {
    if (onNo) {
        onNo();
    }
}
