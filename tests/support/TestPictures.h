#pragma once

#include <QByteArray>
#include <QImage>

#include <cstdint>

#include "platform/Texture.h"

// Pictures made by tests.
namespace TestPictures {

// Random pixels from a fixed seed; with `opaque` every alpha is 255.
Texture RandomTexture(int width, int height, unsigned seed, bool opaque = false);
// A well-formed PNG that claims the given size, with no pixel data.
QByteArray PngHeaderClaiming(std::uint32_t width, std::uint32_t height);
QByteArray Jpeg(const QImage& image, int quality = 90);
// A JPEG of the given size, colour with 4:2:0 subsampling, every block a flat mid grey. Its
// Huffman tables hold one code each, so any size stays small on disk: 20000 x 20000 is
// about 2.3 MB. Progressive files carry their first (DC) scan only. Without `withScan` the
// file ends after the headers, as a decompression bomb does.
QByteArray FlatJpeg(int width, int height, bool progressive, bool withScan = true);
// An SVG document that draws the picture at `href` (say "file:///home/me/photo.png").
QByteArray SvgShowing(const QString& href, int width = 64, int height = 64);
// The JPEG with an EXIF block recording the orientation, as a phone camera writes it.
QByteArray WithExifOrientation(const QByteArray& jpeg, int orientation);

}  // namespace TestPictures
