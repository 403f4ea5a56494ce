/*
 * Decodes PNG and JPEG pictures within size limits, gives access to their pixels and encodes them
 * as PNG. Bytes and files both go through Decode, which reads the header and refuses a picture by
 * its claimed size before asking a reader for pixels. DecodeBytes repeats those limits and the
 * same reduction to estimate memory, so the two must change together. The one piece of state is
 * the QImage, null or in kFormat once constructed, and the pixel methods rely on that when they
 * copy four raw bytes per pixel.
 */
#include "platform/Texture.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Log.h"
#include "platform/PictureHeader.h"

static_assert(sizeof(Color32) == 4, "Color32 must match the RGBA8888 byte layout");

namespace {

constexpr QImage::Format kFormat = QImage::Format_RGBA8888;

Texture Decode(QIODevice& device, const Texture::LoadLimits& limits, const QString& what) {
    const PictureHeader header = PictureHeader::Read(device);
    if (header.GetFormat() == PictureHeader::Format::None) {
        qCWarning(lcPlatform) << "not a PNG or JPEG picture:" << what;
        return {};
    }
    const QSize size = header.Size();
    // Both limits are inclusive and are judged on the full source size, not the reduced one,
    // because progressive coefficients are held at full size whatever output is asked for.
    if (!header.IsPicture() || header.Pixels() > limits.maxSourcePixels ||
        header.CoefficientBufferBytes() > limits.maxCoefficientBytes) {
        qCWarning(lcPlatform) << "picture refused:" << what << "of" << size << "with"
                              << header.CoefficientBufferBytes()
                              << "bytes of coefficients to hold while decoding";
        return {};
    }
    // Only the reader the signature named, never one guessed from the content.
    QImageReader reader(&device, header.ReaderFormat());
    reader.setAutoDetectImageFormat(false);
    // Orientation is the caller's business: photos are turned upright by the picture tools.
    reader.setAutoTransform(false);
    if (reader.format() != header.ReaderFormat()) {
        qCWarning(lcPlatform) << "no reader for" << header.ReaderFormat() << "pictures:" << what;
        return {};
    }
    // A limit of zero or less turns the reduction off. With 4096, a 6000 by 3000 picture comes out
    // at 4096 by 2048, while a 10000 by 1 strip would scale to a height of 0, which expandedTo
    // lifts to 1.
    if (limits.maxSide > 0 && std::max(size.width(), size.height()) > limits.maxSide) {
        // Decoding at a reduced size keeps full-size photos under the reader's allocation
        // limit: JPEG decodes directly at a fraction of the size, PNG a row at a time.
        reader.setScaledSize(
            size.scaled(limits.maxSide, limits.maxSide, Qt::KeepAspectRatio).expandedTo({1, 1}));
    }
    QImage decoded;
    if (!reader.read(&decoded) || decoded.isNull()) {
        qCWarning(lcPlatform) << "cannot decode picture" << what << reader.errorString();
        return {};
    }
    return Texture(decoded);
}

// The column is not checked here, so callers clamp it first. Copying the bytes rather than casting
// the row pointer respects the aliasing rules.
inline Color32 LoadPixel(const uchar* row, int x) {
    Color32 c;
    std::memcpy(&c, row + std::size_t(x) * 4, 4);
    return c;
}

// Channels are blended independently and colours are not weighted by alpha, so the colour stored
// in a transparent pixel still counts.
inline Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

}  // namespace

Texture::Texture(int width, int height) {
    if (width > 0 && height > 0) {
        image = QImage(width, height, kFormat);
        if (!image.isNull()) {
            // QImage leaves new pixel memory uninitialised, so without this fill the picture would
            // start with arbitrary contents.
            image.fill(Qt::transparent);
        } else {
            qCWarning(lcPlatform) << "cannot allocate a picture of" << width << "x" << height;
        }
    }
}

// A source already in kFormat is shared rather than copied; the first write through scanLine
// detaches it, which leaves the caller's image unchanged.
Texture::Texture(const QImage& source)
    : image(source.format() == kFormat ? source : source.convertToFormat(kFormat)) {}

Color32 Texture::GetPixel32(int x, int y) const {
    // This has to come before the clamps: a null image has width 0, and std::clamp with an upper
    // bound of -1 below its lower bound is undefined.
    if (image.isNull()) {
        return {};
    }
    x = std::clamp(x, 0, image.width() - 1);
    y = std::clamp(y, 0, image.height() - 1);
    return LoadPixel(image.constScanLine(Row(y)), x);
}

Color Texture::GetPixel(int x, int y) const {
    return ToColor(GetPixel32(x, y));
}

void Texture::SetPixel32(int x, int y, Color32 colour) {
    if (image.isNull() || x < 0 || y < 0 || x >= image.width() || y >= image.height()) {
        return;
    }
    // scanLine detaches, so the first write after the texture was copied duplicates the whole
    // picture; later writes go straight to the pixels.
    std::memcpy(image.scanLine(Row(y)) + std::size_t(x) * 4, &colour, 4);
}

void Texture::SetPixel(int x, int y, const Color& colour) {
    SetPixel32(x, y, RoundToColor32(colour));
}

Color Texture::GetPixelBilinear(float u, float v) const {
    if (image.isNull()) {
        return {};
    }
    const int w = image.width();
    const int h = image.height();
    // Keep the coordinates finite and near the picture before turning them into indices.
    u = std::isfinite(u) ? std::clamp(u, -1.0f, 2.0f) : 0.0f;
    v = std::isfinite(v) ? std::clamp(v, -1.0f, 2.0f) : 0.0f;
    // Subtracting half a pixel puts whole numbers on pixel centres. With a width of 4, u = 0.5
    // gives x = 1.5, an even blend of pixels 1 and 2.
    const float x = u * float(w) - 0.5f;
    const float y = v * float(h) - 0.5f;
    // A plain cast would cut -0.5 to 0 and leave a negative weight. At u = 0 floor gives -1 with
    // weight 0.5, and both indices then clamp to 0, so the edge pixel comes back unchanged.
    const float fx0 = std::floor(x);
    const float fy0 = std::floor(y);
    const float tx = x - fx0;
    const float ty = y - fy0;
    const int x0 = std::clamp(int(fx0), 0, w - 1);
    const int x1 = std::clamp(int(fx0) + 1, 0, w - 1);
    const int y0 = std::clamp(int(fy0), 0, h - 1);
    const int y1 = std::clamp(int(fy0) + 1, 0, h - 1);
    const uchar* bottom = image.constScanLine(Row(y0));
    const uchar* top = image.constScanLine(Row(y1));
    const Color lower = Lerp(ToColor(LoadPixel(bottom, x0)), ToColor(LoadPixel(bottom, x1)), tx);
    const Color upper = Lerp(ToColor(LoadPixel(top, x0)), ToColor(LoadPixel(top, x1)), tx);
    return Lerp(lower, upper, ty);
}

std::vector<Color32> Texture::GetPixels32() const {
    std::vector<Color32> pixels;
    if (image.isNull()) {
        return pixels;
    }
    const int w = image.width();
    pixels.resize(std::size_t(w) * std::size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        // Rows are copied one at a time because the two orders run opposite ways: the first row
        // written here is the image's last.
        std::memcpy(pixels.data() + std::size_t(y) * w, image.constScanLine(Row(y)),
                    std::size_t(w) * 4);
    }
    return pixels;
}

std::vector<Color> Texture::GetPixels() const {
    const std::vector<Color32> bytes = GetPixels32();
    std::vector<Color> pixels(bytes.size());
    std::transform(bytes.begin(), bytes.end(), pixels.begin(), ToColor);
    return pixels;
}

bool Texture::SetPixels32(const std::vector<Color32>& pixels) {
    const int w = image.width();
    // The null test is needed beside the count: an empty vector would match a null image's 0 by 0
    // pixels and be reported as stored.
    if (image.isNull() || pixels.size() != std::size_t(w) * std::size_t(image.height())) {
        return false;
    }
    for (int y = 0; y < image.height(); ++y) {
        std::memcpy(image.scanLine(Row(y)), pixels.data() + std::size_t(y) * w, std::size_t(w) * 4);
    }
    return true;
}

// The whole array is converted before SetPixels32 checks the count, so a wrong count costs the
// conversion but leaves the picture unchanged.
bool Texture::SetPixels(const std::vector<Color>& pixels) {
    std::vector<Color32> bytes(pixels.size());
    std::transform(pixels.begin(), pixels.end(), bytes.begin(), RoundToColor32);
    return SetPixels32(bytes);
}

QByteArray Texture::EncodeToPNG(int compressionLevel) const {
    if (image.isNull()) {
        return {};
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (compressionLevel >= 0) {
        // The PNG writer takes a quality 0..100 and maps it to zlib level (100 - q) * 9 / 91;
        // this is the quality that gives exactly the requested level.
        const int level = std::min(compressionLevel, 9);
        // Adding 8 rounds the division by 9 up. Level 1 gives 99 / 9 = 11, so quality 89, which
        // maps back to 11 * 9 / 91 = 1; rounding down would give 10 and fall to level 0.
        writer.setQuality(100 - (91 * level + 8) / 9);
    }
    if (!writer.write(image)) {
        qCWarning(lcPlatform) << "cannot encode PNG:" << writer.errorString();
        return {};
    }
    return bytes;
}

Texture Texture::LoadImage(const QByteArray& bytes) {
    return LoadImage(bytes, LoadLimits{});
}

Texture Texture::LoadImageFile(const QString& path) {
    return LoadImageFile(path, LoadLimits{});
}

Texture Texture::LoadImage(const QByteArray& bytes, const LoadLimits& limits) {
    if (bytes.isEmpty()) {
        return {};
    }
    QBuffer buffer;
    // QBuffer ignores setData while it is open, so the bytes go in first.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return Decode(buffer, limits, QStringLiteral("(%1 bytes)").arg(bytes.size()));
}

Texture Texture::LoadImageFile(const QString& path, const LoadLimits& limits) {
    QFile file(path);
    // An empty or missing path, a directory and a file that will not open give no picture without
    // a log line; refusals after this point are logged by Decode.
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return Decode(file, limits, path);
}

qint64 Texture::DecodeBytes(const QByteArray& start, const LoadLimits& limits) {
    const PictureHeader header = PictureHeader::Read(start);
    if (header.GetFormat() == PictureHeader::Format::None) {
        // A PNG whose header was cut off is told by its signature alone.
        return start.startsWith(QByteArrayView("\x89PNG\r\n\x1a\n", 8)) ? -1 : 0;
    }
    // A recognised format without a usable picture header counts as too short a start, whereas
    // Decode refuses it.
    if (!header.IsPicture()) {
        return -1;
    }
    if (header.Pixels() > limits.maxSourcePixels ||
        header.CoefficientBufferBytes() > limits.maxCoefficientBytes) {
        return 0;
    }
    const QSize size = header.Size();
    QSize out = size;
    if (limits.maxSide > 0 && std::max(size.width(), size.height()) > limits.maxSide) {
        out = size.scaled(limits.maxSide, limits.maxSide, Qt::KeepAspectRatio).expandedTo({1, 1});
    }
    // Widened before multiplying so the product cannot overflow int. For 8000 by 4000 with maxSide
    // 1000 this is 500,000: a JPEG then counts 2 million decoded pixels and 12 million bytes plus
    // coefficients, a PNG all 32 million pixels and 132 million bytes.
    const qint64 outPixels = qint64(out.width()) * out.height();
    // A PNG is decoded whole and then scaled; a JPEG decodes at the nearest of its own
    // fractions at or above the size asked for, up to twice each side.
    const qint64 decodedPixels = header.GetFormat() == PictureHeader::Format::Png
                                     ? header.Pixels()
                                     : std::min(header.Pixels(), 4 * outPixels);
    // The decoded picture, the scaled one and its copy in our pixel format.
    return 4 * (decodedPixels + 2 * outPixels) + header.CoefficientBufferBytes();
}

int Texture::ReadExifOrientation(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        return 1;
    }
    const PictureHeader header = PictureHeader::Read(file);
    if (!header.IsPicture()) {
        return 1;
    }
    // No size limits apply here, since the reader is asked only for its transformation and never
    // to read the pixels.
    QImageReader reader(&file, header.ReaderFormat());
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(false);
    // The reader gives the recorded orientation as the transformation that makes the
    // picture upright; these are the eight EXIF orientations.
    switch (int(reader.transformation())) {
        // Qt builds these values from mirror, flip and quarter-turn bits (Rotate180 is mirror plus
        // flip), so they do not follow EXIF's numbering and need this table.
        case QImageIOHandler::TransformationMirror: return 2;
        case QImageIOHandler::TransformationRotate180: return 3;
        case QImageIOHandler::TransformationFlip: return 4;
        case QImageIOHandler::TransformationFlipAndRotate90: return 5;
        case QImageIOHandler::TransformationRotate90: return 6;
        case QImageIOHandler::TransformationMirrorAndRotate90: return 7;
        case QImageIOHandler::TransformationRotate270: return 8;
        default: return 1;
    }
}
