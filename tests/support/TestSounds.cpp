/*
 * Makes sine tones and hole files for tests that need a sound file. One path builds the wav bytes
 * by hand in memory; the other has libsndfile encode the same 440 Hz tone to disk as wav, Ogg
 * Vorbis or MP3. Both get their sample count from seconds times rate, cut to a whole number.
 */
#include "TestSounds.h"

#include <sndfile.h>

#include <QFile>
#include <cmath>
#include <cstdint>
#include <vector>

QByteArray ToneWav(double seconds, int rate) {
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    QByteArray data;
    auto put16 = [&data](std::uint16_t v) {
        data.append(char(v & 0xff));
        data.append(char(v >> 8));
    };
    auto put32 = [&data](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            data.append(char((v >> (8 * i)) & 0xff));
        }
    };
    data.append("RIFF");
    // The RIFF size counts what follows this field: 36 header bytes plus two per sample. With the
    // defaults, 0.5 s at 22050 Hz gives 11025 samples, so 22050 data bytes and 22086 here.
    put32(36 + frames * 2);
    data.append("WAVEfmt ");
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(std::uint32_t(rate));
    put32(std::uint32_t(rate) * 2);
    put16(2);
    put16(16);
    data.append("data");
    put32(frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i) {
        put16(static_cast<std::uint16_t>(
            static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * 440.0 * i / rate))));
    }
    return data;
}

namespace TestSounds {

bool WriteTone(const QString& path, Kind kind, double seconds, int rate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    switch (kind) {
        case Kind::Wav:
            info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
            break;
        case Kind::Ogg:
            info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
            break;
        case Kind::Mp3:
            info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
            break;
    }
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file) {
        return false;
    }
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * 440.0 * i / rate));
    }
    const auto frames = static_cast<sf_count_t>(samples.size());
    const bool ok = sf_writef_short(file, samples.data(), frames) == frames;
    // Closing comes first in the condition so that the file is closed after a short write too.
    return sf_close(file) == 0 && ok;
}

bool WriteSparse(const QString& path, qint64 bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(bytes);
}

}  // namespace TestSounds
