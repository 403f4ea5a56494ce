/*
 * Covers the picture side of the app's helpers, from naming, saving and deleting pairs of big and
 * small PNG files to resampling a texture, along with the spin speed and the default option
 * colours. A pair is tied together by name alone: the small file's path is derived from the big
 * one's, so saving, looking for an unused name and deleting must agree on that rule. Failure tests
 * compare folder listings from before and after to show that nothing is left behind. Texture
 * checks count y from the bottom.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>

#include "TempDataDir.h"
#include "cages/Colors.h"
#include "platform/Files.h"
#include "platform/FrameLoop.h"
#include "tools/Tools.h"

namespace {

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kWhite{255, 255, 255, 255};

Texture Filled(int width, int height, Color32 colour) {
    Texture texture(width, height);
    // Widening before the multiplication keeps the pixel count from overflowing int.
    texture.SetPixels32(std::vector<Color32>(std::size_t(width) * height, colour));
    return texture;
}

}  // namespace

TEST(ToolsTest, SpinSpeedTexts) {
    EXPECT_EQ(Tools::SpinSpeedToString(Tools::SpinSpeed::Fast), QStringLiteral("fast"));
    EXPECT_EQ(Tools::SpinSpeedToString(Tools::SpinSpeed::Normal), QStringLiteral("normal"));
    // A value outside the enum falls back to normal. In the other direction just the exact text
    // "fast" gives fast, so different case or a trailing space also means normal.
    EXPECT_EQ(Tools::SpinSpeedToString(static_cast<Tools::SpinSpeed>(7)), QStringLiteral("normal"));
    EXPECT_EQ(Tools::StringToSpinSpeed(QStringLiteral("fast")), Tools::SpinSpeed::Fast);
    for (const char* text : {"normal", "Fast", "fast ", "", "1"}) {
        EXPECT_EQ(Tools::StringToSpinSpeed(QString::fromLatin1(text)), Tools::SpinSpeed::Normal)
            << text;
    }
}

TEST(ToolsTest, SpeedSetsTheFrameLoopTimeScale) {
    {
        // The constructor makes this loop the current instance and leaving the block clears it
        // again, which sets up the case without a loop below.
        FrameLoop loop;
        ASSERT_EQ(FrameLoop::Instance(), &loop);
        Tools::SetFastSpeed();
        EXPECT_EQ(loop.TimeScale(), 2.0f);
        Tools::SetNormalSpeed();
        EXPECT_EQ(loop.TimeScale(), 1.0f);
    }
    ASSERT_EQ(FrameLoop::Instance(), nullptr);
    Tools::SetFastSpeed();  // no loop: nothing to do, and no crash
}

TEST(ToolsTest, DefaultOptionColoursCycleThroughTheBallPalette) {
    const QList<Color>& palette = Colors::GetBallColors();
    const int size = int(palette.size());
    EXPECT_EQ(Tools::GetDefaultOptionColour(0), palette.first());
    EXPECT_EQ(Tools::GetDefaultOptionColour(1), palette.at(1));
    EXPECT_EQ(Tools::GetDefaultOptionColour(size - 1), palette.last());
    // The index wraps round at the palette's size, so size gives entry 0 and size + 1 gives entry
    // 1. Negative indices don't wrap; they give the first colour.
    EXPECT_EQ(Tools::GetDefaultOptionColour(size), palette.first());
    EXPECT_EQ(Tools::GetDefaultOptionColour(size + 1), palette.at(1));
    EXPECT_EQ(Tools::GetDefaultOptionColour(-5), palette.first());
}

TEST(ToolsTest, PictureFileNames) {
    TempDataDir data;
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    const QString folder = Files::DataFolder() + QLatin1Char('/');

    const Tools::ImageFilePaths first = Tools::GetImageFilePathUsingDate(0, when);
    const Tools::ImageFilePaths second = Tools::GetImageFilePathUsingDate(1, when);
    // A negative index leaves the number out of the name altogether.
    const Tools::ImageFilePaths single = Tools::GetImageFilePathUsingDate(-1, when);
    EXPECT_EQ(first.big, folder + QStringLiteral("image-2024-03-05-14-07-09-0.png"));
    EXPECT_EQ(first.small, folder + QStringLiteral("image-2024-03-05-14-07-09-0_small.png"));
    EXPECT_EQ(second.big, folder + QStringLiteral("image-2024-03-05-14-07-09-1.png"));
    EXPECT_EQ(single.big, folder + QStringLiteral("image-2024-03-05-14-07-09.png"));
    EXPECT_EQ(single.small, folder + QStringLiteral("image-2024-03-05-14-07-09_small.png"));

    const Tools::ImageFilePaths now = Tools::GetImageFilePathUsingDate(-1);
    // The current time can't be predicted, so the shape is checked: a four-digit year, then five
    // two-digit parts for month, day, hour, minute and second.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/image-\\d{4}(-\\d\\d){5}\\.png$"))
                    .match(now.big)
                    .hasMatch())
        << now.big.toStdString();
    EXPECT_TRUE(now.big.startsWith(folder));

    // The dot in the folder name must not be taken for the start of the extension.
    EXPECT_EQ(Tools::GetSmallImageFileNameFromBigImageFilename(QStringLiteral("/a.b/pic.png")),
              QStringLiteral("/a.b/pic_small.png"));
}

TEST(ToolsTest, ANewPicturePairTakesTheFirstNameNoFileHolds) {
    TempDataDir data;
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    // Names are tried in the order no number, 0, 1 and so on. Asking for one creates no file, so
    // the same name comes back until something is written there.
    EXPECT_EQ(Tools::GetUnusedImageFilePaths(when).big, Tools::GetImageFilePathUsingDate(-1, when).big);
    ASSERT_TRUE(Files::WriteBytes(Tools::GetImageFilePathUsingDate(-1, when).big, "taken"));
    EXPECT_EQ(Tools::GetUnusedImageFilePaths(when).big, Tools::GetImageFilePathUsingDate(0, when).big);
    // A lone small file holds its name too.
    ASSERT_TRUE(Files::WriteBytes(Tools::GetImageFilePathUsingDate(0, when).small, "taken"));
    const Tools::ImageFilePaths next = Tools::GetUnusedImageFilePaths(when);
    EXPECT_EQ(next.big, Tools::GetImageFilePathUsingDate(1, when).big);
    EXPECT_EQ(next.small, Tools::GetImageFilePathUsingDate(1, when).small);
}

TEST(ToolsTest, SavedPicturePairsNeverShareFilesAndFailuresLeaveNone) {
    TempDataDir data;
    const QString first = Tools::SavePicturePair(Filled(8, 8, kRed), Filled(2, 2, kRed));
    // Both saves will usually fall within the same second, so the time alone can't keep their
    // names apart.
    const QString second = Tools::SavePicturePair(Filled(8, 8, kBlue), Filled(2, 2, kBlue));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    // Read after the second save, this shows that the first pair was not overwritten.
    EXPECT_EQ(Texture::LoadImageFile(first).GetPixel32(4, 4), kRed);
    EXPECT_EQ(Texture::LoadImageFile(Tools::GetSmallImageFileNameFromBigImageFilename(first))
                  .GetPixel32(1, 1),
              kRed);
    EXPECT_EQ(Texture::LoadImageFile(second).GetPixel32(4, 4), kBlue);

    // The big picture written and the small one refused: the big one goes again.
    const QStringList before = QDir(data.Path()).entryList(QDir::Files);
    EXPECT_EQ(Tools::SavePicturePair(Filled(8, 8, kGreen), Texture()), QString());
    EXPECT_EQ(QDir(data.Path()).entryList(QDir::Files), before);

    // A data folder that cannot hold files (a file stands where its parent should be).
    ASSERT_TRUE(Files::WriteBytes(data.File(QStringLiteral("blocker")), "x"));
    // A folder can't be created below a regular file, so both writes must fail here whatever the
    // user's permissions.
    Files::SetDataFolder(data.File(QStringLiteral("blocker/pictures")));
    EXPECT_EQ(Tools::SavePicturePair(Filled(8, 8, kGreen), Filled(2, 2, kGreen)), QString());
    QStringList after = QDir(data.Path()).entryList(QDir::Files);
    // The blocker was added by the test itself after the first listing, so it is taken out before
    // comparing.
    after.removeOne(QStringLiteral("blocker"));
    EXPECT_EQ(after, before);
}

TEST(ToolsTest, DeleteImageFileRemovesBothFiles) {
    TempDataDir data;
    const Tools::ImageFilePaths both = Tools::GetImageFilePathUsingDate(3);
    ASSERT_TRUE(Files::WriteBytes(both.big, "big"));
    ASSERT_TRUE(Files::WriteBytes(both.small, "small"));
    const Tools::ImageFilePaths onlyBig = Tools::GetImageFilePathUsingDate(4);
    ASSERT_TRUE(Files::WriteBytes(onlyBig.big, "big"));

    Tools::DeleteImageFile(both.big);
    // A missing small file doesn't keep the big one from being deleted. Paths without files and an
    // empty path are accepted too.
    Tools::DeleteImageFile(onlyBig.big);
    Tools::DeleteImageFile(Tools::GetImageFilePathUsingDate(5).big);  // neither exists
    Tools::DeleteImageFile(QString());
    EXPECT_FALSE(Files::Exists(both.big));
    EXPECT_FALSE(Files::Exists(both.small));
    EXPECT_FALSE(Files::Exists(onlyBig.big));
}

TEST(ToolsTest, SaveTextureAsPng) {
    TempDataDir data;
    const QString path = data.File(QStringLiteral("picture.png"));
    ASSERT_TRUE(Files::WriteBytes(path, "old"));
    Texture picture(3, 2);
    picture.SetPixel32(0, 0, kRed);
    // The low alpha would expose a detour through premultiplied colour: 10 * 40 / 255 rounds to 2,
    // which converts back to about 13, not 10.
    picture.SetPixel32(2, 1, {10, 20, 30, 40});
    EXPECT_TRUE(Tools::SaveTextureAsPng(picture, path));
    EXPECT_EQ(Texture::LoadImageFile(path).GetPixels32(), picture.GetPixels32());

    EXPECT_FALSE(Tools::SaveTextureAsPng(Texture(), data.File(QStringLiteral("none.png"))));
    EXPECT_FALSE(Files::Exists(data.File(QStringLiteral("none.png"))));
    EXPECT_FALSE(Tools::SaveTextureAsPng(picture, data.File(QStringLiteral("no/dir/x.png"))));
}

TEST(ToolsTest, CreateTextureOverTheWholeSourceResamples) {
    Texture source(2, 2);
    source.SetPixel32(0, 0, kRed);    // bottom left
    source.SetPixel32(1, 0, kGreen);  // bottom right
    source.SetPixel32(0, 1, kBlue);   // top left
    source.SetPixel32(1, 1, kWhite);  // top right

    // The last four arguments are the source range, u from 0 to 1 and v from 0 to 1. At equal size
    // each sample falls right on a source pixel, so nothing is blended.
    const Texture same = Tools::CreateTexture(2, 2, source, Color::Black(), 0, 1, 0, 1);
    ASSERT_FALSE(same.IsNull());
    EXPECT_EQ(same.GetPixels32(), source.GetPixels32());

    const Texture bigger = Tools::CreateTexture(3, 3, source, Color::Black(), 0, 1, 0, 1);
    // The outermost samples sit on the source's corner pixels, so the corners keep their exact
    // colours when enlarged.
    EXPECT_EQ(bigger.GetPixel32(0, 0), kRed);
    EXPECT_EQ(bigger.GetPixel32(2, 0), kGreen);
    EXPECT_EQ(bigger.GetPixel32(0, 2), kBlue);
    EXPECT_EQ(bigger.GetPixel32(2, 2), kWhite);
    // The centre is the mean of the four corners: (510, 510, 510, 1020) / 4, rounded.
    EXPECT_EQ(bigger.GetPixel32(1, 1), Color32(128, 128, 128, 255));
    // Halfway between red and green on the bottom row, 255 / 2 = 127.5 rounds up to 128.
    EXPECT_EQ(bigger.GetPixel32(1, 0), Color32(128, 128, 0, 255));

    EXPECT_TRUE(Tools::CreateTexture(2, 2, Texture(), Color::Black(), 0, 1, 0, 1).IsNull());
    // A width of one gives a null texture, even though the height is usable.
    EXPECT_TRUE(Tools::CreateTexture(1, 5, source, Color::Black(), 0, 1, 0, 1).IsNull());
}

TEST(ToolsTest, CreateTextureFillsBeyondTheSourceWithBackground) {
    const Texture green = Filled(4, 4, kGreen);
    const Color background(1.0f, 0.0f, 0.0f, 1.0f);

    // u from -0.5 to 1.5 over eight columns: the outer two on each side lie outside.
    const Texture wide = Tools::CreateTexture(8, 3, green, background, -0.5f, 1.5f, 0, 1);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Eight columns span a range of 2 in steps of 2/7. Column 1 lies at -0.21 and column 2
            // at 0.07, while column 5 lies at 0.93 and column 6 at 1.21, so columns 2 to 5 show
            // the source.
            const bool outside = x < 2 || x >= 6;
            EXPECT_EQ(wide.GetPixel32(x, y), outside ? kRed : kGreen) << x << "," << y;
        }
    }

    // v from -1 to 1: the bottom half (y = 0 up) is beyond the source's bottom edge.
    const Texture tall = Tools::CreateTexture(2, 5, green, background, 0, 1, -1.0f, 1.0f);
    for (int y = 0; y < 5; ++y) {
        // Five rows from -1 to 1 are 0.5 apart, so rows 0 and 1 lie at -1 and -0.5. Row 2 lands
        // exactly on 0, and the edge itself counts as inside.
        EXPECT_EQ(tall.GetPixel32(0, y), y < 2 ? kRed : kGreen) << y;
    }
    // In the underlying image the background is at the bottom.
    EXPECT_EQ(tall.Image().pixelColor(0, 4), QColor(255, 0, 0));
    EXPECT_EQ(tall.Image().pixelColor(0, 0), QColor(0, 255, 0));
}
