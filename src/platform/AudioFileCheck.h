#pragma once

#include <QString>

// Whether a file is a sound the app can play, without decoding all of it: the decoder must
// open it and give audio from its start. A file cut inside its headers, or one that only
// carries a sound's extension, fails. Safe on any thread; reads only the file's beginning.
class AudioFileCheck {
public:
    AudioFileCheck() = delete;

    // True when the file decodes as audio; otherwise false with the reason in `error`.
    static bool Decodes(const QString& path, QString* error = nullptr);
};
