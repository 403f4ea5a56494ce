#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "files/FileOpenHelperFileData.h"

// Asks the platform's file picker for a file and hands it to whoever asked; receives the
// files opened with the app; reads the orientation recorded in a photo.
class FileOpenHelper : public QObject {
    Q_OBJECT
public:
    enum class eFileType { Any = 0, Image = 1, Sound = 2 };
    using FileCallback = std::function<void(const FileOpenHelperFileData&)>;
    using UrlCallback = std::function<void(const QString&)>;

    // The first helper becomes Instance; a later one destroys itself.
    explicit FileOpenHelper(QObject* parent = nullptr);
    ~FileOpenHelper() override;
    static FileOpenHelper* Instance();

    static QString MimeType(eFileType type);

    // Every pick replaces the receiver of the previous one. A picker that cannot open says
    // "File could not be read." in a toast and never calls back.
    void LaunchPickFile(eFileType type, FileCallback callback);
    Q_INVOKABLE void FileSelectedFromPlugin(const QString& text);

    void SetOpenUrlCallback(UrlCallback callback) { openUrlCallback = std::move(callback); }
    void OnOpenWithUrl(const QString& url);

    void DeleteCacheFile();
    // The photo's EXIF orientation; normal (1) for an empty or missing path or on failure.
    static int GetExifOrientation(const QString& filePath);

private:
    UrlCallback openUrlCallback;
    FileCallback onFileSelectedUserCallback;
    bool duplicate = false;
};
