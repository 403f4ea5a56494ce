/*
 * Converts a safe area in screen units to anchor fractions.
 */
#include "core/SafeAreaChecker.h"

SafeAreaChecker::Anchors SafeAreaChecker::FitToSafeArea(const QRectF& safeArea,
                                                        const QSizeF& screenSize) {
    Anchors anchors;
    // Avoids dividing by zero; the anchors then stay (0, 0). With height 2000, y 100 and area
    // height 1800, they run from 0.05 to 0.95.
    if (screenSize.width() > 0 && screenSize.height() > 0) {
        anchors.min = {safeArea.x() / screenSize.width(), safeArea.y() / screenSize.height()};
        anchors.max = {(safeArea.x() + safeArea.width()) / screenSize.width(),
                       (safeArea.y() + safeArea.height()) / screenSize.height()};
    }
    lastSafeArea = safeArea;
    return anchors;
}
