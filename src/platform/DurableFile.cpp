/*
 * Writes the bytes to a ".part" file, then flushes, closes and renames it over the target, in that
 * order. The target is untouched until the rename, so a failure before it only has to remove the
 * temporary file.
 */
#include "platform/DurableFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Reads errno, so it must run before another system call can change it.
bool Fail(QString* error, const QString& what) {
    if (error) {
        *error = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    }
    return false;
}

}  // namespace

bool DurableFile::Replace(const QString& path, QByteArrayView bytes, QString* error) {
    if (path.isEmpty()) {
        if (error) {
            *error = QStringLiteral("no file name");
        }
        return false;
    }
    const QByteArray target = QFile::encodeName(path);
    // In the target's own folder, so the rename normally stays within one file system, which it
    // needs.
    const QByteArray temporary = target + ".part";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return Fail(error, QStringLiteral("cannot create ") + QFile::decodeName(temporary));
    }
    const auto abandon = [&](const QString& what) {
        // The message is built first, because close and unlink may overwrite errno.
        const bool failed = Fail(error, what);
        ::close(fd);
        ::unlink(temporary.constData());
        return failed;
    };
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return abandon(QStringLiteral("cannot write ") + QFile::decodeName(temporary));
        }
        // A write may take only part of the data; the loop goes on with the rest.
        data += written;
        left -= written;
    }
    // Must come before the rename, or the new name could reach the disk ahead of its contents.
    if (::fsync(fd) != 0) {
        return abandon(QStringLiteral("cannot flush ") + QFile::decodeName(temporary));
    }
    if (::close(fd) != 0) {
        // Does not use abandon, which would close the descriptor a second time.
        const bool failed = Fail(error, QStringLiteral("cannot close ") + QFile::decodeName(temporary));
        ::unlink(temporary.constData());
        return failed;
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const bool failed = Fail(error, QStringLiteral("cannot rename over ") + path);
        ::unlink(temporary.constData());
        return failed;
    }
    // The rename lives in the folder: without this a power cut may bring back the old file.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}
