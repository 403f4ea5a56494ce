#include "TestSounds.h"

#include <cmath>
#include <cstdint>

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
