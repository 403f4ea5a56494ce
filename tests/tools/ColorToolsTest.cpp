/*
 * Checks the conversions between hex texts, float colours and byte colours, then the contrast
 * choice, contrast ratio and palette lookup built on such colours. Most tests go from text to
 * colour and back or compare with a table of expected results. The contrast choice keeps a cache
 * that outlives a single test, so its size is measured relative to a starting value, with texts
 * that must not have been looked up before.
 */
#include <gtest/gtest.h>

#include "tools/PelmoraColorTools.h"

using CT = PelmoraColorTools;

namespace {

// Pads to two digits and upper-cases to match the written form, so 10 becomes "0A"; without the
// padding the channels behind it would shift.
QString Hex2(int v) {
    return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

TEST(ColorToolsTest, EveryChannelValueSurvivesTextRoundTrip) {
    // Truncation on writing must give back exactly the byte that was read, for all 256
    // values in every position.
    for (int v = 0; v < 256; ++v) {
        // The complement never equals v, because 255 is odd, so a channel read from the
        // neighbouring position shows up as a mismatch.
        const QString other = Hex2(255 - v);
        for (const QString& text :
             {Hex2(v) + other + Hex2(v ^ 0x5A), other + Hex2(v) + other, other + other + Hex2(v)}) {
            bool ok = false;
            const Color colour = CT::StringToColor(text, &ok);
            ASSERT_TRUE(ok) << text.toStdString();
            ASSERT_EQ(colour.a, 1.0f);
            // If v / 255 times 255 landed just below v, truncation would print v - 1 and this
            // comparison would fail.
            ASSERT_EQ(CT::ColorToString(colour), text);
            ASSERT_EQ(CT::StringToColor(text.toLower()), colour);
        }
        // The third and fourth pairs are blue and alpha; v / 2 keeps blue different from alpha
        // except at v = 0.
        const QString longText = Hex2(v) + Hex2(255 - v) + Hex2(v / 2) + Hex2(v);
        const Color32 bytes = CT::StringToColor32(longText);
        ASSERT_EQ(bytes, Color32(std::uint8_t(v), std::uint8_t(255 - v), std::uint8_t(v / 2),
                                 std::uint8_t(v)));
        ASSERT_EQ(CT::Color32ToString(bytes), longText);
    }
    EXPECT_EQ(CT::ColorToString(CT::StringToColor(QStringLiteral("ff7e52"))),
              QStringLiteral("FF7E52"));
}

TEST(ColorToolsTest, ShortAndLongTextsOfOtherLengths) {
    // The float form reads six digits and ignores the rest, leaving alpha at 1, while the byte
    // form takes alpha from the fourth pair and ignores what follows the eighth digit.
    EXPECT_EQ(CT::StringToColor(QStringLiteral("FFFFFF33")), Color::White());
    EXPECT_EQ(CT::StringToColor32(QStringLiteral("FFFFFF33")), Color32(255, 255, 255, 0x33));
    EXPECT_EQ(CT::StringToColor32(QStringLiteral("FFFFFF33EE")), Color32(255, 255, 255, 0x33));

    // Starts as false so that the first check proves the parser wrote to it.
    bool ok = false;
    EXPECT_EQ(CT::StringToColor(QStringLiteral("FFFFF"), &ok), Color(0, 0, 0, 0));
    EXPECT_TRUE(ok);  // too short is no error
    EXPECT_EQ(CT::StringToColor(QString(), &ok), Color(0, 0, 0, 0));
    EXPECT_TRUE(ok);
    EXPECT_EQ(CT::StringToColor32(QStringLiteral("FFFFFF3"), &ok), Color32(0, 0, 0, 0));
    EXPECT_TRUE(ok);
}

TEST(ColorToolsTest, HexPairsWithBlanksAndBadDigits) {
    struct Case {
        const char* text;
        bool ok;
        int red;
    };
    // A pair may hold one blank beside one digit, so " F" and "F " both give 15, but two blanks
    // hold no digit and fail. The é in the last row is two UTF-8 bytes yet one QString character,
    // which makes the text six characters long and puts the bad digit in the green pair. Its
    // literal is split because a hex escape would otherwise swallow the following zeros.
    const Case cases[] = {
        {" F0000", true, 15},
        {"F 0000", true, 15},
        {"\tA0000", true, 10},
        {"0F0000", true, 15},
        {"  0000", false, 0},
        {"#FF0000", false, 0},
        {"GG0000", false, 0},
        {"FF00G0", false, 0},
        {"-10000", false, 0},
        {"FF\xc3\xa9"
         "000",
         false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Preset to the opposite of the expected result, so a parser that leaves the flag
        // untouched fails.
        bool ok = !c.ok;
        const Color colour = CT::StringToColor(QString::fromUtf8(c.text), &ok);
        EXPECT_EQ(ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(colour, Color(float(c.red) / 255.0f, 0, 0, 1));
        } else {
            // One bad pair clears the whole colour: "FF00G0" does not keep its valid red.
            EXPECT_EQ(colour, Color::Clear());
        }
    }
    bool ok = true;
    EXPECT_EQ(CT::StringToColor32(QStringLiteral("FFFFFFZ3"), &ok), Color32());
    EXPECT_FALSE(ok);
    EXPECT_EQ(CT::StringToColor32(QStringLiteral("FFFFFF 3"), &ok), Color32(255, 255, 255, 3));
    EXPECT_TRUE(ok);
}

TEST(ColorToolsTest, TruncatingAndRoundingConversions) {
    const Color half(0.5f, 0.5f, 0.5f, 1.0f);
    EXPECT_EQ(CT::ColorToString(half), QStringLiteral("7F7F7F"));
    // 0.5 * 255 = 127.5 is cut to 127, and the second argument replaces the colour's own alpha of
    // 1.
    EXPECT_EQ(CT::ColorToColor32(half, 32), Color32(127, 127, 127, 32));
    // The codec's long form rounds (127.5 goes to the even 128) and keeps alpha.
    EXPECT_EQ(CT::Color32ToString(CT::ColorToColor32Rounded(half)), QStringLiteral("808080FF"));
    // Ties go to the even neighbour, so 1.5 and 2.5 both become 2, while 0.25 * 255 = 63.75 rounds
    // up to 64.
    EXPECT_EQ(CT::ColorToColor32Rounded(Color(1.5f / 255.0f, 2.5f / 255.0f, 0.25f, 0.0f)),
              Color32(2, 2, 64, 0));
    // Channels outside 0..1 are clamped to 0 or 255 instead of wrapping around in a byte.
    EXPECT_EQ(CT::ColorToColor32Rounded(Color(1.2f, -0.1f, 0.999f, 2.0f)),
              Color32(255, 0, 255, 255));
    // Outside 0..1 the texts stay six digits.
    EXPECT_EQ(CT::ColorToString(Color(1.5f, -0.5f, 1.0f, 1.0f)), QStringLiteral("FF00FF"));

    // The alpha byte 7 is dropped and the result is opaque; 51 / 255 gives the 0.2.
    EXPECT_EQ(CT::Color32ToColor(Color32(255, 0, 51, 7)), Color(1.0f, 0.0f, 0.2f, 1.0f));
    EXPECT_TRUE(CT::Color32Is0000(Color32(0, 0, 0, 0)));
    EXPECT_FALSE(CT::Color32Is0000(Color32(0, 0, 0, 1)));
    EXPECT_EQ(CT::GetColor(255, 0, 51), Color(1.0f, 0.0f, 0.2f, 1.0f));
}

TEST(ColorToolsTest, IsSameColorComparesUpperCasedText) {
    // A float colour is compared through its six-digit text and a byte colour through its
    // eight-digit text, so a text of the other length differs even when the colour is opaque red.
    const Color red(1, 0, 0, 1);
    EXPECT_TRUE(CT::IsSameColor(red, QStringLiteral("ff0000")));
    EXPECT_FALSE(CT::IsSameColor(red, QStringLiteral("ff0000ff")));
    EXPECT_FALSE(CT::IsSameColor(red, QStringLiteral("fe0000")));
    EXPECT_TRUE(CT::IsSameColor(Color32(255, 0, 0, 255), QStringLiteral("ff0000ff")));
    EXPECT_FALSE(CT::IsSameColor(Color32(255, 0, 0, 255), QStringLiteral("ff0000")));
}

TEST(ColorToolsTest, ContrastColourUsesTheRaisedThreshold) {
    struct Case {
        const char* background;
        Color expected;
    };
    // For a grey, luminance is just the linearized channel: 0x85 gives about 0.2346 and 0x86 about
    // 0.2384, so these neighbours bracket the threshold.
    const Case cases[] = {
        {"FFFFFF", Color::Black()}, {"ffd600", Color::Black()}, {"000000", Color::White()},
        {"ff0000", Color::White()},  // luminance 0.2126: black under the usual 0.179 rule
        {"2962ff", Color::White()}, {"858585", Color::White()},  // just below 0.235
        {"868686", Color::Black()},                              // just above
        {"0A0A0A", Color::White()},                              // on the linear segment
        {"12", Color::White()},                                  // too short: transparent black
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.background);
        EXPECT_EQ(CT::GetContrastColor(QString::fromLatin1(c.background)), c.expected);
        // The cached answer is the same.
        EXPECT_EQ(CT::GetContrastColor(QString::fromLatin1(c.background)), c.expected);
    }
}

TEST(ColorToolsTest, ContrastCacheGrowsOncePerDistinctText) {
    // Other tests in the same process may already have filled the cache, so only the growth from
    // here is meaningful.
    const qsizetype start = CT::ContrastCacheSize();
    CT::GetContrastColor(QStringLiteral("3a5f0b"));
    CT::GetContrastColor(QStringLiteral("3a5f0b"));
    EXPECT_EQ(CT::ContrastCacheSize(), start + 1);
    // Case-sensitive: the same digits in upper case are another entry, with the same answer.
    EXPECT_EQ(CT::GetContrastColor(QStringLiteral("3A5F0B")),
              CT::GetContrastColor(QStringLiteral("3a5f0b")));
    EXPECT_EQ(CT::ContrastCacheSize(), start + 2);
}

TEST(ColorToolsTest, ContrastRatiosByRelativeLuminance) {
    struct Case {
        const char* a;
        const char* b;
        float ratio;
    } cases[] = {
        {"000000", "FFFFFF", 21.0f}, {"FFFFFF", "000000", 21.0f}, {"777777", "777777", 1.0f},
        {"FFFFFF", "FF0000", 4.0f},  {"000000", "0D47A1", 2.43f}, {"00FF00", "FFFFFF", 1.37f},
    };
    // The ratio is (lighter + 0.05) / (darker + 0.05), whichever colour comes first: white and
    // black give 1.05 / 0.05 = 21, white and red 1.05 / 0.2626, about 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " on " + c.b);
        EXPECT_NEAR(CT::ContrastRatio(CT::StringToColor(QString::fromLatin1(c.a)),
                                      CT::StringToColor(QString::fromLatin1(c.b))),
                    c.ratio, 0.01f);
    }
}

TEST(ColorToolsTest, ColorIndexFindsTheFirstCloseColour) {
    const Color red(1, 0, 0, 1);
    const Color blue(0, 0, 1, 1);
    // Red appears twice so that an answer of 1 shows the search stops at the first match.
    const QList<Color> palette{blue, red, red};
    EXPECT_EQ(CT::GetColorIndex(red, palette), 1);
    EXPECT_EQ(CT::GetColorIndex(Color(1.0f - 5e-6f, 0, 0, 1), palette), 1);  // within 0.00001
    // A difference of 0.00002 exceeds the tolerance, and no match is reported as -1, as it is for
    // an empty palette.
    EXPECT_EQ(CT::GetColorIndex(Color(1.0f - 2e-5f, 0, 0, 1), palette), -1);
    EXPECT_EQ(CT::GetColorIndex(Color(1, 0, 0, 0), palette), -1);  // alpha counts
    EXPECT_EQ(CT::GetColorIndex(red, {}), -1);
}
