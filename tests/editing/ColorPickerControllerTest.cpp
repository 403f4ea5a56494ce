/*
 * Checks the colour picker's conversions, its clamping and its hex field. The picker is moved in
 * three ways: by setting a colour, by dragging hue or saturation and value, and by typing hex
 * text. The tests follow how each of these updates the others, and a spy on valueChanged shows
 * that the signal comes only when the colour really changes. The hue is state of its own, since
 * greys and black cannot give it back.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "cages/Colors.h"
#include "editing/ColorPickerController.h"
#include "tools/PelmoraColorTools.h"

namespace {

// Compares channel by channel, so a failure names the one that is off. The tolerance is for
// colours that passed through HSV; colours set directly are compared exactly.
void ExpectNear(const Color& actual, const Color& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

TEST(ColorPickerController, HsvConversionsOfKnownColoursAndEveryPaletteColour) {
    struct Case {
        Color rgb;
        // All three run from 0 to 1, the hue as a part of the full circle: green at 120 degrees is
        // 1/3 and orange at 30 degrees is 1/12. Greys and black have no hue and give 0.
        float h, s, v;
    };
    const Case cases[] = {
        {{1, 0, 0, 1}, 0.0f, 1.0f, 1.0f},
        {{0, 1, 0, 1}, 1.0f / 3.0f, 1.0f, 1.0f},
        {{0, 0, 1, 1}, 2.0f / 3.0f, 1.0f, 1.0f},
        {{1, 0, 1, 1}, 5.0f / 6.0f, 1.0f, 1.0f},
        {{0.5f, 0.5f, 0.5f, 1}, 0.0f, 0.0f, 0.5f},
        {{0, 0, 0, 1}, 0.0f, 0.0f, 0.0f},
        {{1, 0.5f, 0, 1}, 1.0f / 12.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        // -1 lies outside the range, so an output left unset is noticed.
        float h = -1, s = -1, v = -1;
        ColorPickerController::RgbToHsv(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-6f);
        EXPECT_NEAR(s, c.s, 1e-6f);
        EXPECT_NEAR(v, c.v, 1e-6f);
        ExpectNear(ColorPickerController::HsvToRgb(c.h, c.s, c.v), c.rgb);
    }
    // Hue 1 closes the circle on red.
    ExpectNear(ColorPickerController::HsvToRgb(1.0f, 1.0f, 1.0f), {1, 0, 0, 1});
    for (const Color& colour : Colors::GetBallColors()) {
        float h, s, v;
        ColorPickerController::RgbToHsv(colour, h, s, v);
        ExpectNear(ColorPickerController::HsvToRgb(h, s, v), colour);
    }
}

TEST(ColorPickerController, ReadsBackExactlyWhatWasSetAndTellsOnlyChanges) {
    ColorPickerController picker;
    QSignalSpy changes(&picker, &ColorPickerController::valueChanged);
    const Color odd(0.1f, 0.7000001f, 0.33333f, 1.0f);  // not a round trip through HSV
    picker.SetCurrentColor(odd);
    EXPECT_EQ(picker.CurrentColor(), odd);
    EXPECT_EQ(changes.count(), 1);
    picker.SetCurrentColor(odd);
    // Setting an equal colour sends no signal, so the count stays at one.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(picker.HexText(), PelmoraColorTools::ColorToString(odd));
    EXPECT_TRUE(picker.HexValid());
}

TEST(ColorPickerController, DragsAreClampedAndKeepTheHueThroughGreyAndBlack) {
    ColorPickerController picker;
    picker.SetCurrentColor({0, 0, 1, 1});
    QSignalSpy changes(&picker, &ColorPickerController::valueChanged);

    picker.SetSaturationValue(-0.5, 2.0);  // off the square's corner
    EXPECT_EQ(picker.CurrentColor(), Color(1, 1, 1, 1));
    // Saturation is clamped to 0 and value to 1, which gives white. Reading the hue back from
    // white would give 0; the picker keeps blue's 2/3.
    EXPECT_FLOAT_EQ(picker.Hue(), 2.0f / 3.0f);

    picker.SetSaturationValue(1.0, 0.0);  // black
    EXPECT_EQ(picker.CurrentColor(), Color(0, 0, 0, 1));
    // Full saturation and value lead from black back to blue only because the hue was kept.
    picker.SetSaturationValue(1.0, 1.0);
    ExpectNear(picker.CurrentColor(), {0, 0, 1, 1});
    EXPECT_EQ(changes.count(), 3);

    // Setting a grey keeps the strip on blue; moving the strip over it changes no colour.
    picker.SetCurrentColor({0.5f, 0.5f, 0.5f, 1});
    EXPECT_FLOAT_EQ(picker.Hue(), 2.0f / 3.0f);
    changes.clear();
    // This is the grey already set, so the move sends no signal. With saturation 0 the hue has no
    // effect on the colour either.
    picker.SetSaturationValue(0.0, 0.5);
    picker.SetHue(0.1);
    EXPECT_FLOAT_EQ(picker.Hue(), 0.1f);
    // A hue past the end is clamped to 1 and not wrapped round: 7.0 would wrap to 0.
    picker.SetHue(7.0);
    EXPECT_FLOAT_EQ(picker.Hue(), 1.0f);
    EXPECT_EQ(changes.count(), 0);
}

TEST(ColorPickerController, HexFieldTakesOnlySixHexDigits) {
    struct Case {
        const char* text;
        bool valid;
    };
    // "12 456", "0x1234" and " FF000" are six characters long, so checking the length alone would
    // let them through.
    const Case cases[] = {
        {"FF7E52", true},  {"ff7e52", true},  {"000000", true},  {"FF000", false},
        {"GG0000", false}, {"#FF000", false}, {" FF000", false}, {"FF00001", false},
        {"", false},       {"12 456", false}, {"0x1234", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ColorPickerController picker;
        const Color start(0.2f, 0.4f, 0.6f, 1.0f);
        picker.SetCurrentColor(start);
        // Attached after the start colour is set, so only the typed text is counted.
        QSignalSpy changes(&picker, &ColorPickerController::valueChanged);
        const QString text = QString::fromLatin1(c.text);
        picker.SetHexText(text);
        EXPECT_EQ(picker.HexValid(), c.valid);
        EXPECT_EQ(picker.HexText(), text);  // the field keeps what was typed
        if (c.valid) {
            EXPECT_EQ(picker.CurrentColor(), PelmoraColorTools::StringToColor(text));
            EXPECT_EQ(changes.count(), 1);
        } else {
            EXPECT_EQ(picker.CurrentColor(), start);
            EXPECT_EQ(changes.count(), 0);
        }
    }
}

TEST(ColorPickerController, AMoveAfterAnInvalidTextMakesTheFieldValidAgain) {
    ColorPickerController picker;
    picker.SetCurrentColor({1, 0, 0, 1});
    picker.SetHexText(QStringLiteral("F"));
    ASSERT_FALSE(picker.HexValid());
    picker.SetSaturationValue(1.0, 0.5);
    EXPECT_TRUE(picker.HexValid());
    // Red at half value gives 0.5 * 255 = 127.5, which the text shows as 7F, or 127: the fraction
    // is dropped.
    EXPECT_EQ(picker.HexText(), QStringLiteral("7F0000"));
}

}  // namespace
