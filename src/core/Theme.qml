pragma Singleton
import QtQuick

// The look shared by every view: the app's background colour and the colours made from it,
// sizes for touch, corner radii and the fonts. Views read it as Theme.<name>.
QtObject {
    id: theme

    // The cage app's background colour, chosen in the settings. The app's window binds it to
    // the app controller's; a window shown without one (a notice before the app starts) keeps
    // the default colour.
    property color background: "#009688"
    readonly property color backgroundDark: Qt.darker(background, 1.35)
    readonly property color backgroundLight: Qt.lighter(background, 1.25)
    // Text and icons drawn straight on the background colour.
    readonly property color backgroundInk: theme.textOn(theme.background)
    readonly property color backgroundInkSoft: Qt.rgba(backgroundInk.r, backgroundInk.g,
                                                       backgroundInk.b, 0.86)

    // Cards, dialogs and rows.
    readonly property color surface: "#ffffff"
    readonly property color surfaceVariant: "#f3f4f7"
    readonly property color textPrimary: "#1d2230"
    readonly property color textSecondary: "#5d6475"
    readonly property color divider: "#e3e5ea"
    readonly property color heart: "#ec407a"
    // Under pop-ups.
    readonly property color dim: "#8c000000"

    // Sizes in the 450-pixel-wide design.
    readonly property int touchSize: 56
    readonly property int minTouchSize: 48
    readonly property int rowHeight: 64
    readonly property int titleBarHeight: 64
    readonly property int margin: 20
    readonly property int spacing: 12
    readonly property int radiusSmall: 12
    readonly property int radius: 20
    readonly property int radiusLarge: 28

    readonly property int fontSmall: 14
    readonly property int fontBody: 17
    readonly property int fontButton: 18
    readonly property int fontHeading: 24
    readonly property int fontTitle: 30
    readonly property int fontDisplay: 64

    // The party font for names and headings. Body texts keep the app's default font (the body
    // font with the fallbacks for other scripts); letters the title font lacks, and a missing
    // title font, fall back to the system's fonts.
    readonly property string titleFamily: "Luckiest Guy"

    readonly property int durationShort: 120
    readonly property int durationMedium: 220

    // White, or a dark ink on light colours (amber, light green) where white would not read.
    function textOn(c) {
        const lin = function(v) { return v <= 0.04045 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4); };
        const luminance = 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
        return luminance > 0.4 ? "#1d2230" : "#ffffff";
    }
}
