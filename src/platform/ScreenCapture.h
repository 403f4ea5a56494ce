#pragma once

#include <QImage>
#include <QString>

class QQuickWindow;

// Captures what the app's window shows.
class ScreenCapture {
public:
    ScreenCapture() = delete;
    static void SetWindow(QQuickWindow* window);
    static bool HasWindow();
    // The window's current picture; a null image without a window.
    static QImage Capture();
    static bool CaptureToFile(const QString& path);
};
