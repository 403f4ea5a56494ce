/*
 * Turns Qt's touch, mouse, wheel and trackpad events into finger phases and pinches, and posts
 * them to the shared Input in scene coordinates. A finger or mouse drag opens with Began and
 * closes with Ended or Canceled; activeFingers and mouseDown remember what is still open, so that
 * a lost grab can close it. The gesture controller is handed no events here, only the area's
 * centre, which is set before the event that starts a gesture is posted.
 */
#include "spin/TouchInputArea.h"

#include <QNativeGestureEvent>
#include <QTouchEvent>
#include <QVector2D>
#include <QWheelEvent>

#include "platform/Input.h"
#include "spin/GestureController.h"

namespace {

// With no Input instance the event is dropped, while the callers still keep their own record of
// what is down.
void Post(int fingerId, TouchPhase phase, QPointF scenePosition) {
    if (Input* input = Input::Instance()) {
        input->PostTouch(fingerId, phase, QVector2D(scenePosition));
    }
}

}  // namespace

TouchInputArea::TouchInputArea(QQuickItem* parent) : QQuickItem(parent) {
    // A QQuickItem receives neither touches nor mouse presses until it asks for them.
    setAcceptTouchEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
}

GestureController* TouchInputArea::GestureControllerObject() const {
    return gestureController;
}

void TouchInputArea::SetGestureControllerObject(GestureController* controller) {
    if (gestureController == controller) {
        return;
    }
    gestureController = controller;
    emit gestureControllerChanged();
}

void TouchInputArea::SetWheelZooms(bool value) {
    if (wheelZooms != value) {
        wheelZooms = value;
        emit wheelZoomsChanged();
    }
}

void TouchInputArea::CentreController() {
    if (gestureController) {
        // The centre is mapped to the scene to match the posted positions: an unscaled 200 by 100
        // area whose corner is at (30, 40) gives (130, 90).
        gestureController->SetCenterOnScreen(
            QVector2D(mapToScene(QPointF(width() * 0.5, height() * 0.5))));
    }
}

void TouchInputArea::touchEvent(QTouchEvent* event) {
    if (event->type() == QEvent::TouchCancel) {
        touchUngrabEvent();
        event->accept();
        return;
    }
    for (const QEventPoint& point : event->points()) {
        const int id = point.id();
        switch (point.state()) {
            case QEventPoint::Pressed:
                // Only the first finger down sets the centre; a second one joining the gesture
                // leaves it alone.
                if (activeFingers.empty()) {
                    CentreController();
                }
                activeFingers.insert(id);
                Post(id, TouchPhase::Began, point.scenePosition());
                break;
            case QEventPoint::Updated:
                Post(id, TouchPhase::Moved, point.scenePosition());
                break;
            case QEventPoint::Released:
                activeFingers.erase(id);
                Post(id, TouchPhase::Ended, point.scenePosition());
                break;
            default:
                break;
        }
    }
    event->accept();
}

void TouchInputArea::touchUngrabEvent() {
    for (const int id : activeFingers) {
        // Canceled carries (0, 0) in place of the finger's last position.
        Post(id, TouchPhase::Canceled, QPointF());
    }
    // Emptying the set makes a second call harmless, such as an ungrab that comes after a cancel
    // event.
    activeFingers.clear();
}

void TouchInputArea::mousePressEvent(QMouseEvent* event) {
    // Touches reach this item as touches; a mouse made from one would be a second finger.
    if (event->source() != Qt::MouseEventNotSynthesized) {
        event->ignore();
        return;
    }
    CentreController();
    mouseDown = true;
    Post(Input::MOUSE_FINGER_ID, TouchPhase::Began, event->scenePosition());
    event->accept();
}

void TouchInputArea::mouseMoveEvent(QMouseEvent* event) {
    // A move counts only after a press this item took, so no Moved is posted without its Began.
    if (mouseDown) {
        Post(Input::MOUSE_FINGER_ID, TouchPhase::Moved, event->scenePosition());
    }
    event->accept();
}

void TouchInputArea::mouseReleaseEvent(QMouseEvent* event) {
    if (mouseDown) {
        mouseDown = false;
        Post(Input::MOUSE_FINGER_ID, TouchPhase::Ended, event->scenePosition());
    }
    event->accept();
}

// The release handler clears mouseDown first, so an ungrab that follows a normal release posts
// nothing.
void TouchInputArea::mouseUngrabEvent() {
    if (mouseDown) {
        mouseDown = false;
        Post(Input::MOUSE_FINGER_ID, TouchPhase::Canceled, QPointF());
    }
}

void TouchInputArea::wheelEvent(QWheelEvent* event) {
    if (!wheelZooms && !(event->modifiers() & Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    CentreController();
    if (Input* input = Input::Instance()) {
        // Wheel away from the user zooms in, as spreading two fingers does.
        const float notches = float(event->angleDelta().y()) / 120.0f;
        // Qt reports 120 for one ordinary notch, so 120 gives 40 pixels, -240 gives -80, and a
        // fine wheel's 30 gives 10.
        input->PostPinch(QVector2D(event->scenePosition()), notches * WHEEL_NOTCH_PIXELS);
    }
    event->accept();
}

bool TouchInputArea::event(QEvent* event) {
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            CentreController();
            if (Input* input = Input::Instance()) {
                // The gesture's value is the change of scale; a pinch of that scale.
                input->PostPinch(QVector2D(gesture->scenePosition()),
                                 float(gesture->value()) * Input::PINCH_START_DISTANCE);
            }
            event->accept();
            return true;
        }
    }
    return QQuickItem::event(event);
}
