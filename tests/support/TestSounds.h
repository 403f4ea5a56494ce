#pragma once

#include <QByteArray>
#include <QString>

// The bytes of a 16-bit mono PCM wav file with a sine tone, as a user's own sound file is.
QByteArray ToneWav(double seconds = 0.5, int rate = 22050);

// Sound files as a user would pick them, written through the platform's own codec library.
namespace TestSounds {

enum class Kind { Wav, Ogg, Mp3 };

// A mono sine tone of `seconds`; false when the file cannot be written.
bool WriteTone(const QString& path, Kind kind, double seconds = 0.5, int rate = 22050);

// A file of `bytes` that takes no room on disk (a hole), for size limits.
bool WriteSparse(const QString& path, qint64 bytes);

}  // namespace TestSounds
