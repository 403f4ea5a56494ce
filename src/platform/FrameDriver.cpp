#include "platform/FrameDriver.h"

#include <QEvent>
#include <QQuickWindow>
#include <algorithm>
#include <cmath>

#include "platform/FrameLoop.h"

FrameDriver::FrameDriver(QQuickWindow& quickWindow, FrameLoop& frameLoop, QObject* parent)
    : QObject(parent), window(&quickWindow), loop(frameLoop) {
    clock.start();
    idleTimer.setSingleShot(true);
    idleTimer.setTimerType(Qt::PreciseTimer);
    connect(&idleTimer, &QTimer::timeout, this, &FrameDriver::IdleTick);
    // One tick of the loop per rendered frame, before the scene is synchronised.
    connect(window, &QQuickWindow::afterAnimating, this, [this] {
        idleTimer.stop();
        Tick();
    });
    // The next frame is decided once this one is on screen.
    connect(window, &QQuickWindow::frameSwapped, this, &FrameDriver::AfterFrame,
            Qt::QueuedConnection);
    connect(&loop, &FrameLoop::frameRequested, window, &QQuickWindow::update);
    window->installEventFilter(this);
    window->update();
}

FrameDriver::~FrameDriver() {
    if (window) {
        window->removeEventFilter(this);
    }
}

void FrameDriver::Tick() {
    if (loop.InFrame()) {
        return;
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    clock.restart();
    loop.Tick(seconds);
}

void FrameDriver::AfterFrame() {
    ++renderedFrames;
    if (!window) {
        return;
    }
    if (loop.WantsFrames()) {
        window->update();
    } else {
        ArmIdleTimer();
    }
}

void FrameDriver::IdleTick() {
    Tick();
    ++idleTicks;
    if (window && loop.WantsFrames()) {
        window->update();
    } else {
        ArmIdleTimer();
    }
}

void FrameDriver::ArmIdleTimer() {
    // Woken early for a routine whose wait for real time runs out sooner.
    const double untilWake = loop.NextWakeRealTime() - loop.RealTimeSinceStartup() -
                             double(clock.nsecsElapsed()) / 1e9;
    int interval = IDLE_TICK_MS;
    if (std::isfinite(untilWake)) {
        interval = std::clamp(int(std::ceil(untilWake * 1000.0)), 0, IDLE_TICK_MS);
    }
    idleTimer.start(interval);
}

bool FrameDriver::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Expose:
        case QEvent::Resize:
            // What the input changes shows in the next frame, whether or not the scene moves.
            if (window) {
                window->update();
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}
