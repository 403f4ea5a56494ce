#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class FrameLoop;
class QQuickWindow;

// Runs a frame loop from a window's rendered frames, and renders only while something needs
// frames: the loop wants them (routines waiting on frames, a running simulation), the scene
// changed (an animation, a property a view binds), or input arrived. Otherwise the window
// draws nothing and the loop is ticked without drawing a few times a second, or when a
// routine's wait for real time runs out, so that an idle screen uses next to no CPU.
class FrameDriver : public QObject {
    Q_OBJECT
public:
    // Ticks between frames while idle, at most this far apart (ms).
    static constexpr int IDLE_TICK_MS = 100;

    FrameDriver(QQuickWindow& window, FrameLoop& loop, QObject* parent = nullptr);
    ~FrameDriver() override;

    // Frames the window has rendered since the driver began.
    int RenderedFrames() const { return renderedFrames; }
    // Ticks of the loop without a frame.
    int IdleTicks() const { return idleTicks; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Tick();
    void AfterFrame();
    void IdleTick();
    void ArmIdleTimer();

    QPointer<QQuickWindow> window;
    FrameLoop& loop;
    QElapsedTimer clock;
    QTimer idleTimer;
    int renderedFrames = 0;
    int idleTicks = 0;
};
