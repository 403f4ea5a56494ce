/*
 * Keeps the first live AppWindow reachable as the instance and switches its window in and out of
 * full screen. Entering saves the window's geometry and maximized state, which leaving restores
 * and then clears. With no window set, only the flag changes and the signal is emitted.
 */
#include "platform/AppWindow.h"

#include <QScreen>
#include <QWindow>

namespace {
AppWindow* instance = nullptr;
}

AppWindow::AppWindow(QObject* parent) : QObject(parent) {
    if (!instance) {
        instance = this;
    }
}

AppWindow::~AppWindow() {
    if (instance == this) {
        instance = nullptr;
    }
}

AppWindow* AppWindow::Instance() {
    return instance;
}

void AppWindow::SetWindow(QWindow* value) {
    window = value;
}

void AppWindow::EnterFullScreen() {
    if (fullScreen) {
        return;
    }
    fullScreen = true;
    if (window) {
        // Both values must be read before the calls below change them.
        savedMaximized = window->windowStates().testFlag(Qt::WindowMaximized);
        savedGeometry = window->geometry();
        // Without a window manager the full-screen state alone does not move the window; the
        // display's geometry does, and a window manager's full screen agrees with it.
        if (const QScreen* screen = window->screen()) {
            window->setGeometry(screen->geometry());
        }
        window->showFullScreen();
    }
    emit fullScreenChanged();
}

void AppWindow::LeaveFullScreen() {
    if (!fullScreen) {
        return;
    }
    fullScreen = false;
    if (window) {
        window->showNormal();
        if (savedMaximized) {
            window->showMaximized();
        } else if (savedGeometry.isValid()) {
            // The saved rectangle is invalid if full screen was entered before a window was set;
            // showNormal then decides the size.
            window->setGeometry(savedGeometry);
        }
    }
    savedGeometry = QRect();
    savedMaximized = false;
    emit fullScreenChanged();
}
