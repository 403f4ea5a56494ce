#include "TestPictures.h"

#include <QBuffer>

#include <random>

namespace TestPictures {
namespace {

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

void AppendChunk(QByteArray& png, const QByteArray& typeAndData) {
    AppendBigEndian(png, std::uint32_t(typeAndData.size() - 4));
    png.append(typeAndData);
    AppendBigEndian(png, Crc32(typeAndData));
}

}  // namespace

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

QByteArray WithExifOrientation(const QByteArray& jpeg, int orientation) {
    QByteArray tiff("MM\0*\0\0\0\x08", 8);  // big-endian, first directory at offset 8
    tiff.append(QByteArray("\0\x01", 2));   // one entry
    tiff.append(QByteArray("\x01\x12\0\x03\0\0\0\x01", 8));  // Orientation, SHORT, count 1
    tiff.append(char(0)).append(char(orientation)).append(QByteArray(2, '\0'));
    tiff.append(QByteArray(4, '\0'));  // no further directory
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    const int length = int(payload.size()) + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char(length >> 8)).append(char(length & 0xFF)).append(payload);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

}  // namespace TestPictures
