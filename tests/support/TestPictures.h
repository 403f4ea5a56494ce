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
// The JPEG with an EXIF block recording the orientation, as a phone camera writes it.
QByteArray WithExifOrientation(const QByteArray& jpeg, int orientation);

}  // namespace TestPictures
