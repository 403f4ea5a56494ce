/*
 * Keeps an RGB colour, its hue, saturation and value, and the hex text in step, whichever of them
 * is changed. Moves on the strip or the square go through ApplyHsv, which computes the colour from
 * the HSV values; SetCurrentColor and valid typed text go the other way, through RgbToHsv. Both
 * paths emit stateChanged each time, but valueChanged only when the colour differs.
 */
#include "editing/ColorPickerController.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "tools/PelmoraColorTools.h"

namespace {

float Clamp01(qreal v) {
    // NaN from a degenerate drag maps to 0 rather than poisoning the colour.
    return std::isnan(v) ? 0.0f : std::clamp(float(v), 0.0f, 1.0f);
}

}  // namespace

ColorPickerController::ColorPickerController(QObject* parent) : QObject(parent) {}

void ColorPickerController::SetCurrentColor(const Color& newColour) {
    float h = hue;
    float s = 0.0f;
    float v = 0.0f;
    RgbToHsv(newColour, h, s, v);
    // Greys and black have no hue of their own: the strip stays where it was.
    if (s > 0.0f && v > 0.0f) {
        hue = h;
    }
    // Black keeps its saturation so that the square's marker does not jump to the left edge.
    if (v > 0.0f) {
        saturation = s;
    }
    value = v;
    SetHex(PelmoraColorTools::ColorToString(newColour), true);
    const bool changed = !(colour == newColour);
    colour = newColour;
    emit stateChanged();
    if (changed) {
        emit valueChanged(colour);
    }
}

QColor ColorPickerController::CurrentQColor() const {
    return QColor::fromRgbF(colour.r, colour.g, colour.b, colour.a);
}

QColor ColorPickerController::HueColor() const {
    const Color c = HsvToRgb(hue, 1.0f, 1.0f);
    return QColor::fromRgbF(c.r, c.g, c.b, 1.0f);
}

void ColorPickerController::SetHue(qreal newHue) {
    ApplyHsv(Clamp01(newHue), saturation, value);
}

void ColorPickerController::SetSaturationValue(qreal newSaturation, qreal newValue) {
    ApplyHsv(hue, Clamp01(newSaturation), Clamp01(newValue));
}

void ColorPickerController::SetHexText(const QString& text) {
    if (!IsHexColorText(text)) {
        SetHex(text, false);
        return;
    }
    Color parsed = PelmoraColorTools::StringToColor(text);
    // Six hex digits carry no alpha, so the current one is kept.
    parsed.a = colour.a;
    SetCurrentColor(parsed);
    // Keep what the user typed (its case) in the field while typing.
    SetHex(text, true);
}

bool ColorPickerController::IsHexColorText(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    return pattern.match(text).hasMatch();
}

Color ColorPickerController::HsvToRgb(float h, float s, float v, float alpha) {
    // The hue circle in six sectors; hue 1 is the same red as hue 0.
    const float scaled = std::fmod(std::clamp(h, 0.0f, 1.0f) * 6.0f, 6.0f);
    // Hue 0.25 scales to 1.5, which is sector 1 with f 0.5; at full saturation and value, p is 0
    // and q is 0.5, so the result is (0.5, 1, 0).
    const int sector = int(std::floor(scaled));
    const float f = scaled - float(sector);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
        case 0:
            return {v, t, p, alpha};
        case 1:
            return {q, v, p, alpha};
        case 2:
            return {p, v, t, alpha};
        case 3:
            return {p, q, v, alpha};
        case 4:
            return {t, p, v, alpha};
        // Sector 5: fmod keeps the scaled hue below 6, so no higher sector comes here.
        default:
            return {v, p, q, alpha};
    }
}

void ColorPickerController::RgbToHsv(const Color& c, float& h, float& s, float& v) {
    const float maxC = std::max({c.r, c.g, c.b});
    const float minC = std::min({c.r, c.g, c.b});
    const float delta = maxC - minC;
    v = maxC;
    s = maxC > 0.0f ? delta / maxC : 0.0f;
    // A grey has no strongest channel, and returning here also avoids dividing by a zero delta
    // below.
    if (delta <= 0.0f) {
        h = 0.0f;
        return;
    }
    float sixths;
    // The strongest channel sets the centre on the circle: red 0, green 2, blue 4. For (0.5, 1, 0)
    // green gives (0 - 0.5) / 1 + 2 = 1.5, so the hue is 0.25, undoing the HsvToRgb example.
    if (maxC == c.r) {
        sixths = (c.g - c.b) / delta;
        // Red with more blue than green falls before 0 and wraps round: (1, 0, 0.5) gives -0.5,
        // then 5.5.
        if (sixths < 0.0f) {
            sixths += 6.0f;
        }
    } else if (maxC == c.g) {
        sixths = (c.b - c.r) / delta + 2.0f;
    } else {
        sixths = (c.r - c.g) / delta + 4.0f;
    }
    h = sixths / 6.0f;
    // A tiny negative value plus 6 can round to exactly 6, so the result is folded back to keep
    // the hue below 1.
    if (h >= 1.0f) {
        h = 0.0f;
    }
}

void ColorPickerController::ApplyHsv(float newHue, float newSaturation, float newValue) {
    hue = newHue;
    saturation = newSaturation;
    value = newValue;
    // The HSV values are stored as given and not derived again from the colour, so the hue
    // survives a drag through grey or black.
    const Color next = HsvToRgb(hue, saturation, value, colour.a);
    SetHex(PelmoraColorTools::ColorToString(next), true);
    const bool changed = !(colour == next);
    colour = next;
    emit stateChanged();
    if (changed) {
        emit valueChanged(colour);
    }
}

void ColorPickerController::SetHex(const QString& text, bool valid) {
    if (hexText != text || hexValid != valid) {
        hexText = text;
        hexValid = valid;
        emit hexTextChanged();
    }
}
