/*
 * Passes bytes straight on to a QSaveFile, with `ok` as the one state that opening, Write() and
 * Commit() share: once it is false, nothing more is written or committed.
 */
#include "platform/FileWriter.h"

#include <QSaveFile>

#include "platform/Log.h"

FileWriter::FileWriter(const QString& path) : path(path), file(std::make_unique<QSaveFile>(path)) {
    ok = !path.isEmpty() && file->open(QIODevice::WriteOnly);
    if (!ok) {
        qCWarning(lcFiles) << "cannot write" << path << file->errorString();
    }
}

FileWriter::~FileWriter() {
    if (file->isOpen()) {
        file->cancelWriting();
    }
}

bool FileWriter::Write(QByteArrayView bytes) {
    if (!ok) {
        return false;
    }
    if (file->write(bytes.data(), bytes.size()) != bytes.size()) {
        qCWarning(lcFiles) << "cannot write" << path << file->errorString();
        // Marks the save as failed, so the temporary file with its missing piece can never replace
        // the real one.
        file->cancelWriting();
        ok = false;
        return false;
    }
    written += bytes.size();
    return true;
}

bool FileWriter::Commit() {
    if (!ok) {
        return false;
    }
    ok = file->commit();
    if (!ok) {
        qCWarning(lcFiles) << "cannot write" << path << file->errorString();
    }
    return ok;
}
