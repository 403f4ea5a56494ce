#pragma once

#include <QObject>
#include <QVector2D>
#include <deque>
#include <vector>

#include "platform/FrameLoop.h"

// The phase of one finger in the current frame.
enum class TouchPhase {
    Began,       // touched down since the last frame
    Moved,       // moved since the last frame
    Stationary,  // down and still
    Ended,       // lifted since the last frame
    Canceled,    // taken away by the system (another item grabbed it, the window lost it)
};

// One finger in the current frame. Positions are window pixels, origin at the top left.
struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    QVector2D position;
    QVector2D deltaPosition;  // movement since the previous frame
};

// Input that screens read once per frame. Key and pointer events may arrive at any time;
// the Input stage of each frame latches them, so "released in this frame" is true in
// exactly one frame per release, and each finger shows Began and Ended in frames of their
// own even when both arrived between two frames.
class Input : public QObject {
    Q_OBJECT
public:
    // The mouse acts as one finger with this id; a pinch from a wheel or a trackpad acts
    // as two fingers with the next two ids.
    static constexpr int MOUSE_FINGER_ID = -1;
    static constexpr int PINCH_FINGER_ID_A = -2;
    static constexpr int PINCH_FINGER_ID_B = -3;
    // The distance between the two fingers of a synthetic pinch when it starts.
    static constexpr float PINCH_START_DISTANCE = 200.0f;

    explicit Input(FrameLoop& loop, QObject* parent = nullptr);
    ~Input() override;

    static Input* Instance();

    // From the window: Escape or the platform's back key was released.
    Q_INVOKABLE void PostBackKeyReleased();

    static bool BackKeyReleasedThisFrame();

    // From a touch area: a finger (or the mouse) went down, moved, lifted or was cancelled
    // at a window position. Stationary is not posted; fingers that do not move are.
    void PostTouch(int fingerId, TouchPhase phase, QVector2D windowPosition);
    // From a touch area: a pinch that does not come from two fingers (Ctrl + wheel, a
    // trackpad pinch) changed the distance between its fingers by `distanceChange` pixels
    // (positive: apart). It shows as two fingers around `centre` that lift again after a
    // frame without pinching.
    void PostPinch(QVector2D centre, float distanceChange);

    // The fingers of this frame, in the order they touched down; ended ones stay for the
    // frame in which they ended.
    static int TouchCount();
    static Touch GetTouch(int index);  // a default Touch (and a log line) when out of range

private:
    struct TouchEvent {
        int fingerId;
        TouchPhase phase;
        QVector2D position;
    };
    void Latch();
    void LatchTouches();
    void EndIdlePinch();

    FrameLoop::Subscription inputStage;
    int pendingBackReleases = 0;
    bool backReleasedThisFrame = false;
    std::deque<TouchEvent> pendingTouches;
    std::vector<Touch> touches;
    bool pinchActive = false;
    bool pinchSinceLatch = false;
    QVector2D pinchCentre;
    float pinchDistance = 0.0f;
};
