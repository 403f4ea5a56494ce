#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// A colour as four single-precision channels, nominally 0..1.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f)
        : r(red), g(green), b(blue), a(alpha) {}

    friend constexpr bool operator==(const Color&, const Color&) = default;

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
};

// A colour as four bytes; packed into one word with r lowest and a highest.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
        : r(red), g(green), b(blue), a(alpha) {}

    constexpr std::uint32_t Packed() const {
        return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16) |
               (std::uint32_t(a) << 24);
    }

    friend constexpr bool operator==(const Color32&, const Color32&) = default;
};

// The standard float-to-byte conversion: each channel (alpha included) clamped to 0..1,
// multiplied by 255 in single precision and rounded to the nearest byte, ties to even.
inline std::uint8_t RoundToByte(float channel) {
    const float clamped = std::clamp(channel, 0.0f, 1.0f);  // NaN stays NaN
    const float scaled = std::nearbyint(clamped * 255.0f);
    return scaled >= 0.0f ? static_cast<std::uint8_t>(scaled) : std::uint8_t(0);
}

inline Color32 RoundToColor32(const Color& c) {
    return {RoundToByte(c.r), RoundToByte(c.g), RoundToByte(c.b), RoundToByte(c.a)};
}

// Bytes back to floats, alpha included.
inline Color ToColor(const Color32& c) {
    return {float(c.r) / 255.0f, float(c.g) / 255.0f, float(c.b) / 255.0f, float(c.a) / 255.0f};
}
