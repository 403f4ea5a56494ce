#pragma once

#include <QList>

#include "platform/Color.h"

// The fixed palettes offered to the user. Each is built on first use and then kept: every
// call returns the same list.
class Colors {
public:
    Colors() = delete;

    static const QList<Color>& GetCageColors();
    static const QList<Color>& GetAppBackgroundColors();
    static const QList<Color>& GetBallColors();
    // The text colours offered are exactly the ball colours.
    static const QList<Color>& GetBallTextColors();
};
