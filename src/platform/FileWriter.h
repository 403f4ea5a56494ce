#pragma once

#include <QByteArrayView>
#include <QString>
#include <memory>

class QSaveFile;

// A file written piece by piece, for files too large to build in memory first. It is written
// under a temporary name beside its place and appears under its own name, whole, only on
// Commit(); a writer that fails, or is destroyed without Commit(), leaves nothing behind.
// Use it on one thread at a time.
class FileWriter {
public:
    explicit FileWriter(const QString& path);
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // False once opening or a write has failed; later writes then do nothing.
    bool IsOk() const { return ok; }
    bool Write(QByteArrayView bytes);
    qint64 BytesWritten() const { return written; }
    // Replaces a file of the same name; false (and nothing left) when it fails.
    bool Commit();

private:
    QString path;
    std::unique_ptr<QSaveFile> file;
    bool ok = false;
    qint64 written = 0;
};
