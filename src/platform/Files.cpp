/*
 * Reads, writes, copies, moves and lists files by path, and settles where the app's private folder
 * is. One static string holds that folder for the whole process: SetDataFolder() fills or empties
 * it, and DataFolder() works it out when it finds it empty, then keeps the result. The text
 * functions convert to and from UTF-8 around the byte functions, so they succeed and fail in the
 * same cases.
 */
#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "platform/Log.h"

namespace {
QString& DataFolderSetting() {
    static QString folder;
    return folder;
}

// Stored picture and sound paths are named from the folder and must be full paths, and two
// spellings of one folder must name one app: absolute, with its links resolved.
QString CanonicalFolder(const QString& folder) {
    // The folder has to exist before its links can be resolved: canonicalFilePath() gives an empty
    // string for a missing path.
    QDir().mkpath(folder);
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    // Reached with an empty result when the folder could not be made; the path is then still
    // absolute, but its links stay unresolved.
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}
}  // namespace

QString Files::DataFolder() {
    QString& folder = DataFolderSetting();
    if (folder.isEmpty()) {
        // The environment is read only while the setting is empty, so changing the variable later
        // has no effect until SetDataFolder() is given an empty name.
        const QString fromEnv = qEnvironmentVariable("DRUMVOLTA_DATA_DIR");
        folder = CanonicalFolder(
            fromEnv.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                              : fromEnv);
    }
    return folder;
}

void Files::SetDataFolder(const QString& folder) {
    DataFolderSetting() = folder.isEmpty() ? QString() : CanonicalFolder(folder);
}

QString Files::ChosenDataFolder() {
    return DataFolderSetting();
}

QString Files::InDataFolder(const QString& name) {
    return DataFolder() + DirectorySeparator() + name;
}

bool Files::Exists(const QString& path) {
    return !path.isEmpty() && QFileInfo::exists(path);
}

QByteArray Files::ReadBytes(const QString& path, bool* ok) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        if (ok) {
            *ok = false;
        }
        return {};
    }
    QByteArray bytes = file.readAll();
    // Empty bytes alone do not tell an empty file from a failed read; the error state does. After
    // an error partway, the bytes read so far are still returned, with `ok` false.
    if (ok) {
        *ok = file.error() == QFileDevice::NoError;
    }
    return bytes;
}

QString Files::ReadText(const QString& path, bool* ok) {
    return QString::fromUtf8(ReadBytes(path, ok));
}

bool Files::WriteBytes(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty()) {
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcFiles) << "cannot write" << path << file.errorString();
        return false;
    }
    // A short write returns before commit(), and the QSaveFile then drops its temporary file as it
    // is destroyed, so an older file of this name stays as it was.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcFiles) << "cannot write" << path << file.errorString();
        return false;
    }
    return true;
}

bool Files::WriteText(const QString& path, const QString& text) {
    return WriteBytes(path, text.toUtf8());
}

bool Files::Copy(const QString& from, const QString& to) {
    return Copy(from, to, nullptr);
}

bool Files::Copy(const QString& from, const QString& to, QString* error) {
    const auto fail = [error](const QString& message) {
        if (error) {
            *error = message;
        }
        return false;
    };
    if (from.isEmpty() || to.isEmpty()) {
        return fail(QStringLiteral("No file name"));
    }
    if (QFileInfo::exists(to)) {
        // Checked ahead of the copy so that the message can name the file in the way.
        return fail(QStringLiteral("A file of that name exists: ") + QFileInfo(to).fileName());
    }
    QFile source(from);
    // Qt copies through a temporary file beside the destination, so a failed copy leaves
    // nothing under the new name.
    if (!source.copy(to)) {
        return fail(source.errorString());
    }
    return true;
}

bool Files::Delete(const QString& path) {
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        return true;
    }
    return QFile::remove(path);
}

qint64 Files::Size(const QString& path) {
    QFileInfo info(path);
    // -1 keeps a missing file apart from an empty one, whose size is 0.
    return info.exists() ? info.size() : -1;
}

bool Files::Move(const QString& from, const QString& to) {
    if (from.isEmpty() || to.isEmpty() || QFileInfo::exists(to)) {
        return false;
    }
    if (!QFile::rename(from, to)) {
        qCWarning(lcFiles) << "cannot move" << from << "to" << to;
        return false;
    }
    return true;
}

bool Files::MakeFolder(const QString& path) {
    return !path.isEmpty() && QDir().mkpath(path);
}

QStringList Files::FilesIn(const QString& folder) {
    QStringList paths;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) {
        return paths;
    }
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        // Joins the name to the folder as it was given, so "/a/b" and "x.png" make "/a/b/x.png",
        // while a relative folder gives relative paths.
        paths.append(dir.filePath(name));
    }
    return paths;
}
