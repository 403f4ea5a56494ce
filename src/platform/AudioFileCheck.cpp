#include "platform/AudioFileCheck.h"

#include <sndfile.h>

#include <QFile>
#include <QFileInfo>
#include <vector>

namespace {

// A tenth of a second at the usual rates: enough to know the decoder gives samples.
constexpr sf_count_t kProbeFrames = 4096;

bool Fail(QString* error, const QString& message) {
    if (error) {
        *error = message;
    }
    return false;
}

}  // namespace

bool AudioFileCheck::Decodes(const QString& path, QString* error) {
    const QFileInfo info(path);
    // Only regular files: opening a pipe or a device would wait or never end.
    if (!info.isFile()) {
        return Fail(error, info.exists() ? QStringLiteral("not a regular file")
                                         : QStringLiteral("no such file"));
    }
    SF_INFO format{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &format);
    if (!file) {
        return Fail(error, QString::fromUtf8(sf_strerror(nullptr)));
    }
    if (format.channels < 1 || format.samplerate < 1) {
        sf_close(file);
        return Fail(error, QStringLiteral("no channels or no sample rate"));
    }
    std::vector<short> chunk(static_cast<std::size_t>(kProbeFrames * format.channels));
    const sf_count_t read = sf_readf_short(file, chunk.data(), kProbeFrames);
    sf_close(file);
    if (read <= 0) {
        return Fail(error, QStringLiteral("no audio at the start of the file"));
    }
    return true;
}
