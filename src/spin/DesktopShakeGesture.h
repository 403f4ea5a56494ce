#pragma once

#include <QVector2D>
#include <deque>

// Recognises a quick left-right shake of the mouse or a finger: a few reversals of the
// horizontal direction, each after a stroke of some length, within a short time. Used where
// the device has no accelerometer to shake.
class DesktopShakeGesture {
public:
    static constexpr float MIN_STROKE_PIXELS = 24.0f;
    static constexpr int REVERSALS_FOR_SHAKE = 3;
    static constexpr double WINDOW_SECONDS = 0.8;

    // Adds a pointer position (pixels) at a real time (seconds); true when it completes a
    // shake, after which a new shake starts from scratch.
    bool AddPoint(QVector2D position, double time);
    void Reset();

private:
    bool hasPoint = false;
    float anchorX = 0.0f;   // where the first stroke started
    float extremeX = 0.0f;  // the farthest point of the current stroke
    int direction = 0;      // of the current stroke: +1 right, -1 left, 0 none yet
    std::deque<double> reversals;
};
