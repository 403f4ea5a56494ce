/*
 * Holds one text for QML and signals a change only when the value differs.
 */
#include "screens/SlotTextController.h"

SlotTextController::SlotTextController(QObject* parent) : QObject(parent) {}

void SlotTextController::InitializeSlotText(const QString& value) {
    if (text != value) {
        text = value;
        emit textChanged();
    }
}
