#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Files of the app, and its private data folder.
class Files {
public:
    // The private data folder: --data-dir / DRUMVOLTA_DATA_DIR when given, else the
    // platform's app data location. Created on first use; always absolute, links resolved.
    static QString DataFolder();
    static void SetDataFolder(const QString& folder);
    // The folder given to SetDataFolder (empty for none), without looking for or making one:
    // what to give back to SetDataFolder after borrowing the setting.
    static QString ChosenDataFolder();
    // DataFolder() + "/" + name
    static QString InDataFolder(const QString& name);
    static QChar DirectorySeparator() { return QLatin1Char('/'); }

    static bool Exists(const QString& path);
    // The bytes of the file; `ok` is false when it cannot be read.
    static QByteArray ReadBytes(const QString& path, bool* ok = nullptr);
    static QString ReadText(const QString& path, bool* ok = nullptr);  // UTF-8
    // Writes through a temporary file and a rename, so a crash never leaves half a file.
    static bool WriteBytes(const QString& path, const QByteArray& bytes);
    static bool WriteText(const QString& path, const QString& text);  // UTF-8
    // Copies without overwriting: false when the destination exists or the copy fails.
    static bool Copy(const QString& from, const QString& to);
    // The same, with what went wrong in `error` (the platform's words) on failure.
    static bool Copy(const QString& from, const QString& to, QString* error);
    // True when the file is gone afterwards (a missing file is no error).
    static bool Delete(const QString& path);
    static qint64 Size(const QString& path);
    // Renames within one file system, so the file is either here or there; false when the
    // destination exists or the rename fails.
    static bool Move(const QString& from, const QString& to);
    // The folder and its parents; true when the folder is there afterwards.
    static bool MakeFolder(const QString& path);
    // The plain files directly in the folder (full paths), hidden ones included.
    static QStringList FilesIn(const QString& folder);
};
