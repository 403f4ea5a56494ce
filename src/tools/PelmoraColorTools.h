#pragma once

#include <QList>
#include <QString>

#include "platform/Color.h"

// The colour text forms that the app stores and exchanges, and small colour helpers.
//
// Short text: "RRGGBB", six hex digits, written in upper case and read in either case; the
// colour read has alpha 1. Long text: "RRGGBBAA". A text too short to read is no error (it
// gives transparent black / four zero bytes); a pair that is not hex is reported through
// `ok` so that the caller can fall back to a default colour.
class PelmoraColorTools {
public:
    PelmoraColorTools() = delete;

    static Color StringToColor(const QString& text, bool* ok = nullptr);
    // Channels are truncated, not rounded (0.5 gives "7F"); alpha is not written.
    static QString ColorToString(const Color& colour);

    static Color32 StringToColor32(const QString& text, bool* ok = nullptr);
    static QString Color32ToString(const Color32& colour);

    // Truncating conversion of r, g, b; the alpha byte is the one given.
    static Color32 ColorToColor32(const Color& colour, std::uint8_t alpha);
    // The standard rounding conversion (clamped, ties to even, alpha included), which the
    // key-value codec uses for its long colour texts.
    static Color32 ColorToColor32Rounded(const Color& colour);
    // Alpha comes out as 1.
    static Color Color32ToColor(const Color32& colour);
    static bool Color32Is0000(const Color32& colour);

    // The upper-cased text against the colour's short (float form) or long (byte form) text.
    static bool IsSameColor(const Color& colour, const QString& text);
    static bool IsSameColor(const Color32& colour, const QString& text);

    // Black or white, whichever reads better over the background given as a short text.
    // Answers are cached per text (case-sensitive) for the whole run.
    static Color GetContrastColor(const QString& backgroundText);
    // Number of backgrounds in the contrast cache.
    static qsizetype ContrastCacheSize();
    // The contrast ratio of two opaque colours by their relative luminance: 1 (the same) to
    // 21 (black and white). 4.5 is what body text needs, 3 large text.
    static float ContrastRatio(const Color& a, const Color& b);

    // The first index whose colour is within 0.00001 of `colour`, or -1.
    static int GetColorIndex(const Color& colour, const QList<Color>& colours);

    static Color GetColor(int r, int g, int b);

private:
    static Color GetSuitableContrastedColor(const QString& backgroundText);
};
