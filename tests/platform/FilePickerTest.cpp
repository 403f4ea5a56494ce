/*
 * Checks that the picker reads the Exif orientation from a file on disk, and that it answers 1,
 * the upright orientation, for a plain PNG, a missing file and an empty path.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include "TempDataDir.h"
#include "TestPictures.h"
#include "platform/FilePicker.h"

namespace {

TEST(FilePicker, ExifOrientationIsReadFromThePhoto) {
    TempDataDir data;
    FilePicker picker;
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QByteArray jpeg = TestPictures::WithExifOrientation(TestPictures::Jpeg(image), 6);
    const QString rotated = data.File("rotated.jpg");
    {
        // The inner scope closes the file, so its bytes are flushed before the picker reads it.
        QFile out(rotated);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(jpeg);
    }
    const QString plain = data.File("plain.png");
    ASSERT_TRUE(image.save(plain));
    EXPECT_EQ(picker.GetExifOrientation(rotated), 6);
    EXPECT_EQ(picker.GetExifOrientation(plain), 1);
    EXPECT_EQ(picker.GetExifOrientation(data.File("missing.jpg")), 1);
    EXPECT_EQ(picker.GetExifOrientation(""), 1);
}

}  // namespace
