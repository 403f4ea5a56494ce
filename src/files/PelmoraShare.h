#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "platform/Behaviour.h"
#include "platform/Routine.h"

// Hands a file to the system's share sheet: a screenshot of the screen with a result, or a
// file the app wrote. A component of the screens that share: leaving the screen ends a
// screenshot share that is still waiting for its picture.
class PelmoraShare : public Behaviour {
    Q_OBJECT
public:
    static inline const QString ScreenshotName = QStringLiteral("screenshot.png");
    // Until then the screenshot is looked for every SCREENSHOT_POLL_SECONDS, after it every frame.
    static constexpr float SCREENSHOT_TIMEOUT_SECONDS = 5.0f;
    static constexpr double SCREENSHOT_POLL_SECONDS = 0.1;

    // Writes what the screen shows into the file; false when it cannot.
    using CaptureFunction = std::function<bool(const QString& path)>;

    explicit PelmoraShare(QObject* parent = nullptr);

    // Captures the screen at the end of this frame and shares the picture with the app's share
    // text for the result, a few frames later. Returns at once.
    Q_INVOKABLE void ShareScreenshot(const QString& text);
    // Shares the file at once with the text as its message.
    Q_INVOKABLE void ShareFile(const QString& text, const QString& filePath);
    // Shares files that belong together in one request, at once; the first names the share.
    Q_INVOKABLE void ShareFiles(const QString& text, const QStringList& filePaths);

    // The screen capture (the app's window by default).
    void SetCaptureFunction(CaptureFunction function);

private:
    Routine TakeScreenshotAndShare(QString path, QString shareText, QString appName);
    Routine CaptureAtEndOfFrame(QString path);
    // The app name and deleteAtEnd are kept for other share sheets; shared files stay.
    void InternalShareFile(const QString& filePath, const QString& shareText,
                           const QString& appName, bool deleteAtEnd);
    void ShareRequest(const QStringList& filePaths, const QString& shareText);

    CaptureFunction capture;
};
