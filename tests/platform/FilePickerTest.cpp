#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>

#include "TempDataDir.h"
#include "platform/FilePicker.h"

namespace {

TEST(FilePicker, ExifOrientationIsReadFromThePhoto) {
    TempDataDir data;
    FilePicker picker;
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "JPEG"));
    }
    // An EXIF block saying "turn 90 degrees clockwise" (orientation 6), right after the
    // start-of-image marker, as cameras write it.
    const QByteArray tiff = QByteArray("MM\x00\x2a\x00\x00\x00\x08", 8) +
                            QByteArray("\x00\x01", 2) +                          // one entry
                            QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8) +  // orientation
                            QByteArray("\x00\x06\x00\x00", 4) +                  // = 6
                            QByteArray("\x00\x00\x00\x00", 4);                   // no next IFD
    const QByteArray payload = QByteArray("Exif\x00\x00", 6) + tiff;
    QByteArray app1("\xff\xe1", 2);
    const int length = int(payload.size()) + 2;
    app1.append(char(length >> 8)).append(char(length & 0xff)).append(payload);
    jpeg.insert(2, app1);
    const QString rotated = data.File("rotated.jpg");
    {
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
