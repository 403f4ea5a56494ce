/*
 * Grabs the picture of one registered window, on request saving it as a PNG; a guarded pointer
 * shared by the functions turns null when the window is destroyed, so later captures yield a null
 * image.
 */
#include "platform/ScreenCapture.h"

#include <QPointer>
#include <QQuickWindow>

#include "platform/Log.h"

namespace {
QPointer<QQuickWindow>& CaptureWindow() {
    static QPointer<QQuickWindow> window;
    return window;
}
}  // namespace

void ScreenCapture::SetWindow(QQuickWindow* window) { CaptureWindow() = window; }

bool ScreenCapture::HasWindow() { return !CaptureWindow().isNull(); }

QImage ScreenCapture::Capture() {
    QQuickWindow* window = CaptureWindow();
    return window ? window->grabWindow() : QImage();
}

bool ScreenCapture::CaptureToFile(const QString& path) {
    const QImage image = Capture();
    // Covers both a missing window and a grab that gave no picture.
    if (image.isNull()) {
        qCWarning(lcPlatform) << "nothing to capture for" << path;
        return false;
    }
    if (!image.save(path, "PNG")) {
        qCWarning(lcPlatform) << "cannot save capture" << path;
        return false;
    }
    return true;
}
