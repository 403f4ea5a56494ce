#pragma once

#include "platform/Color.h"

// How a drawn ball looks in the result view, shared by the spin screen and the ball editor's
// preview so that the two always agree.
class ResultBallLook {
public:
    ResultBallLook() = delete;

    // The label under the text: the ball's own colour (opaque), unless the text colour does
    // not read on it, then white or black, whichever reads better.
    static Color LabelColour(const Color& ball, const Color& text);
};
