#include "tools/PelmoraTextureTools.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/Files.h"
#include "platform/Log.h"
#include "tools/Tools.h"

namespace {

// Source pixel of new pixel (x, y), both bottom-up: sx = ax·x + bx·y + cx, sy = ay·x + by·y + cy.
struct Mapping {
    int ax, bx, cx;
    int ay, by, cy;
};

// The mappings for orientations 2 to 8 in a w × h source.
bool MappingFor(ExifOrientation orientation, int w, int h, Mapping& m) {
    switch (orientation) {
        case ExifOrientation::ORIENTATION_FLIP_HORIZONTAL:  // (w − 1 − x, y)
            m = {-1, 0, w - 1, 0, 1, 0};
            return true;
        case ExifOrientation::ORIENTATION_ROTATE_180:  // (w − 1 − x, h − 1 − y)
            m = {-1, 0, w - 1, 0, -1, h - 1};
            return true;
        case ExifOrientation::ORIENTATION_FLIP_VERTICAL:  // (x, h − 1 − y)
            m = {1, 0, 0, 0, -1, h - 1};
            return true;
        case ExifOrientation::ORIENTATION_TRANSPOSE:  // (w − 1 − y, h − 1 − x)
            m = {0, -1, w - 1, -1, 0, h - 1};
            return true;
        case ExifOrientation::ORIENTATION_ROTATE_90:  // (w − 1 − y, x)
            m = {0, -1, w - 1, 1, 0, 0};
            return true;
        case ExifOrientation::ORIENTATION_TRANSVERSE:  // (y, x)
            m = {0, 1, 0, 1, 0, 0};
            return true;
        case ExifOrientation::ORIENTATION_ROTATE_270:  // (y, h − 1 − x)
            m = {0, 1, 0, -1, 0, h - 1};
            return true;
        default:
            return false;
    }
}

}  // namespace

Texture::LoadLimits PelmoraTextureTools::LoadLimits() {
    // The platform's one loader: PNG and JPEG only, the source size limited, big pictures
    // decoded scaled down.
    Texture::LoadLimits limits;
    limits.maxSide = MAX_LOADED_SIDE;
    return limits;
}

Texture PelmoraTextureTools::LoadTexture(const QString& path, ExifOrientation orientation) {
    if (path.isEmpty() || !Files::Exists(path)) {
        return {};
    }
    const Texture picture = Texture::LoadImageFile(path, LoadLimits());
    if (picture.IsNull()) {
        qCWarning(lcFiles) << "cannot load picture" << path;
        return {};
    }
    // Textures clamp at their edges already.
    return ApplyExifOrientation(picture, orientation);
}

Texture PelmoraTextureTools::LoadTexture(const QByteArray& bytes, ExifOrientation orientation) {
    const Texture picture = Texture::LoadImage(bytes, LoadLimits());
    if (picture.IsNull()) {
        qCWarning(lcFiles) << "cannot load a picture of" << bytes.size() << "bytes";
        return {};
    }
    return ApplyExifOrientation(picture, orientation);
}

ExifOrientation PelmoraTextureTools::ReadExifOrientation(const QString& path) {
    return static_cast<ExifOrientation>(Texture::ReadExifOrientation(path));
}

Sprite PelmoraTextureTools::TextureToSprite(const Texture& picture, const QVector2D& pivot) {
    if (picture.IsNull()) {
        return {};
    }
    return Sprite(picture, QRectF(0.0, 0.0, picture.Width(), picture.Height()), pivot);
}

Texture PelmoraTextureTools::ApplyExifOrientation(const Texture& source,
                                                  ExifOrientation orientation) {
    const int w = source.Width();
    const int h = source.Height();
    Mapping m{};
    if (source.IsNull() || !MappingFor(orientation, w, h, m)) {
        if (!source.IsNull() && (int(orientation) < 0 || int(orientation) > 8)) {
            qCWarning(lcFiles) << "unknown picture orientation" << int(orientation);
        }
        return source;
    }
    const bool quarterTurn = int(orientation) >= 5;
    const int newWidth = quarterTurn ? h : w;
    const int newHeight = quarterTurn ? w : h;
    QImage result(newWidth, newHeight, source.Image().format());
    if (result.isNull()) {
        qCWarning(lcFiles) << "cannot allocate a picture of" << newWidth << "x" << newHeight;
        return {};
    }

    // Every mapping is affine, so the source pixel of (x, y) is base + x·dx + y·dy in the
    // source's top-down words; going tile by tile keeps the column reads of a quarter turn in
    // the cache.
    const QImage& image = source.Image();
    const auto* src = reinterpret_cast<const std::uint32_t*>(image.constBits());
    const std::ptrdiff_t stride = image.bytesPerLine() / 4;
    const std::ptrdiff_t base = std::ptrdiff_t(h - 1 - m.cy) * stride + m.cx;
    const std::ptrdiff_t dx = m.ax - std::ptrdiff_t(m.ay) * stride;
    const std::ptrdiff_t dy = m.bx - std::ptrdiff_t(m.by) * stride;
    constexpr int kTile = 64;
    for (int ty = 0; ty < newHeight; ty += kTile) {
        const int yEnd = std::min(ty + kTile, newHeight);
        for (int tx = 0; tx < newWidth; tx += kTile) {
            const int xEnd = std::min(tx + kTile, newWidth);
            for (int y = ty; y < yEnd; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(result.scanLine(newHeight - 1 - y));
                const std::uint32_t* from = src + base + std::ptrdiff_t(y) * dy + tx * dx;
                for (int x = tx; x < xEnd; ++x, from += dx) {
                    row[x] = *from;
                }
            }
        }
    }
    return Texture(result);
}

Texture PelmoraTextureTools::CreateTexture(int width, int height, const Texture& source,
                                           const Color& background, float uMin, float uMax,
                                           float vMin, float vMax) {
    return Tools::CreateTexture(width, height, source, background, uMin, uMax, vMin, vMax);
}

bool PelmoraTextureTools::SaveTextureAsPng(const Texture& picture, const QString& path) {
    if (!Tools::SaveTextureAsPng(picture, path)) {
        qCWarning(lcFiles) << "cannot save picture as" << path;
        return false;
    }
    return true;
}
