#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWindow>

// The app's window as a whole: normally a phone-shaped window of its own size, or, while a
// screen asks for it, the whole display. Leaving the full screen puts the window back exactly
// where and how large it was. Without a window (headless runs) only the mode changes.
class AppWindow : public QObject {
    Q_OBJECT
    // True from EnterFullScreen to LeaveFullScreen, whatever the window manager made of it:
    // the window's content then fills the window instead of keeping the phone's shape.
    Q_PROPERTY(bool fullScreen READ IsFullScreen NOTIFY fullScreenChanged)
public:
    explicit AppWindow(QObject* parent = nullptr);
    ~AppWindow() override;

    static AppWindow* Instance();

    void SetWindow(QWindow* window);
    QWindow* Window() const { return window; }

    void EnterFullScreen();
    void LeaveFullScreen();
    bool IsFullScreen() const { return fullScreen; }
    // Where the window was before the full screen; empty while it is not full screen.
    QRect SavedGeometry() const { return savedGeometry; }

signals:
    void fullScreenChanged();

private:
    QPointer<QWindow> window;
    bool fullScreen = false;
    QRect savedGeometry;
    bool savedMaximized = false;
};
