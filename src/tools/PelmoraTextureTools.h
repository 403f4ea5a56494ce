#pragma once

#include <QString>
#include <QVector2D>

#include "platform/Color.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "tools/ExifOrientation.h"

// Static picture operations: loading picture files upright, sprites, resampling, PNG files.
// Nothing here raises an error: failures give none or false, with a log line.
class PelmoraTextureTools {
public:
    PelmoraTextureTools() = delete;

    // A picture whose longer side is larger is decoded scaled down to this (keeping its
    // proportions): a full-size phone photo would not fit the decoder's allocation limit.
    static constexpr int MAX_LOADED_SIDE = 4096;

    // The picture of a PNG or JPEG file, turned upright for the orientation the caller read
    // from it (the file's own EXIF data is not applied here). None when no file exists at the
    // path, it cannot be read, it is not PNG or JPEG (an SVG is refused, whatever its name),
    // or its header claims more than the platform's loader decodes.
    static Texture LoadTexture(const QString& path, ExifOrientation orientation);
    // The same for a file's bytes already in memory.
    static Texture LoadTexture(const QByteArray& bytes, ExifOrientation orientation);
    // The limits of the loader above.
    static Texture::LoadLimits LoadLimits();

    // The orientation recorded in a photo's EXIF data; ORIENTATION_NORMAL for an empty or
    // missing path, a file without one, or any failure.
    static ExifOrientation ReadExifOrientation(const QString& path);

    // A sprite over the whole picture with the pivot as fractions of its width and height;
    // none without a picture.
    static Sprite TextureToSprite(const Texture& picture, const QVector2D& pivot);

    // The upright picture for a stored picture and its orientation. Orientations 0 and 1, and
    // values outside 0..8, give the source itself (sharing its pixels); the others a new
    // picture, of swapped width and height for 5 to 8.
    static Texture ApplyExifOrientation(const Texture& source, ExifOrientation orientation);

    // The same resampling as Tools::CreateTexture.
    static Texture CreateTexture(int width, int height, const Texture& source,
                                 const Color& background, float uMin, float uMax, float vMin,
                                 float vMax);

    // Writes the picture as PNG, creating or replacing the file; false when there is no
    // picture, it cannot be encoded, or writing fails in any way.
    static bool SaveTextureAsPng(const Texture& picture, const QString& path);
};
