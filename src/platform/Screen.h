#pragma once

// The size of the app's screen in pixels, as the window reports it.
class Screen {
public:
    Screen() = delete;
    static float Width();
    static float Height();
    static float Dpi();
    static void SetSize(float width, float height);
    static void SetDpi(float dpi);
};
