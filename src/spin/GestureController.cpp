/*
 * Reads the frame's touches once per Update and routes them either to a pinch or to a drag that
 * may end in a swipe. Two fingers lead from Other to DoingZoom, and losing that pair leads to
 * CleaningZoom, which waits for an empty screen. On the drag path each held frame adds a timed
 * point, and lifting the finger turns the recent points into a speed. Results leave through the
 * callbacks, called from within Update.
 */
#include "spin/GestureController.h"

#include <algorithm>
#include <cmath>

#include "platform/FrameLoop.h"
#include "platform/Input.h"
#include "platform/Screen.h"
#include "tools/PelmoraTools.h"

GestureController::GestureController(QObject* parent) : Behaviour(parent) {
    Reset();
}

void GestureController::Reset() {
    lastPosition = QVector2D();
    currentPosition = QVector2D();
    isPressed = false;
    gesturePoints.clear();
}

double GestureController::Now() {
    const FrameLoop* loop = FrameLoop::Instance();
    return loop ? loop->RealTimeSinceStartup() : 0.0;
}

QVector2D GestureController::ScreenToWorld(QVector2D windowPosition) const {
    if (screenToWorld) {
        return screenToWorld(windowPosition);
    }
    // Window y grows downwards, so it is flipped: in a window 800 high, y 100 becomes 700.
    return {windowPosition.x(), Screen::Height() - windowPosition.y()};
}

void GestureController::Update() {
    switch (state) {
        case GestureState::Other:
            if (CheckZoom()) {
                state = GestureState::DoingZoom;
            } else {
                CheckDragAndSwipe();
            }
            break;
        case GestureState::DoingZoom:
            if (!CheckZoom()) {
                state = GestureState::CleaningZoom;
            }
            break;
        case GestureState::CleaningZoom:
            // The fingers left over from a pinch must not turn into a drag.
            if (Input::TouchCount() == 0) {
                state = GestureState::Other;
                Reset();
            }
            break;
    }
}

bool GestureController::CheckZoom() {
    // Without a zoom callback two fingers never count as a pinch, and the first one goes on
    // dragging.
    if (!onZoom || Input::TouchCount() != 2) {
        return false;
    }
    const Touch first = Input::GetTouch(0);
    const Touch second = Input::GetTouch(1);
    const float previous =
        ((first.position - first.deltaPosition) - (second.position - second.deltaPosition))
            .length();
    const float current = (first.position - second.position).length();
    // Positive when the fingers close in: 200 pixels apart before and 180 now reports 20. Below
    // the threshold nothing is reported, yet the result stays true, because the pinch is still
    // going on.
    if (std::abs(previous - current) >= zoomMinThreshold) {
        onZoom(previous - current);
    }
    return true;
}

QVector2D GestureController::PointerPosition() const {
    const QVector2D screen =
        Input::TouchCount() > 0 ? ScreenToWorld(Input::GetTouch(0).position) : QVector2D();
    return screen - position;
}

void GestureController::CheckDragAndSwipe() {
    if (Input::TouchCount() == 0) {
        return;
    }
    const Touch touch = Input::GetTouch(0);
    if (touch.phase == TouchPhase::Began) {
        if (onTouchBegin) {
            onTouchBegin();
        }
        isPressed = true;
        lastPosition = currentPosition = PointerPosition();
        // A swipe is measured from this touch's own points, never from a previous touch.
        gesturePoints.clear();
    } else if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
        isPressed = false;
        if (onTouchEnd) {
            onTouchEnd();
        }
        // A cancelled touch was taken away, not flung.
        float strength = 0.0f;
        if (touch.phase == TouchPhase::Ended && CheckFastSwipe(strength)) {
            // The points are cleared before the callback runs, so the handler finds a controller
            // at rest. CheckFastSwipe has already made sure that the callback is set.
            Reset();
            onFastSwipe(strength);
        }
    } else if (isPressed) {
        // This tests the point stored in the previous frame, before the new one is read. Leaving
        // the zone clears isPressed, so the rest of this touch is ignored until another one
        // begins.
        if (!IsCurrentPositionInDragZone()) {
            Reset();
            return;
        }
        lastPosition = currentPosition;
        currentPosition = PointerPosition();
        AddGesturePoint(currentPosition);
        const float angle = PelmoraTools::SignedAngle(lastPosition, currentPosition);
        const QVector2D delta = currentPosition - lastPosition;
        if (onSlowDrag && delta.length() > dragMinThreshold) {
            onSlowDrag(angle, delta);
        }
    }
}

void GestureController::AddGesturePoint(QVector2D point) {
    const double now = Now();
    gesturePoints.push_back({now, point});
    // Points are added in still frames too, so a finger that rests before lifting reads as slow.
    while (!gesturePoints.empty() && now - gesturePoints.front().time > GESTURE_POINT_SECONDS) {
        gesturePoints.pop_front();
    }
}

bool GestureController::CheckFastSwipe(float& strength) {
    if (gesturePoints.size() <= 2 || !onFastSwipe) {
        return false;
    }
    const GesturePoint oldest = gesturePoints.front();
    gesturePoints.pop_front();
    const double seconds = Now() - oldest.time;
    if (!(seconds > 0.0)) {
        return false;  // no time has passed: no speed to speak of
    }
    // Signed degrees per second around the centre, from the oldest kept point to the last
    // position.
    const float speed =
        float(PelmoraTools::SignedAngle(oldest.position, currentPosition) / seconds);
    if (std::abs(speed) < MinSpeedToSpin) {
        return false;
    }
    // Maps the speed range to 0 to 1: 90 degrees in 0.2 s is 450 per second, and (450 - 180) / 540
    // gives 0.5. Faster than 720 stays at 1; the sign then carries the direction.
    strength = (std::min(std::abs(speed), MaxSpeedToSpin) - MinSpeedToSpin) /
               (MaxSpeedToSpin - MinSpeedToSpin);
    if (speed < 0.0f) {
        strength = -strength;
    }
    return true;
}

bool GestureController::IsCurrentPositionInDragZone() const {
    const float x = currentPosition.x();
    const float y = currentPosition.y();
    if (zoneType == WorkingZoneType::Round) {
        const float length = currentPosition.length();
        return length > workingZoneMin && length < workingZoneMax;
    }
    const auto inside = [this](float value) {
        return std::abs(value) > workingZoneMin && std::abs(value) < workingZoneMax;
    };
    // Both axes must lie in the band: with limits 10 and 100 the point (50, 5) is outside.
    return inside(x) && inside(y);
}
