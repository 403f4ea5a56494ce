#pragma once

#include <QByteArrayView>
#include <QString>

// Replaces a file so that a crash or a power cut at any moment leaves either the old file or
// the new one whole: the bytes go to a temporary file beside it, which is flushed to the disk
// and then renamed over the old one, and the folder is flushed so that the rename stays.
class DurableFile {
public:
    // False, with the system's words in `error`, when any step fails; the old file is then
    // untouched and no temporary file is left.
    static bool Replace(const QString& path, QByteArrayView bytes, QString* error = nullptr);
};
