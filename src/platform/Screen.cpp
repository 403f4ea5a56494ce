#include "platform/Screen.h"

namespace {
// A phone-shaped default, so headless runs have a sensible size.
float screenWidth = 450.0f;
float screenHeight = 800.0f;
float screenDpi = 160.0f;
}  // namespace

float Screen::Width() { return screenWidth; }
float Screen::Height() { return screenHeight; }
float Screen::Dpi() { return screenDpi; }

void Screen::SetSize(float width, float height) {
    screenWidth = width;
    screenHeight = height;
}

void Screen::SetDpi(float dpi) { screenDpi = dpi; }
