#pragma once

#include <QtQml/qqmlregistration.h>

#include <QPointer>
#include <QQuickItem>
#include <set>

class GestureController;
Q_MOC_INCLUDE("spin/GestureController.h")

// A view item that feeds the touches, mouse drags and pinches over it to the frame's
// input: each touch point is a finger, a mouse drag is one finger, and Ctrl + wheel or a
// trackpad pinch is a two-finger pinch. The wheel without Ctrl passes through to the
// lists below, unless `wheelZooms` is set (an area that only zooms, such as a picture frame).
// In QML: TouchInputArea { anchors.fill: parent; gestureController: ... }.
class TouchInputArea : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // When set, the controller is centred on this area at every touch-down.
    Q_PROPERTY(GestureController* gestureController READ GestureControllerObject WRITE
                   SetGestureControllerObject NOTIFY gestureControllerChanged)
    Q_PROPERTY(bool wheelZooms READ WheelZooms WRITE SetWheelZooms NOTIFY wheelZoomsChanged)
public:
    // One wheel notch changes a pinch by this many pixels.
    static constexpr float WHEEL_NOTCH_PIXELS = 40.0f;

    explicit TouchInputArea(QQuickItem* parent = nullptr);

    GestureController* GestureControllerObject() const;
    void SetGestureControllerObject(GestureController* controller);
    bool WheelZooms() const { return wheelZooms; }
    void SetWheelZooms(bool value);

signals:
    void gestureControllerChanged();
    void wheelZoomsChanged();

protected:
    void touchEvent(QTouchEvent* event) override;
    void touchUngrabEvent() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    void CentreController();

    QPointer<GestureController> gestureController;
    std::set<int> activeFingers;
    bool mouseDown = false;
    bool wheelZooms = false;
};
