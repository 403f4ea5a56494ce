/*
 * Checks that pictures come out upright, in the right size and with the right pixels when they are
 * turned, loaded, saved or shown as sprites. Small random textures go through the texture tools
 * and are compared pixel by pixel, either with an independent Qt-made picture or with hand-picked
 * coordinates. Textures count rows from the bottom while QImage counts them from the top, so
 * several checks flip y. The file tests work in a temporary folder, where reading the recorded
 * orientation and applying it are two separate steps. The sprite tests register an id, ask an
 * image provider for it, and unregister it again.
 */
#include <gtest/gtest.h>

#include "TestPictures.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTransform>
#include <random>

#include "TempDataDir.h"
#include "platform/Files.h"
#include "platform/SpriteImageProvider.h"
#include "tools/PelmoraTextureTools.h"

namespace {

using O = ExifOrientation;

Texture RandomTexture(int width, int height, unsigned seed) {
    return TestPictures::RandomTexture(width, height, seed, true);
}
using TestPictures::Jpeg;
using TestPictures::WithExifOrientation;

// The upright picture as the EXIF standard describes each orientation, made with Qt's own
// (top-down) image operations.
QImage ExpectedUpright(const QImage& stored, O orientation) {
    // Both diagonal flips start from this left-right mirror. Mirroring sends stored (x, y) to
    // (w-1-x, y); a further 270 degree clockwise turn gives (y, x), the transpose, and a 90 degree
    // turn gives (h-1-y, w-1-x), the transverse.
    const QImage mirrored = stored.mirrored(true, false);
    switch (orientation) {
        case O::ORIENTATION_FLIP_HORIZONTAL:
            return mirrored;
        case O::ORIENTATION_ROTATE_180:
            return stored.mirrored(true, true);
        case O::ORIENTATION_FLIP_VERTICAL:
            return stored.mirrored(false, true);
        case O::ORIENTATION_TRANSPOSE:
            return mirrored.transformed(QTransform().rotate(270));
        case O::ORIENTATION_ROTATE_90:
            return stored.transformed(QTransform().rotate(90));
        case O::ORIENTATION_TRANSVERSE:
            return mirrored.transformed(QTransform().rotate(90));
        case O::ORIENTATION_ROTATE_270:
            return stored.transformed(QTransform().rotate(270));
        default:
            return stored;
    }
}

TEST(PelmoraTextureTools, EveryOrientationGivesTheUprightPictureOfTheExifStandard) {
    // Unequal sides make a missing width and height swap visible, and random pixels make a wrong
    // turn or mirror visible.
    const Texture source = RandomTexture(5, 3, 7);
    for (int value = 2; value <= 8; ++value) {
        SCOPED_TRACE(value);
        const Texture upright = PelmoraTextureTools::ApplyExifOrientation(source, O(value));
        const QImage expected = ExpectedUpright(source.Image(), O(value));
        // Values 5 to 8 include a quarter turn, so 5x3 becomes 3x5; values 2 to 4 keep the sides
        // as they are.
        ASSERT_EQ(upright.Width(), value >= 5 ? 3 : 5);
        ASSERT_EQ(upright.Height(), value >= 5 ? 5 : 3);
        // QImage equality also looks at the pixel format, so the expected picture is converted
        // first to the format the texture uses.
        EXPECT_EQ(upright.Image(), expected.convertToFormat(upright.Image().format()));
        // A real turn must produce its own pixel buffer and not share the source's.
        EXPECT_NE(upright.Image().constBits(), source.Image().constBits());
    }
}

TEST(PelmoraTextureTools, QuarterTurnOfAFourByTwoPictureInBottomUpCoordinates) {
    const Texture source = RandomTexture(4, 2, 3);
    const Texture turned =
        PelmoraTextureTools::ApplyExifOrientation(source, O::ORIENTATION_ROTATE_90);
    ASSERT_EQ(turned.Width(), 2);
    ASSERT_EQ(turned.Height(), 4);
    // With y counted upwards, a clockwise quarter turn sends source (x, y) to (y, 3-x). The bottom
    // right pixel (3, 0) therefore lands at (0, 0), the bottom left (0, 0) at (0, 3), and the top
    // left (0, 1) at (1, 3).
    EXPECT_EQ(turned.GetPixel32(0, 0), source.GetPixel32(3, 0));
    EXPECT_EQ(turned.GetPixel32(0, 3), source.GetPixel32(0, 0));
    EXPECT_EQ(turned.GetPixel32(1, 3), source.GetPixel32(0, 1));
}

TEST(PelmoraTextureTools, HalfTurnTwiceGivesTheOriginalPixels) {
    const Texture source = RandomTexture(6, 4, 11);
    const Texture once =
        PelmoraTextureTools::ApplyExifOrientation(source, O::ORIENTATION_ROTATE_180);
    const Texture twice =
        PelmoraTextureTools::ApplyExifOrientation(once, O::ORIENTATION_ROTATE_180);
    // Without this check, a half turn that did nothing would also pass the comparison after two
    // turns.
    EXPECT_NE(once.GetPixels32(), source.GetPixels32());
    EXPECT_EQ(twice.GetPixels32(), source.GetPixels32());
}

TEST(PelmoraTextureTools, NoTurnAndUnknownValuesGiveTheSourceItself) {
    const Texture source = RandomTexture(3, 2, 5);
    // 1 is the normal orientation and the others lie outside the range 1 to 8. Equal buffer
    // addresses show that the source's pixels are shared here, not copied.
    for (int value : {0, 1, 9, -1}) {
        SCOPED_TRACE(value);
        const Texture same = PelmoraTextureTools::ApplyExifOrientation(source, O(value));
        EXPECT_EQ(same.Image().constBits(), source.Image().constBits());
    }
    // A null texture stays null even when a real turn is asked for.
    EXPECT_TRUE(PelmoraTextureTools::ApplyExifOrientation({}, O::ORIENTATION_ROTATE_90).IsNull());
}

// Gives each test its own temporary folder, since googletest builds a new fixture object for every
// test.
class PelmoraTextureToolsFiles : public ::testing::Test {
protected:
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = data.File(name);
        // EXPECT is needed here because the ASSERT macros return without a value, which a method
        // returning QString can't do. A failed write is recorded, but the test goes on with the
        // path.
        EXPECT_TRUE(Files::WriteBytes(path, bytes));
        return path;
    }
    TempDataDir data;
};

TEST_F(PelmoraTextureToolsFiles, LoadsAPngUprightForTheGivenOrientation) {
    const Texture source = RandomTexture(4, 2, 9);
    const QString path = data.File("picture.png");
    ASSERT_TRUE(PelmoraTextureTools::SaveTextureAsPng(source, path));

    const Texture normal = PelmoraTextureTools::LoadTexture(path, O::ORIENTATION_NORMAL);
    // PNG is lossless, so the pixels must match exactly, without a tolerance.
    EXPECT_EQ(normal.GetPixels32(), source.GetPixels32());

    const Texture turned = PelmoraTextureTools::LoadTexture(path, O::ORIENTATION_ROTATE_90);
    ASSERT_EQ(turned.Width(), 2);
    ASSERT_EQ(turned.Height(), 4);
    EXPECT_EQ(turned.GetPixel32(0, 0), source.GetPixel32(3, 0));
    EXPECT_EQ(turned.GetPixel32(0, 3), source.GetPixel32(0, 0));
}

TEST_F(PelmoraTextureToolsFiles, FilesThatAreNoUsablePictureGiveNone) {
    // The cases are plain text, no bytes, a JPEG start followed by rubbish, and a PNG whose header
    // claims 20000 by 20000 pixels, 1.6 GB at four bytes each. The broken JPEG passes its length
    // of 18 because its bytes include a zero, at which a plain C string would end.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"text.png", QByteArray("this is not a picture\n")},
        {"empty.jpg", QByteArray()},
        {"broken.jpg", QByteArray("\xFF\xD8\xFF\xE0\x00\x10" "JFIF garbage", 18)},
        {"huge.png", TestPictures::PngHeaderClaiming(20000, 20000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Write(QString::fromLatin1(c.name), c.bytes);
        EXPECT_TRUE(PelmoraTextureTools::LoadTexture(path, O::ORIENTATION_NORMAL).IsNull());
    }
    EXPECT_TRUE(
        PelmoraTextureTools::LoadTexture(data.File("missing.png"), O::ORIENTATION_NORMAL).IsNull());
    EXPECT_TRUE(PelmoraTextureTools::LoadTexture(QString(), O::ORIENTATION_NORMAL).IsNull());
}

TEST_F(PelmoraTextureToolsFiles, APhotoTooLargeForTheDecoderIsLoadedScaledDown) {
    // 54 megapixels: more than the decoder may allocate at full size.
    QImage photo(9000, 6000, QImage::Format_RGB888);
    photo.fill(Qt::blue);
    for (int y = 0; y < 3000; ++y) {  // the top half red
        // RGB888 stores three bytes per pixel with red first, so clearing the row and then setting
        // every third byte to 255 gives pure red.
        std::fill_n(photo.scanLine(y), 9000 * 3, uchar(0));
        for (int x = 0; x < 9000; ++x) {
            photo.scanLine(y)[x * 3] = 255;
        }
    }
    const QString path = Write("photo.jpg", Jpeg(photo, 80));
    // Releases the 162 MB source picture before decoding starts.
    photo = QImage();
    // Proves the premise: if the plain reader could load this photo at full size, the rest would
    // not test the scaled path.
    ASSERT_TRUE(QImageReader(path).read().isNull()) << "the full-size read is expected to fail";

    const Texture loaded = PelmoraTextureTools::LoadTexture(path, O::ORIENTATION_ROTATE_90);
    ASSERT_FALSE(loaded.IsNull());
    // The long side is capped at MAX_LOADED_SIDE. With a cap of 4096, the short side is 6000 *
    // 4096 / 9000 = 2730.67, expected as 2730, and the quarter turn makes it the width.
    EXPECT_EQ(loaded.Width(), 2730);
    EXPECT_EQ(loaded.Height(), PelmoraTextureTools::MAX_LOADED_SIDE);
    // Turned a quarter clockwise, the stored top (red) is now the right-hand side.
    const Color32 right = loaded.GetPixel32(loaded.Width() - 10, loaded.Height() / 2);
    const Color32 left = loaded.GetPixel32(10, loaded.Height() / 2);
    // JPEG is lossy, so the colours are checked against loose limits, ten pixels in from the edges
    // and far from the border between red and blue.
    EXPECT_GT(right.r, 200);
    EXPECT_LT(right.b, 60);
    EXPECT_GT(left.b, 200);
    EXPECT_LT(left.r, 60);
}

TEST_F(PelmoraTextureToolsFiles, ReadsTheOrientationRecordedInAPhoto) {
    QImage stored(40, 20, QImage::Format_RGB32);
    stored.fill(Qt::white);
    const QByteArray jpeg = Jpeg(stored);
    // EXIF value 6 is the clockwise quarter turn, and value 2 below is the left-right mirror.
    const QString turned = Write("turned.jpg", WithExifOrientation(jpeg, 6));

    const ExifOrientation orientation = PelmoraTextureTools::ReadExifOrientation(turned);
    EXPECT_EQ(orientation, O::ORIENTATION_ROTATE_90);
    EXPECT_EQ(
        PelmoraTextureTools::ReadExifOrientation(Write("mirror.jpg", WithExifOrientation(jpeg, 2))),
        O::ORIENTATION_FLIP_HORIZONTAL);
    // The file's own orientation is the caller's to apply, so it is never applied twice.
    EXPECT_EQ(PelmoraTextureTools::LoadTexture(turned, O::ORIENTATION_NORMAL).Width(), 40);
    EXPECT_EQ(PelmoraTextureTools::LoadTexture(turned, orientation).Width(), 20);

    // No recorded orientation, no file and no path all read as normal, so a caller can pass the
    // result straight to LoadTexture.
    for (const QString& path : {Write("plain.jpg", jpeg), data.File("missing.jpg"), QString()}) {
        EXPECT_EQ(PelmoraTextureTools::ReadExifOrientation(path), O::ORIENTATION_NORMAL)
            << qPrintable(path);
    }
}

TEST_F(PelmoraTextureToolsFiles, SavingFailsWithoutAPictureOrAFolder) {
    EXPECT_FALSE(PelmoraTextureTools::SaveTextureAsPng({}, data.File("none.png")));
    // Missing parent folders are not created; the save reports failure instead.
    EXPECT_FALSE(
        PelmoraTextureTools::SaveTextureAsPng(RandomTexture(2, 2, 1), data.File("no/such/a.png")));
    EXPECT_FALSE(Files::Exists(data.File("none.png")));
}

TEST(PelmoraTextureToolsSprites, SpriteShowsTheWholePictureThroughTheImageProvider) {
    EXPECT_TRUE(PelmoraTextureTools::TextureToSprite({}, {0.5f, 0.5f}).IsNull());

    const Texture picture = RandomTexture(4, 3, 21);
    const Sprite sprite = PelmoraTextureTools::TextureToSprite(picture, {0.5f, 0.5f});
    ASSERT_FALSE(sprite.IsNull());
    EXPECT_EQ(sprite.Rect(), QRectF(0, 0, 4, 3));
    EXPECT_EQ(sprite.Pivot(), QVector2D(0.5f, 0.5f));

    const QString id = SpriteImageProvider::NewId("ball");
    // Two ids made from the same name differ, so two sprites with one name don't replace each
    // other.
    EXPECT_NE(id, SpriteImageProvider::NewId("ball"));
    ASSERT_TRUE(SpriteImageProvider::Register(id, sprite));
    EXPECT_EQ(SpriteImageProvider::Url(id), QUrl("image://drumvolta/" + id));

    // The provider is created after Register and still finds the sprite, so registrations are
    // shared and don't belong to one provider object.
    SpriteImageProvider provider;
    QSize size;
    const QImage shown = provider.requestImage(id, &size, QSize());
    EXPECT_EQ(size, QSize(4, 3));
    // Shown top-down: the picture's bottom-left pixel is the image's last row.
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            const Color32 p = picture.GetPixel32(x, y);
            EXPECT_EQ(shown.pixelColor(x, 2 - y), QColor(p.r, p.g, p.b, p.a)) << x << "," << y;
        }
    }
    // A requested height of 0 means it follows from the width: 3 * 8 / 4 = 6. The size output
    // still reports the unscaled 4x3.
    EXPECT_EQ(provider.requestImage(id, &size, QSize(8, 0)).size(), QSize(8, 6));
    EXPECT_EQ(size, QSize(4, 3));

    SpriteImageProvider::Unregister(id);
    EXPECT_FALSE(SpriteImageProvider::IsRegistered(id));
    EXPECT_TRUE(provider.requestImage(id, &size, QSize()).isNull());
}

TEST(PelmoraTextureToolsSprites, SpriteOfARegionShowsOnlyThatRegion) {
    const Texture picture = RandomTexture(4, 3, 8);
    // The bottom row's right half, in bottom-up pixels.
    const QImage region = Sprite(picture, QRectF(2, 0, 2, 1), {0.5f, 0.5f}).ToImage();
    ASSERT_EQ(region.size(), QSize(2, 1));
    // The region starts at x = 2, so its second column is picture column 3.
    const Color32 p = picture.GetPixel32(3, 0);
    EXPECT_EQ(region.pixelColor(1, 0), QColor(p.r, p.g, p.b, p.a));
    // This region would end at column 5 of a picture four wide; it gives a null sprite and is not
    // clipped.
    EXPECT_TRUE(Sprite(picture, QRectF(3, 0, 2, 1), {0.5f, 0.5f}).IsNull());
    EXPECT_FALSE(SpriteImageProvider::Register("none", Texture()));
}

}  // namespace
