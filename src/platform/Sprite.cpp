/*
 * Checks a picture region when a sprite is built and cuts it out as an image on request. A
 * rejected region leaves the members at their defaults, so the texture alone tells whether there
 * is a sprite.
 */
#include "platform/Sprite.h"

#include <cmath>
#include <utility>

#include "platform/Log.h"

Sprite::Sprite(Texture source, const QRectF& area, const QVector2D& pivotFraction) {
    if (source.IsNull()) {
        return;
    }
    const QRectF bounds(0.0, 0.0, source.Width(), source.Height());
    if (area.isEmpty() || !bounds.contains(area) || !std::isfinite(pivotFraction.x()) ||
        !std::isfinite(pivotFraction.y())) {
        qCWarning(lcPlatform) << "sprite rectangle" << area << "does not fit a picture of"
                              << source.Width() << "x" << source.Height();
        return;
    }
    texture = std::move(source);
    rect = area;
    pivot = pivotFraction;
}

QImage Sprite::ToImage() const {
    if (IsNull()) {
        return {};
    }
    const QImage& image = texture.Image();
    const QRect pixels = rect.toAlignedRect();
    if (pixels == image.rect()) {
        return image;
    }
    // The rectangle's bottom edge is y; QImage counts rows from the top.
    const int top = image.height() - (pixels.y() + pixels.height());
    // In a picture 100 pixels high, a rectangle at y 10 with height 20 starts at row 70.
    return image.copy(QRect(pixels.x(), top, pixels.width(), pixels.height()));
}
