/*
 * Picks a label colour that contrasts with the text by at least 3, trying the ball's colour first.
 */
#include "spin/ResultBallLook.h"

#include "tools/PelmoraColorTools.h"

Color ResultBallLook::LabelColour(const Color& ballColour, const Color& text) {
    constexpr float READABLE = 3.0f;
    const Color ball = {ballColour.r, ballColour.g, ballColour.b, 1.0f};
    if (PelmoraColorTools::ContrastRatio(text, ball) >= READABLE) {
        return ball;
    }
    // On a tie white wins.
    return PelmoraColorTools::ContrastRatio(text, Color::White()) >=
                   PelmoraColorTools::ContrastRatio(text, Color::Black())
               ? Color::White()
               : Color::Black();
}
