/*
 * Passes files to the native share sheet, with every public share method ending in ShareRequest.
 * Files that exist already go there directly. A screenshot needs two routines: one captures at the
 * end of the frame, the other watches for the file to appear and then shares it. The file on disk
 * is their only link, so the old one has to be deleted before the capture starts.
 */
#include "files/PelmoraShare.h"

#include <exception>

#include "core/PelmoraApp.h"
#include "device/ShareSheet.h"
#include "platform/Files.h"
#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "platform/ScreenCapture.h"
#include "tools/PelmoraTools.h"

namespace {
double RealTime() {
    FrameLoop* loop = FrameLoop::Instance();
    // Without a frame loop the clock stands at zero.
    return loop != nullptr ? loop->RealTimeSinceStartup() : 0.0;
}
}  // namespace

PelmoraShare::PelmoraShare(QObject* parent)
    : Behaviour(parent),
      capture([](const QString& path) { return ScreenCapture::CaptureToFile(path); }) {}

void PelmoraShare::SetCaptureFunction(CaptureFunction function) {
    capture = std::move(function);
}

void PelmoraShare::ShareScreenshot(const QString& text) {
    // The caller's text is the fallback: without the app controller it is shared as it is.
    QString shareText = text;
    QString appName;
    if (const PelmoraApp* app = PelmoraApp::Instance()) {
        app->GetShareInfo(text, shareText, appName);
    } else {
        qCWarning(lcFiles) << "sharing a screenshot without the app controller";
    }
    const QString path = Files::DataFolder() + Files::DirectorySeparator() + ScreenshotName;
    StartRoutine(TakeScreenshotAndShare(path, shareText, appName));
}

void PelmoraShare::ShareFile(const QString& text, const QString& filePath) {
    InternalShareFile(filePath, text, QString(), false);
}

void PelmoraShare::ShareFiles(const QString& text, const QStringList& filePaths) {
    if (filePaths.isEmpty()) {
        qCWarning(lcFiles) << "nothing to share";
        return;
    }
    ShareRequest(filePaths, text);
}

Routine PelmoraShare::TakeScreenshotAndShare(QString path, QString shareText, QString appName) {
    const double start = RealTime();
    // An old screenshot must never be shared in place of the new one.
    if (Files::Exists(path)) {
        Files::Delete(path);
    }
    // Runs beside this routine, which goes on to the polling loop.
    StartRoutine(CaptureAtEndOfFrame(path));
    while (true) {
        if (Files::Exists(path)) {
            InternalShareFile(path, shareText, appName, false);
            co_return;
        }
        // The timeout changes only the pace of the wait and does not end it: about fifty looks,
        // 0.1 seconds apart, then one each frame.
        if (RealTime() - start < double(SCREENSHOT_TIMEOUT_SECONDS)) {
            co_await WaitRealSeconds(SCREENSHOT_POLL_SECONDS);
        } else {
            co_await NextFrame();
        }
    }
}

Routine PelmoraShare::CaptureAtEndOfFrame(QString path) {
    // The frame must be complete before the screen is captured.
    co_await EndOfFrame();
    // Calling an empty std::function would throw, and SetCaptureFunction accepts one, so it is
    // tested first.
    if (!capture || !capture(path)) {
        qCWarning(lcFiles) << "screen capture failed for" << path;
    }
}

void PelmoraShare::InternalShareFile(const QString& filePath, const QString& shareText,
                                     const QString& appName, bool deleteAtEnd) {
    Q_UNUSED(appName);
    Q_UNUSED(deleteAtEnd);
    ShareRequest({filePath}, shareText);
}

void PelmoraShare::ShareRequest(const QStringList& filePaths, const QString& shareText) {
    // A native share sheet may throw; sharing fails silently then.
    try {
        ShareSheet* sheet = ShareSheet::Instance();
        sheet->NewRequest();
        for (const QString& path : filePaths) {
            sheet->AddFile(path);
        }
        // value(0) gives an empty string for an empty list, where indexing would be out of range.
        sheet->SetSubject(PelmoraTools::GetFileNameFromPath(filePaths.value(0)));
        sheet->SetText(shareText);
        sheet->Share();
    } catch (const std::exception& error) {
        qCWarning(lcFiles) << "share failed:" << error.what();
    } catch (...) {
        qCWarning(lcFiles) << "share failed";
    }
}
