/*
 * Builds small picture files for tests, largely byte by byte, so that a header can claim a size or
 * feature without the pixel data behind it. The helpers write big-endian numbers, PNG chunks and
 * JPEG segments, and the functions below join them in the order the formats require. Only Jpeg()
 * runs an encoder, and WithExifOrientation() adds to a finished file.
 */
#include "TestPictures.h"

#include <QBuffer>

#include <random>

namespace TestPictures {
namespace {

// The CRC-32 that PNG uses, one bit at a time. 0u - (crc & 1u) is all ones when the low bit is set
// and zero otherwise, so the polynomial is applied without a branch.
std::uint32_t Crc32(const QByteArray& data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char c : data) {
        crc ^= std::uint8_t(c);
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

void AppendBigEndian(QByteArray& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.append(char((value >> shift) & 0xFF));
    }
}

// The checksum covers the four type bytes but the length does not: the 17 bytes of IHDR are
// written with length 13. The input must therefore hold at least the type.
void AppendChunk(QByteArray& png, const QByteArray& typeAndData) {
    AppendBigEndian(png, std::uint32_t(typeAndData.size() - 4));
    png.append(typeAndData);
    AppendBigEndian(png, Crc32(typeAndData));
}

// The length counts its own two bytes but not the marker, so 65 bytes of data are written as 67.
// It has to fit 16 bits, which limits the data to 65533 bytes.
void AppendSegment(QByteArray& jpeg, char marker, const QByteArray& data) {
    const int length = int(data.size()) + 2;
    jpeg.append(char(0xFF)).append(marker);
    jpeg.append(char(length >> 8)).append(char(length & 0xFF)).append(data);
}

void Append16(QByteArray& bytes, int value) {
    bytes.append(char((value >> 8) & 0xFF)).append(char(value & 0xFF));
}

}  // namespace

// The same seed and arguments repeat the same pixels. An opaque texture draws no alpha, so from
// the second pixel on its colours differ from those of a transparent one with the same seed.
Texture RandomTexture(int width, int height, unsigned seed, bool opaque) {
    std::mt19937 engine(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    Texture texture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto r = std::uint8_t(byte(engine));
            const auto g = std::uint8_t(byte(engine));
            const auto b = std::uint8_t(byte(engine));
            const auto a = opaque ? std::uint8_t(255) : std::uint8_t(byte(engine));
            texture.SetPixel32(x, y, {r, g, b, a});
        }
    }
    return texture;
}

// The checksums match and the chunks are in order, but IDAT is empty: a reader meets the claimed
// size with no pixels behind it.
QByteArray PngHeaderClaiming(std::uint32_t width, std::uint32_t height) {
    QByteArray header("IHDR");
    AppendBigEndian(header, width);
    AppendBigEndian(header, height);
    header.append("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    AppendChunk(png, header);
    AppendChunk(png, QByteArray("IDAT"));
    AppendChunk(png, QByteArray("IEND"));
    return png;
}

QByteArray Jpeg(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", quality);
    return bytes;
}

// All quantiser steps are 1 and all coefficients are zero, so the scan is a run of zero bits and
// even a large picture needs little data. Without `withScan` the scan header is followed directly
// by the end marker.
QByteArray FlatJpeg(int width, int height, bool progressive, bool withScan) {
    QByteArray jpeg("\xFF\xD8", 2);
    AppendSegment(jpeg, char(0xDB), QByteArray(1, '\0') + QByteArray(64, '\1'));
    QByteArray frame(1, char(8));
    Append16(frame, height);
    Append16(frame, width);
    frame.append(char(3));
    frame.append(QByteArray("\x01\x22\x00\x02\x11\x00\x03\x11\x00", 9));  // Y 2x2, Cb, Cr
    AppendSegment(jpeg, progressive ? char(0xC2) : char(0xC0), frame);
    // One DC table and one AC table, each with the single code "0": DC difference 0, and
    // end of block.
    const QByteArray oneCode = QByteArray(1, '\1') + QByteArray(15, '\0') + QByteArray(1, '\0');
    AppendSegment(jpeg, char(0xC4), QByteArray(1, '\x00') + oneCode + QByteArray(1, '\x10') + oneCode);
    // All three components in the first scan; progressive: the DC coefficients only.
    QByteArray scan("\x03\x01\x00\x02\x00\x03\x00", 7);
    scan.append(progressive ? QByteArray("\x00\x00\x00", 3) : QByteArray("\x00\x3F\x00", 3));
    AppendSegment(jpeg, char(0xDA), scan);
    if (withScan) {
        // Y is sampled 2x2, so a unit covers 16x16 pixels and sizes round up: 100x50 takes 7 x 4 =
        // 28 units.
        const qint64 mcus = qint64((width + 15) / 16) * qint64((height + 15) / 16);
        // Six blocks a unit; a bit each for a DC-only scan, two (DC, end of block) otherwise.
        const qint64 bits = mcus * 6 * (progressive ? 1 : 2);
        jpeg.append(QByteArray(bits / 8, '\0'));
        // A 16x16 progressive picture has 6 bits: no whole byte, then 0xFF >> 6, which is six
        // zeros and two ones.
        if (bits % 8 != 0) {
            jpeg.append(char(0xFF >> (bits % 8)));  // pad with ones, as encoders do
        }
    }
    jpeg.append("\xFF\xD9", 2);
    return jpeg;
}

// `href` goes in unescaped, so it must already suit an XML attribute. It is filled in last, so a
// "%20" in it is not taken for a placeholder.
QByteArray SvgShowing(const QString& href, int width, int height) {
    return QStringLiteral(
               "<?xml version=\"1.0\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" "
               "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"%1\" height=\"%2\">\n"
               "  <image x=\"0\" y=\"0\" width=\"%1\" height=\"%2\" xlink:href=\"%3\"/>\n"
               "</svg>\n")
        .arg(width)
        .arg(height)
        .arg(href)
        .toUtf8();
}

// Puts the Exif segment straight after the two-byte start marker, which `jpeg` must begin with.
// The sizes are spelled out because the literals contain zero bytes.
QByteArray WithExifOrientation(const QByteArray& jpeg, int orientation) {
    QByteArray tiff("MM\0*\0\0\0\x08", 8);  // big-endian, first directory at offset 8
    tiff.append(QByteArray("\0\x01", 2));   // one entry
    tiff.append(QByteArray("\x01\x12\0\x03\0\0\0\x01", 8));  // Orientation, SHORT, count 1
    // A SHORT sits at the front of the four-byte value field, so orientation 6 is stored as 00 06
    // 00 00.
    tiff.append(char(0)).append(char(orientation)).append(QByteArray(2, '\0'));
    tiff.append(QByteArray(4, '\0'));  // no further directory
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    const int length = int(payload.size()) + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char(length >> 8)).append(char(length & 0xFF)).append(payload);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

}  // namespace TestPictures
