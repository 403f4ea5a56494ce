/*
 * Brings files from outside the app to the receiver registered for them. A pick stores its
 * callback and starts the platform picker, whose answer returns as text through the current
 * Instance, is parsed and is handed to that callback. Files opened with the app use a callback of
 * their own and arrive as URLs.
 */
#include "files/FileOpenHelper.h"

#include "core/PelmoraApp.h"
#include "device/PelmoraToast.h"
#include "platform/FilePicker.h"
#include "platform/Log.h"
#include "text/TextProvider.h"

namespace {
FileOpenHelper* helperInstance = nullptr;
}

FileOpenHelper::FileOpenHelper(QObject* parent) : QObject(parent) {
    if (helperInstance) {
        duplicate = true;
        // The object is still being constructed and cannot be deleted on the spot, so its deletion
        // waits for the event loop.
        deleteLater();
        return;
    }
    helperInstance = this;
    // The platform picker reports its results by calling this object by name.
    setObjectName(QStringLiteral("FileOpenHelper"));
}

FileOpenHelper::~FileOpenHelper() {
    // A duplicate that goes away must not clear the pointer to the first helper.
    if (helperInstance == this) {
        helperInstance = nullptr;
    }
}

FileOpenHelper* FileOpenHelper::Instance() {
    return helperInstance;
}

QString FileOpenHelper::MimeType(eFileType type) {
    switch (type) {
        case eFileType::Image:
            return QStringLiteral("image/*");
        case eFileType::Sound:
            return QStringLiteral("audio/*");
        case eFileType::Any:
            break;
    }
    return QStringLiteral("*/*");
}

void FileOpenHelper::LaunchPickFile(eFileType type, FileCallback callback) {
    // Stored before the picker starts, so an answer that arrives during Start already finds its
    // receiver.
    onFileSelectedUserCallback = std::move(callback);
    FilePicker* picker = FilePicker::Instance();
    // Looks the helper up again instead of capturing it, so an answer that outlives the helper is
    // dropped.
    const bool opened = picker && picker->Start(MimeType(type), [](const QString& data) {
        if (FileOpenHelper* helper = FileOpenHelper::Instance()) {
            helper->FileSelectedFromPlugin(data);
        }
    });
    if (!opened) {
        // The user tapped for a file: say that none can come instead of doing nothing.
        qCWarning(lcFiles) << "the file picker cannot be opened";
        if (PelmoraToast* toast = PelmoraToast::Instance()) {
            toast->ShowToast(TextProvider::GetText(QStringLiteral("ImportErrorNoFile")), false);
        }
    }
}

void FileOpenHelper::FileSelectedFromPlugin(const QString& text) {
    if (text.isEmpty()) {
        if (PelmoraToast* toast = PelmoraToast::Instance()) {
            toast->ShowToast(TextProvider::GetText(QStringLiteral("ErrorBadFormat")), false);
        }
        return;
    }
    const FileOpenHelperFileData data = FileOpenHelperFileData::CreateFromString(text);
    if (onFileSelectedUserCallback) {
        // Called through a copy, because the receiver may launch another pick, which replaces the
        // member while it is running.
        FileCallback callback = onFileSelectedUserCallback;
        callback(data);
    }
}

void FileOpenHelper::OnOpenWithUrl(const QString& url) {
    if (!url.isEmpty() && openUrlCallback) {
        openUrlCallback(url);
    }
}

void FileOpenHelper::DeleteCacheFile() {
    FilePicker* picker = FilePicker::Instance();
    QString error;
    if (picker && !picker->DeleteCacheFile(&error)) {
        if (PelmoraApp* app = PelmoraApp::Instance()) {
            app->AddLineToLog(QStringLiteral("exception: ") + error);
        }
    }
}

int FileOpenHelper::GetExifOrientation(const QString& filePath) {
    FilePicker* picker = FilePicker::Instance();
    if (filePath.isEmpty() || !picker) {
        return 1;
    }
    const int orientation = picker->GetExifOrientation(filePath);
    // EXIF defines the orientations 1 to 8; a 0 or a 9 is read as normal.
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}
