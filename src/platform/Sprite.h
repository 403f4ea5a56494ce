#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QVector2D>

#include "platform/Texture.h"

// A drawable region of a picture: the texture, a rectangle of it in pixels (bottom-up, as
// the texture is addressed: (0, 0) is the bottom-left corner) and a pivot as fractions of
// the rectangle's width and height. A default-constructed sprite is "no sprite".
class Sprite {
public:
    Sprite() = default;
    // No sprite when the texture is none or the rectangle is empty or reaches past it.
    Sprite(Texture texture, const QRectF& rect, const QVector2D& pivot);

    bool IsNull() const { return texture.IsNull(); }
    explicit operator bool() const { return !IsNull(); }

    const Texture& GetTexture() const { return texture; }
    QRectF Rect() const { return rect; }
    QVector2D Pivot() const { return pivot; }
    QSize Size() const { return rect.toAlignedRect().size(); }

    // What the sprite shows, top-down as Qt draws it; for a sprite over the whole texture this
    // shares the texture's pixels. A null image for no sprite.
    QImage ToImage() const;

private:
    Texture texture;
    QRectF rect;
    QVector2D pivot;
};
