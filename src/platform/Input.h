#pragma once

#include <QObject>

#include "platform/FrameLoop.h"

// Input that screens read once per frame. Key events may arrive at any time; the Input
// stage of each frame latches them, so "released in this frame" is true in exactly one
// frame per release.
class Input : public QObject {
    Q_OBJECT
public:
    explicit Input(FrameLoop& loop, QObject* parent = nullptr);
    ~Input() override;

    static Input* Instance();

    // From the window: Escape or the platform's back key was released.
    Q_INVOKABLE void PostBackKeyReleased();

    static bool BackKeyReleasedThisFrame();

private:
    void Latch();

    FrameLoop::Subscription inputStage;
    int pendingBackReleases = 0;
    bool backReleasedThisFrame = false;
};
