/*
 * Checks a picture class that stores pixels with row zero at the bottom, samples them, writes PNG
 * and loads PNG or JPEG bytes. Loading is a chain: the header gives the format, the size and the
 * memory a progressive JPEG needs, the limits then refuse the picture or shrink it, and after that
 * the pixels are decoded. The tests follow this chain with generated pictures, some of them
 * claiming enormous sizes, and take a null texture as the sign of refusal.
 */
#include <gtest/gtest.h>

#include "TestPictures.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <random>

#include "platform/Files.h"
#include "platform/PictureHeader.h"
#include "platform/Texture.h"

namespace {

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kWhite{255, 255, 255, 255};

// The tolerance absorbs float rounding only: one step of a byte channel is 1/255, about 0.004, so
// a value off by one step fails.
void ExpectColorNear(const Color& actual, const Color& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
    EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

using TestPictures::FlatJpeg;
using TestPictures::PngHeaderClaiming;
using TestPictures::RandomTexture;

QByteArray Bmp(const Texture& texture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    texture.Image().save(&buffer, "BMP");
    return bytes;
}

}  // namespace

TEST(TextureTest, RowZeroIsTheBottomOfTheImage) {
    Texture texture(3, 2);
    texture.SetPixel32(0, 0, kRed);   // bottom left
    texture.SetPixel32(2, 1, kBlue);  // top right
    const QImage& image = texture.Image();
    // Rows are mirrored between the two: texture row y is image row height - 1 - y, so with two
    // rows (0, 0) lies at image (0, 1).
    EXPECT_EQ(image.pixelColor(0, 1), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(2, 0), QColor(0, 0, 255));

    QImage drawn(2, 2, QImage::Format_ARGB32);
    drawn.fill(Qt::white);
    drawn.setPixelColor(0, 0, QColor(0, 255, 0));  // QImage's top left
    const Texture fromImage(drawn);
    EXPECT_EQ(fromImage.GetPixel32(0, 1), kGreen);
    EXPECT_EQ(fromImage.GetPixel32(0, 0), kWhite);

    // Bottom row first, each row left to right.
    const std::vector<Color32> pixels = texture.GetPixels32();
    ASSERT_EQ(pixels.size(), 6u);
    EXPECT_EQ(pixels[0], kRed);
    // A pixel's index is y * width + x; (2, 1) gives 1 * 3 + 2 = 5.
    EXPECT_EQ(pixels[5], kBlue);

    Texture copy(3, 2);
    ASSERT_TRUE(copy.SetPixels32(pixels));
    EXPECT_EQ(copy.Image(), texture.Image());
    EXPECT_FALSE(copy.SetPixels32(std::vector<Color32>(5)));
}

TEST(TextureTest, ReadsClampAndWritesOutsideAreIgnored) {
    Texture texture(2, 2);
    texture.SetPixel32(0, 0, kRed);
    texture.SetPixel32(1, 1, kBlue);
    EXPECT_EQ(texture.GetPixel32(-5, -5), kRed);
    EXPECT_EQ(texture.GetPixel32(9, 9), kBlue);
    const QImage before = texture.Image();
    // x = 2 is one past the last column. If writes were clamped like the reads, these two would
    // colour (1, 0) and (0, 0).
    texture.SetPixel32(2, 0, kGreen);
    texture.SetPixel32(0, -1, kGreen);
    EXPECT_EQ(texture.Image(), before);
}

TEST(TextureTest, FloatPixelsRoundToBytes) {
    Texture texture(1, 1);
    texture.SetPixel(0, 0, Color(0.5f, 1.2f, -0.3f, 0.25f));
    // 0.5 * 255 = 127.5 and 0.25 * 255 = 63.75 round to 128 and 64, where cutting off would give
    // 127 and 63; 1.2 and -0.3 are clamped to the ends. Reading back gives the stored byte over
    // 255, not the 0.5 that was set.
    EXPECT_EQ(texture.GetPixel32(0, 0), Color32(128, 255, 0, 64));
    ExpectColorNear(texture.GetPixel(0, 0), Color(128 / 255.0f, 1.0f, 0.0f, 64 / 255.0f));
}

TEST(TextureTest, BilinearSamplesBetweenPixelCentres) {
    // Black on the left, white on the right; transparent at the bottom, opaque at the top.
    Texture texture(2, 2);
    texture.SetPixel32(0, 0, {0, 0, 0, 0});
    texture.SetPixel32(1, 0, {255, 255, 255, 0});
    texture.SetPixel32(0, 1, {0, 0, 0, 255});
    texture.SetPixel32(1, 1, {255, 255, 255, 255});
    struct Case {
        float u, v;
        float grey, alpha;
    };
    // With two pixels a side the centres lie at 0.25 and 0.75. For u = 0.375 the place between
    // them is 0.375 * 2 - 0.5 = 0.25, so the grey is a quarter of the way to white. Grey depends
    // on u alone and alpha on v alone, so swapped axes or flipped rows would show.
    const Case cases[] = {
        {0.25f, 0.25f, 0.0f, 0.0f},  // centre of the bottom-left pixel
        {0.75f, 0.75f, 1.0f, 1.0f},  // centre of the top-right pixel
        {0.5f, 0.5f, 0.5f, 0.5f},   {0.375f, 0.25f, 0.25f, 0.0f},
        {0.0f, 1.0f, 0.0f, 1.0f},  // edges clamp instead of wrapping
        {1.0f, 0.0f, 1.0f, 0.0f},   {-3.0f, 7.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.u << "," << c.v);
        ExpectColorNear(texture.GetPixelBilinear(c.u, c.v), Color(c.grey, c.grey, c.grey, c.alpha));
    }
}

TEST(TextureTest, PngRoundTripKeepsEveryPixelAtAnyLevel) {
    const Texture texture = RandomTexture(37, 23, 3);
    for (int level : {Texture::PNG_DEFAULT_COMPRESSION, 0, Texture::PNG_FAST_COMPRESSION, 9}) {
        SCOPED_TRACE(level);
        const QByteArray png = texture.EncodeToPNG(level);
        ASSERT_FALSE(png.isEmpty());
        const Texture loaded = Texture::LoadImage(png);
        ASSERT_FALSE(loaded.IsNull());
        EXPECT_EQ(loaded.Width(), 37);
        EXPECT_EQ(loaded.Height(), 23);
        EXPECT_EQ(loaded.GetPixels32(), texture.GetPixels32());
    }
    EXPECT_TRUE(Texture().EncodeToPNG().isEmpty());
}

TEST(TextureTest, CompressionLevelReachesTheEncoder) {
    Texture flat(256, 256);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            // A smooth gradient, which compresses well; random pixels would leave hardly any
            // difference in size between the levels.
            flat.SetPixel32(x, y, {std::uint8_t(x), std::uint8_t(y), 0, 255});
        }
    }
    const qsizetype stored = flat.EncodeToPNG(0).size();
    const qsizetype fast = flat.EncodeToPNG(Texture::PNG_FAST_COMPRESSION).size();
    const qsizetype best = flat.EncodeToPNG(9).size();
    EXPECT_GT(stored, 256 * 256 * 4);  // level 0 stores without compressing
    EXPECT_LT(fast, stored);
    // More effort may gain nothing, so equal sizes pass here, while the fast level has to beat
    // plain storing.
    EXPECT_LE(best, fast);
}

TEST(TextureTest, BrokenOrHugePicturesGiveNone) {
    const QByteArray png = RandomTexture(16, 16, 5).EncodeToPNG();
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("not a picture at all"),
        png.left(png.size() / 2),           // cut off in the middle of the data
        PngHeaderClaiming(100000, 100000),  // ten giga-pixels: refused from the header
        PngHeaderClaiming(20000, 20000),    // within the header limit, beyond the reader's
        QByteArray(4096, '\xff'),
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        EXPECT_TRUE(Texture::LoadImage(bytes).IsNull());
    }
    EXPECT_TRUE(Texture::LoadImageFile(QStringLiteral("/no/such/picture.png")).IsNull());
}

TEST(TextureTest, BigPicturesAreDecodedScaledDown) {
    const Texture texture = RandomTexture(64, 32, 9);
    Texture::LoadLimits limits;
    limits.maxSide = 32;  // half of the longer side
    const Texture loaded = Texture::LoadImage(texture.EncodeToPNG(), limits);
    ASSERT_FALSE(loaded.IsNull());
    EXPECT_EQ(loaded.Width(), 32);
    EXPECT_EQ(loaded.Height(), 16);

    // maxSourcePixels counts the picture as stored, before scaling: 64 * 32 = 2048 is over 1000,
    // so it is refused even though the scaled 32 x 16 would fit.
    limits.maxSourcePixels = 1000;
    EXPECT_TRUE(Texture::LoadImage(texture.EncodeToPNG(), limits).IsNull());
}

TEST(TextureTest, HeadersTellFormatSizeAndTheWholePictureBuffer) {
    const struct {
        const char* name;
        QByteArray bytes;
        PictureHeader::Format format;
        // Left as {} this is an invalid QSize, the sign that no size was found. The cut JPEG keeps
        // its format but has no size, and so does not pass as a picture.
        QSize size;
        // Not zero for progressive JPEGs only, whose coefficients are held for the whole picture.
        // A block has 64 coefficients of two bytes, which makes 128. At 17 x 9 the width needs two
        // sampling units of 16 pixels and the height one, so luma has 4 x 2 blocks and each chroma
        // 2 x 1: 12 blocks, 1536 bytes.
        qint64 coefficientBytes;
    } cases[] = {
        {"png", RandomTexture(7, 3, 1).EncodeToPNG(), PictureHeader::Format::Png, {7, 3}, 0},
        {"baseline jpeg", FlatJpeg(8000, 8000, false), PictureHeader::Format::Jpeg, {8000, 8000}, 0},
        // Luma 1000 x 1000 blocks, each chroma 500 x 500, 128 bytes a block.
        {"progressive jpeg", FlatJpeg(8000, 8000, true), PictureHeader::Format::Jpeg, {8000, 8000},
         (1000LL * 1000 + 2 * 500LL * 500) * 128},
        // Odd sizes round up to whole blocks of the sampling unit: 2 x 2 luma, 1 x 1 chroma.
        {"progressive 17 x 9", FlatJpeg(17, 9, true), PictureHeader::Format::Jpeg, {17, 9},
         (4LL * 2 + 2 * 2LL * 1) * 128},
        {"bomb header", FlatJpeg(45000, 45000, true, false), PictureHeader::Format::Jpeg,
         {45000, 45000}, (5626LL * 5626 + 2 * 2813LL * 2813) * 128},
        {"jpeg cut before its scan", FlatJpeg(64, 64, false).left(100), PictureHeader::Format::Jpeg,
         {}, 0},
        {"svg", TestPictures::SvgShowing(QStringLiteral("file:///etc/hostname")),
         PictureHeader::Format::None, {}, 0},
        {"bmp", Bmp(RandomTexture(4, 4, 2)), PictureHeader::Format::None, {}, 0},
        {"empty", QByteArray(), PictureHeader::Format::None, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureHeader header = PictureHeader::Read(c.bytes);
        EXPECT_EQ(header.GetFormat(), c.format);
        EXPECT_EQ(header.Size(), c.size);
        EXPECT_EQ(header.IsPicture(), c.size.isValid());
        EXPECT_EQ(header.CoefficientBufferBytes(), c.coefficientBytes);
    }
}

// Only PNG and JPEG decode, whatever the plug-ins could read; sizes are checked from the
// header before a pixel is decoded.
TEST(TextureTest, OnlyPngAndJpegWithinTheLimitsDecode) {
    const struct {
        const char* name;
        QByteArray bytes;
        // Coefficients decide between two of the progressive pictures: 4000 x 3000 needs (500 *
        // 376 + 2 * 250 * 188) * 128, about 36 MB, and loads at full size, while 8000 x 8000 is
        // refused. The 20000 x 20000 baseline picture is larger still but needs no such buffer, so
        // it is scaled down instead. For 9000 x 3000 the height becomes 3000 * 4096 / 9000 = 1365.
        QSize loaded;  // invalid: refused
    } cases[] = {
        {"svg naming a local picture",
         TestPictures::SvgShowing(QStringLiteral("file:///usr/share/pixmaps/debian-logo.png")), {}},
        {"bmp", Bmp(RandomTexture(4, 4, 2)), {}},
        {"45000 x 45000 progressive header", FlatJpeg(45000, 45000, true, false), {}},
        {"8000 x 8000 progressive: 192 MB of coefficients", FlatJpeg(8000, 8000, true), {}},
        {"4000 x 3000 progressive", FlatJpeg(4000, 3000, true), {4000, 3000}},
        {"20000 x 20000 colour", FlatJpeg(20000, 20000, false), {4096, 4096}},
        {"9000 x 3000 colour: the longer side to 4096", FlatJpeg(9000, 3000, false), {4096, 1365}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Texture loaded = Texture::LoadImage(c.bytes);
        EXPECT_EQ(loaded.IsNull(), !c.loaded.isValid());
        if (c.loaded.isValid()) {
            EXPECT_EQ(QSize(loaded.Width(), loaded.Height()), c.loaded);
            // Flat mid grey, as the file says.
            const Color32 pixel = loaded.GetPixel32(loaded.Width() / 2, loaded.Height() / 2);
            // JPEG is lossy and its colour conversion rounds, so the grey may be off by two.
            EXPECT_NEAR(pixel.r, 128, 2);
            EXPECT_NEAR(pixel.g, 128, 2);
            EXPECT_NEAR(pixel.b, 128, 2);
        }
    }
}

// What decoding may hold, told by a file's start: nothing for what the loader refuses unread,
// unknown for a start that ends before the header does, and for a picture at least its
// decoded pixels twice over (the decoder's and ours) and the coefficients a JPEG holds.
TEST(TextureTest, DecodeBytesCoverWhatDecodingHolds) {
    constexpr qint64 kUnknown = -1;
    constexpr qint64 kRefused = 0;
    // A marker for the table only: -1 and 0 are compared with the result as they stand, while this
    // one leads to the lower bounds below.
    constexpr qint64 kDecodes = 1;
    const struct {
        const char* name;
        QByteArray bytes;
        // The PNG cut at 20 bytes ends after the width and before the height, which takes bytes 20
        // to 23. More bytes could still complete it, so the answer is unknown and not refused.
        qint64 expected;
    } cases[] = {
        {"svg", TestPictures::SvgShowing(QStringLiteral("file:///etc/hostname")), kRefused},
        {"text", "hello world", kRefused},
        {"45000 x 45000 progressive header", FlatJpeg(45000, 45000, true, false), kRefused},
        {"8000 x 8000 progressive: 192 MB of coefficients", FlatJpeg(8000, 8000, true), kRefused},
        {"png cut inside its header", RandomTexture(7, 3, 1).EncodeToPNG().left(20), kUnknown},
        {"jpeg cut before its scan", FlatJpeg(64, 64, false).left(100), kUnknown},
        {"png", RandomTexture(300, 200, 1).EncodeToPNG(), kDecodes},
        {"4000 x 3000 progressive", FlatJpeg(4000, 3000, true), kDecodes},
        {"20000 x 20000 colour", FlatJpeg(20000, 20000, false), kDecodes},
    };
    Texture::LoadLimits limits;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 bytes = Texture::DecodeBytes(c.bytes, limits);
        if (c.expected != kDecodes) {
            EXPECT_EQ(bytes, c.expected);
            continue;
        }
        const Texture loaded = Texture::LoadImage(c.bytes, limits);
        ASSERT_FALSE(loaded.IsNull());
        // Four bytes a pixel, twice. The size is that of the loaded picture, after scaling: 4096 x
        // 4096 for the 20000 x 20000 case, so at least 134217728 bytes. The qint64 keeps the
        // product out of int.
        EXPECT_GE(bytes, 2 * 4 * qint64(loaded.Width()) * loaded.Height());
        EXPECT_GE(bytes, PictureHeader::Read(c.bytes).CoefficientBufferBytes());
    }
}

TEST(TextureTest, LoadsAFileByContent) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.jpg"));  // a PNG, despite the name
    const Texture texture = RandomTexture(5, 4, 1);
    ASSERT_TRUE(Files::WriteBytes(path, texture.EncodeToPNG()));
    const Texture loaded = Texture::LoadImageFile(path);
    ASSERT_FALSE(loaded.IsNull());
    EXPECT_EQ(loaded.GetPixels32(), texture.GetPixels32());
}
