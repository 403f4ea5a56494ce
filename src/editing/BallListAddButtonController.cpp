/*
 * Keeps the state of the add row and passes clicks on while both the row and its images are
 * visible. Setters signal only real changes.
 */
#include "editing/BallListAddButtonController.h"

void BallListAddButtonController::Click() {
    if (visible && imagesVisible && onClick) {
        // Calls a copy, so the action may replace onClick without destroying the function that is
        // running.
        const std::function<void()> action = onClick;
        action();
    }
}

void BallListAddButtonController::SetVisible(bool value) {
    if (visible != value) {
        visible = value;
        emit visibleChanged();
    }
}

void BallListAddButtonController::SetImagesVisible(bool value) {
    if (imagesVisible != value) {
        imagesVisible = value;
        emit imagesVisibleChanged();
    }
}

void BallListAddButtonController::TintIcon(const Color& colour) {
    const QColor value = QColor::fromRgbF(colour.r, colour.g, colour.b, colour.a);
    if (value != iconColor) {
        iconColor = value;
        emit iconColorChanged();
    }
}
