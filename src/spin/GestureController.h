#pragma once

#include <QtQml/qqmlregistration.h>

#include <QVector2D>
#include <deque>
#include <functional>
#include <limits>

#include "platform/Behaviour.h"

// Turns the frame's touches into a pinch (zoom), a slow drag around the controller's
// centre and a fast circular swipe. Positions are world units relative to the controller;
// the world is window pixels with the origin at the bottom left and y up (so a positive
// angle turns counter-clockwise on screen) unless a screen sets its own conversion.
class GestureController : public Behaviour {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screens that read gestures")
public:
    enum class GestureState { DoingZoom = 0, CleaningZoom = 1, Other = 2 };
    Q_ENUM(GestureState)
    enum class WorkingZoneType { Square = 0, Round = 1 };
    Q_ENUM(WorkingZoneType)

    struct GesturePoint {
        double time;  // real time
        QVector2D position;
    };

    using TouchAction = std::function<void()>;
    using FastSwipeAction = std::function<void(float strength)>;
    using SlowDragAction = std::function<void(float angle, QVector2D delta)>;
    using ZoomAction = std::function<void(float pixels)>;
    using ScreenToWorldFunction = std::function<QVector2D(QVector2D windowPosition)>;

    static constexpr float MinSpeedToSpin = 180.0f;  // degrees per second
    static constexpr float MaxSpeedToSpin = 720.0f;
    static constexpr double GESTURE_POINT_SECONDS = 0.2;

    explicit GestureController(QObject* parent = nullptr);

    void Reset();
    bool IsCurrentPositionInDragZone() const;

    GestureState State() const { return state; }
    bool IsPressed() const { return isPressed; }
    const std::deque<GesturePoint>& GesturePoints() const { return gesturePoints; }
    QVector2D LastPosition() const { return lastPosition; }
    QVector2D CurrentPosition() const { return currentPosition; }

    const TouchAction& OnTouchBegin() const { return onTouchBegin; }
    void SetOnTouchBegin(TouchAction action) { onTouchBegin = std::move(action); }
    const TouchAction& OnTouchEnd() const { return onTouchEnd; }
    void SetOnTouchEnd(TouchAction action) { onTouchEnd = std::move(action); }
    const FastSwipeAction& OnFastSwipe() const { return onFastSwipe; }
    void SetOnFastSwipe(FastSwipeAction action) { onFastSwipe = std::move(action); }
    const SlowDragAction& OnSlowDrag() const { return onSlowDrag; }
    void SetOnSlowDrag(SlowDragAction action) { onSlowDrag = std::move(action); }
    const ZoomAction& OnZoom() const { return onZoom; }
    void SetOnZoom(ZoomAction action) { onZoom = std::move(action); }

    float ZoomMinThreshold() const { return zoomMinThreshold; }
    void SetZoomMinThreshold(float pixels) { zoomMinThreshold = pixels; }
    float DragMinThreshold() const { return dragMinThreshold; }
    void SetDragMinThreshold(float units) { dragMinThreshold = units; }
    float WorkingZoneMin() const { return workingZoneMin; }
    void SetWorkingZoneMin(float value) { workingZoneMin = value; }
    float WorkingZoneMax() const { return workingZoneMax; }
    void SetWorkingZoneMax(float value) { workingZoneMax = value; }
    WorkingZoneType ZoneType() const { return zoneType; }
    void SetZoneType(WorkingZoneType type) { zoneType = type; }

    // The controller's own position in the world.
    QVector2D Position() const { return position; }
    void SetPosition(QVector2D worldPosition) { position = worldPosition; }
    // Centres the controller on a window position (a touch area does this on each press).
    void SetCenterOnScreen(QVector2D windowPosition) { position = ScreenToWorld(windowPosition); }
    QVector2D ScreenToWorld(QVector2D windowPosition) const;
    // Empty: the default world of window pixels, y up.
    void SetScreenToWorld(ScreenToWorldFunction conversion) {
        screenToWorld = std::move(conversion);
    }

protected:
    void Update() override;

private:
    bool CheckZoom();
    void CheckDragAndSwipe();
    bool CheckFastSwipe(float& strength);
    void AddGesturePoint(QVector2D point);
    QVector2D PointerPosition() const;
    static double Now();

    GestureState state = GestureState::Other;
    bool isPressed = false;
    QVector2D lastPosition;
    QVector2D currentPosition;
    std::deque<GesturePoint> gesturePoints;
    TouchAction onTouchBegin;
    TouchAction onTouchEnd;
    FastSwipeAction onFastSwipe;
    SlowDragAction onSlowDrag;
    ZoomAction onZoom;
    // Until a layout sets a zone, a drag may continue anywhere.
    float workingZoneMin = -1.0f;
    float workingZoneMax = std::numeric_limits<float>::max();
    WorkingZoneType zoneType = WorkingZoneType::Square;
    float zoomMinThreshold = 0.0f;
    float dragMinThreshold = 0.0f;
    QVector2D position;
    ScreenToWorldFunction screenToWorld;
};
