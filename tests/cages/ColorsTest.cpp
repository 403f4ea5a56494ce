/*
 * Checks the palettes behind Colors: their sizes, first and last colours as hex text and full
 * opacity, a sample from inside two of them, and that repeated calls give the same list object.
 */
#include <gtest/gtest.h>

#include "cages/Colors.h"
#include "tools/PelmoraColorTools.h"

TEST(ColorsTest, PalettesHoldTheListedColoursInOrder) {
    struct Case {
        const QList<Color>& palette;
        qsizetype size;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {Colors::GetCageColors(), 19, "FFFFFF", "003F52"},
        {Colors::GetAppBackgroundColors(), 12, "009688", "212121"},
        {Colors::GetBallColors(), 105, "FF0000", "FEFEFE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        // The size must match before first() and last() are called, since both need a list that is
        // not empty; a mismatch ends the whole test.
        ASSERT_EQ(c.palette.size(), c.size);
        EXPECT_EQ(PelmoraColorTools::ColorToString(c.palette.first()), QLatin1String(c.first));
        EXPECT_EQ(PelmoraColorTools::ColorToString(c.palette.last()), QLatin1String(c.last));
        for (const Color& colour : c.palette) {
            EXPECT_EQ(colour.a, 1.0f);
        }
    }
    EXPECT_EQ(PelmoraColorTools::ColorToString(Colors::GetAppBackgroundColors().at(9)),
              QStringLiteral("0090BA"));
    EXPECT_EQ(PelmoraColorTools::ColorToString(Colors::GetBallColors().at(63)),
              QStringLiteral("2962FF"));
}

TEST(ColorsTest, EachPaletteIsOneListForTheWholeRun) {
    EXPECT_EQ(&Colors::GetCageColors(), &Colors::GetCageColors());
    EXPECT_EQ(&Colors::GetBallColors(), &Colors::GetBallColors());
    // The text palette is the ball palette itself and not an equal copy.
    EXPECT_EQ(&Colors::GetBallTextColors(), &Colors::GetBallColors());
}
