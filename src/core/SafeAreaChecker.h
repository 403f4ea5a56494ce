#pragma once

#include <QRectF>
#include <QSizeF>

// Fits a panel to the device's safe area. Phones this app targets report the whole screen
// as safe, so nothing calls the fitting on them; it is kept for devices with notches.
class SafeAreaChecker {
public:
    struct Anchors {
        QPointF min;  // fractions of the screen, bottom-left origin
        QPointF max;
    };

    // The panel's anchors for `safeArea` on a screen of `screenSize`; remembers the area.
    Anchors FitToSafeArea(const QRectF& safeArea, const QSizeF& screenSize);
    QRectF LastSafeArea() const { return lastSafeArea; }

private:
    QRectF lastSafeArea;
};

// Marks the app's first scene; it carries no behaviour in the running app.
class PelmoraFirstSceneChecker {};
