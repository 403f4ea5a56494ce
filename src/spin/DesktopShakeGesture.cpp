/*
 * Watches a stream of pointer positions, of which only x counts, for enough changes of direction
 * within the window. The first point is the anchor, 24 pixels from it give a direction, and later
 * turns are measured from the stroke's farthest point.
 */
#include "spin/DesktopShakeGesture.h"

#include <cmath>

bool DesktopShakeGesture::AddPoint(QVector2D position, double time) {
    const float x = position.x();
    if (!hasPoint) {
        hasPoint = true;
        anchorX = x;
        extremeX = x;
        return false;
    }
    if (direction == 0) {
        if (std::abs(x - anchorX) >= MIN_STROKE_PIXELS) {
            direction = x > anchorX ? 1 : -1;
            extremeX = x;
        }
        return false;
    }
    if ((x - extremeX) * float(direction) > 0.0f) {
        extremeX = x;  // the stroke goes on
        return false;
    }
    if (std::abs(x - extremeX) < MIN_STROKE_PIXELS) {
        return false;  // jitter at the turning point
    }
    direction = -direction;
    extremeX = x;
    reversals.push_back(time);
    // After turns at 0.0, 0.5 and 0.9 s the first is dropped (0.0 < 0.1), so two remain.
    while (!reversals.empty() && reversals.front() < time - WINDOW_SECONDS) {
        reversals.pop_front();
    }
    if (int(reversals.size()) >= REVERSALS_FOR_SHAKE) {
        Reset();
        return true;
    }
    return false;
}

void DesktopShakeGesture::Reset() {
    hasPoint = false;
    direction = 0;
    reversals.clear();
}
