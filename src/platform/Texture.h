#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <vector>

#include "platform/Color.h"

// A picture of the app: a QImage in RGBA8888 (bytes r, g, b, a, not premultiplied),
// addressed bottom-up: (0, 0) is the bottom-left pixel, as every picture operation of the
// system expects. The flip to QImage's top-down rows happens only here.
//
// A default-constructed texture is "no picture" (IsNull). Reads outside the picture clamp to
// its edges; writes outside it are ignored.
class Texture {
public:
    // Limits for decoding files that come from outside the app.
    struct LoadLimits {
        // A picture with a longer side is decoded scaled down to it (keeping its proportions).
        int maxSide = 4096;
        // A file whose header claims more pixels than this is refused outright.
        qint64 maxSourcePixels = 20000LL * 20000LL;
        // Progressive JPEG files hold every coefficient of the full-size picture while they
        // decode, whatever the output size: refused above this (a 32-megapixel photo with
        // the usual colour subsampling needs 96 MB).
        qint64 maxCoefficientBytes = 96LL * 1024 * 1024;
    };

    static constexpr int PNG_DEFAULT_COMPRESSION = -1;  // zlib's default level
    static constexpr int PNG_FAST_COMPRESSION = 1;

    Texture() = default;
    // A new picture of transparent black pixels (none when a side is not positive).
    Texture(int width, int height);
    // Takes over an image, converting it to RGBA8888 when needed.
    explicit Texture(const QImage& image);

    bool IsNull() const { return image.isNull(); }
    explicit operator bool() const { return !IsNull(); }

    int Width() const { return image.width(); }
    int Height() const { return image.height(); }

    Color GetPixel(int x, int y) const;
    Color32 GetPixel32(int x, int y) const;
    void SetPixel(int x, int y, const Color& colour);  // rounded to bytes
    void SetPixel32(int x, int y, Color32 colour);

    // Bilinear sample at (u, v) in 0..1 (v = 0 is the bottom edge), clamped at the edges;
    // pixel centres lie at ((x + 0.5) / width, (y + 0.5) / height).
    Color GetPixelBilinear(float u, float v) const;

    // All pixels row by row from the bottom row up, each row left to right.
    std::vector<Color> GetPixels() const;
    std::vector<Color32> GetPixels32() const;
    // Replaces all pixels; ignored unless the count is Width() * Height().
    bool SetPixels(const std::vector<Color>& pixels);
    bool SetPixels32(const std::vector<Color32>& pixels);

    // PNG bytes, or empty when there is no picture or encoding fails. The level is zlib's
    // (0 = store, 1 = fastest, 9 = smallest, -1 = default).
    QByteArray EncodeToPNG(int compressionLevel = PNG_DEFAULT_COMPRESSION) const;

    // Decodes PNG or JPEG, recognised by their own signatures: other formats the image
    // plug-ins know (SVG, GIF, ...) are refused. A broken file, or one whose picture exceeds
    // the limits, gives none; EXIF orientation is not applied.
    static Texture LoadImage(const QByteArray& bytes);
    static Texture LoadImage(const QByteArray& bytes, const LoadLimits& limits);
    static Texture LoadImageFile(const QString& path);
    static Texture LoadImageFile(const QString& path, const LoadLimits& limits);
    // About the most memory decoding a picture holds at once, told by the start of its file
    // (its header): 0 when the loader would refuse it unread, -1 when the start given is too
    // short to tell.
    static qint64 DecodeBytes(const QByteArray& start, const LoadLimits& limits);
    // The EXIF orientation (1..8) recorded in a PNG or JPEG file; 1 when there is none, the
    // file cannot be read or is of another format. The pixels are not turned.
    static int ReadExifOrientation(const QString& path);

    const QImage& Image() const { return image; }

private:
    // QImage row of the bottom-up row y.
    int Row(int y) const { return image.height() - 1 - y; }

    QImage image;
};
