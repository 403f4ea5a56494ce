/*
 * Converts colours between float channels, bytes and hex text, and picks black or white for a
 * given background. Reading goes through ReadHexPairs, which fills one integer per pair; writing
 * goes through AppendByte, with float channels first cut to bytes by TruncatedByte. Contrast
 * choices use the relative luminance built from LinearChannel and are kept in one list shared by
 * the whole process. The functions hold no other state, so they can be called in any order.
 */
#include "tools/PelmoraColorTools.h"

#include <QPair>
#include <algorithm>
#include <cmath>

#include "platform/Log.h"

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// Gives -1 for anything but a hex digit, which callers tell apart by testing for >= 0.
int HexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') {
        return u - '0';
    }
    if (u >= 'A' && u <= 'F') {
        return u - 'A' + 10;
    }
    if (u >= 'a' && u <= 'f') {
        return u - 'a' + 10;
    }
    return -1;
}

// The white space that a hex number may carry around it.
bool IsBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || (u >= 0x09 && u <= 0x0D);
}

// Reads two characters as one hex number 0..255. A single digit with a blank before or
// after it reads as that digit, as the texts were always read that way.
bool ReadHexPair(QChar first, QChar second, int* value) {
    const int high = HexValue(first);
    const int low = HexValue(second);
    // "7F" gives 7 * 16 + 15 = 127, while "7 " and " 7" both give 7. Two blanks, or a digit beside
    // any other character, fail.
    if (high >= 0 && low >= 0) {
        *value = high * 16 + low;
        return true;
    }
    if (high >= 0 && IsBlank(second)) {
        *value = high;
        return true;
    }
    if (low >= 0 && IsBlank(first)) {
        *value = low;
        return true;
    }
    return false;
}

// The text must hold at least 2 * count characters; callers check its size first. On failure the
// pairs before the bad one are already written, so the values must not be used.
bool ReadHexPairs(const QString& text, int count, int* values) {
    for (int i = 0; i < count; ++i) {
        if (!ReadHexPair(text.at(2 * i), text.at(2 * i + 1), &values[i])) {
            qCWarning(lcApp) << "not a colour text:" << text;
            return false;
        }
    }
    return true;
}

// Truncates toward zero as the colour texts always have; defined for 0..1, and kept inside
// 0..255 for anything else so that no text ever gets a wrong digit count.
int TruncatedByte(float channel) {
    const float scaled = channel * 255.0f;
    // Written as a negation so that NaN, for which every comparison is false, also ends here
    // instead of reaching the integer cast.
    if (!(scaled > 0.0f)) {
        return 0;
    }
    if (scaled >= 255.0f) {
        return 255;
    }
    return static_cast<int>(scaled);
}

void AppendByte(QString& text, int value) {
    // High digit first: 200 splits into 12 and 8 and is written "C8".
    text.append(QLatin1Char(kDigits[(value >> 4) & 0xF]));
    text.append(QLatin1Char(kDigits[value & 0xF]));
}

// Undoes the sRGB gamma for one channel: a straight line near black, a power curve above it.
// Luminance must be summed from these linear values, not from the stored ones.
float LinearChannel(float c) {
    if (c <= 0.03928f) {
        return c / 12.92f;
    }
    // Power computed in double and narrowed, as the engine's float power does.
    return static_cast<float>(std::pow(double((c + 0.055f) / 1.055f), double(2.4f)));
}

QList<QPair<QString, Color>>& ContrastCache() {
    static QList<QPair<QString, Color>> cacheContrastColors;
    return cacheContrastColors;
}

}  // namespace

Color PelmoraColorTools::StringToColor(const QString& text, bool* ok) {
    if (ok) {
        *ok = true;
    }
    if (text.size() < 6) {
        return Color::Clear();
    }
    int v[3];
    // Only the first six characters are read, so a long text gives its colour here without its
    // alpha.
    if (!ReadHexPairs(text, 3, v)) {
        if (ok) {
            *ok = false;
        }
        return Color::Clear();
    }
    return {float(v[0]) / 255.0f, float(v[1]) / 255.0f, float(v[2]) / 255.0f, 1.0f};
}

QString PelmoraColorTools::ColorToString(const Color& colour) {
    QString text;
    text.reserve(6);
    AppendByte(text, TruncatedByte(colour.r));
    AppendByte(text, TruncatedByte(colour.g));
    AppendByte(text, TruncatedByte(colour.b));
    return text;
}

Color32 PelmoraColorTools::StringToColor32(const QString& text, bool* ok) {
    if (ok) {
        *ok = true;
    }
    if (text.size() < 8) {
        return {};
    }
    // The pairs stand in the order r, g, b, a, the same order in which Color32ToString writes
    // them.
    int v[4];
    if (!ReadHexPairs(text, 4, v)) {
        if (ok) {
            *ok = false;
        }
        return {};
    }
    return {std::uint8_t(v[0]), std::uint8_t(v[1]), std::uint8_t(v[2]), std::uint8_t(v[3])};
}

QString PelmoraColorTools::Color32ToString(const Color32& colour) {
    QString text;
    text.reserve(8);
    AppendByte(text, colour.r);
    AppendByte(text, colour.g);
    AppendByte(text, colour.b);
    AppendByte(text, colour.a);
    return text;
}

Color32 PelmoraColorTools::ColorToColor32(const Color& colour, std::uint8_t alpha) {
    return {std::uint8_t(TruncatedByte(colour.r)), std::uint8_t(TruncatedByte(colour.g)),
            std::uint8_t(TruncatedByte(colour.b)), alpha};
}

// Differs from the truncating form by up to one step per channel: 0.5 scales to 127.5, which
// becomes 128 here and 127 there.
Color32 PelmoraColorTools::ColorToColor32Rounded(const Color& colour) {
    return RoundToColor32(colour);
}

Color PelmoraColorTools::Color32ToColor(const Color32& colour) {
    return {float(colour.r) / 255.0f, float(colour.g) / 255.0f, float(colour.b) / 255.0f, 1.0f};
}

// True for the value that StringToColor32 returns for a short or unreadable text, but also for a
// text of eight zeros, so it cannot tell these apart.
bool PelmoraColorTools::Color32Is0000(const Color32& colour) {
    return colour.r == 0 && colour.g == 0 && colour.b == 0 && colour.a == 0;
}

bool PelmoraColorTools::IsSameColor(const Color& colour, const QString& text) {
    // Compares characters, not colours: a text with blanks or extra characters is unequal even if
    // StringToColor would read the same colour from it.
    return text.toUpper() == ColorToString(colour);
}

bool PelmoraColorTools::IsSameColor(const Color32& colour, const QString& text) {
    return text.toUpper() == Color32ToString(colour);
}

Color PelmoraColorTools::GetContrastColor(const QString& backgroundText) {
    auto& cache = ContrastCache();
    // A linear search, so the cost grows with the number of different texts asked for. Unreadable
    // texts are stored like the others.
    for (const auto& entry : cache) {
        if (entry.first == backgroundText) {
            return entry.second;
        }
    }
    const Color colour = GetSuitableContrastedColor(backgroundText);
    cache.append({backgroundText, colour});
    return colour;
}

qsizetype PelmoraColorTools::ContrastCacheSize() {
    return ContrastCache().size();
}

float PelmoraColorTools::ContrastRatio(const Color& a, const Color& b) {
    const auto luminance = [](const Color& c) {
        return 0.2126f * LinearChannel(c.r) + 0.7152f * LinearChannel(c.g) +
               0.0722f * LinearChannel(c.b);
    };
    const float la = luminance(a);
    const float lb = luminance(b);
    // The larger luminance goes on top, so the order of the arguments does not matter. The 0.05
    // keeps the divisor above zero for black: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color PelmoraColorTools::GetSuitableContrastedColor(const QString& backgroundText) {
    // The read error is not asked for: a short or unreadable text counts as black and therefore
    // gets white.
    const Color c = StringToColor(backgroundText);
    const float luminance =
        0.2126f * LinearChannel(c.r) + 0.7152f * LinearChannel(c.g) + 0.0722f * LinearChannel(c.b);
    // Above the equal-contrast point (0.179) on purpose: mid-tones such as pure red read
    // better with white.
    return luminance < 0.235f ? Color::White() : Color::Black();
}

int PelmoraColorTools::GetColorIndex(const Color& colour, const QList<Color>& colours) {
    for (qsizetype i = 0; i < colours.size(); ++i) {
        const Color& other = colours.at(i);
        const float dr = colour.r - other.r;
        const float dg = colour.g - other.g;
        const float db = colour.b - other.b;
        const float da = colour.a - other.a;
        // Compares the squared distance, which saves a square root; the limit is about 0.00001
        // squared. Alpha counts too. One byte step in a single channel is about 0.0039, or
        // 0.000015 squared, so neighbouring byte colours stay distinct.
        if (dr * dr + dg * dg + db * db + da * da < 9.9999994e-11f) {
            return int(i);
        }
    }
    return -1;
}

// Expects 0..255 but does not clamp: 510 gives a channel of 2.0.
Color PelmoraColorTools::GetColor(int r, int g, int b) {
    return {float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, 1.0f};
}
