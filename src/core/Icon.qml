import QtQuick

// A small vector icon drawn on a 24-unit grid and scaled to `size`: "back", "close", "add",
// "minus", "check", "chevron", "play", "heart", "settings", "more", "drag", "trash", "lock",
// "sound", "export", "refill". An unknown name draws nothing.
Item {
    id: root

    property string name: ""
    property color color: Theme.textPrimary
    property real size: 24

    implicitWidth: size
    implicitHeight: size

    readonly property var shapes: ({
        "back": { d: "M19 12 H5.5 M11 5.5 L4.5 12 L11 18.5", fill: false },
        "close": { d: "M6.5 6.5 L17.5 17.5 M17.5 6.5 L6.5 17.5", fill: false },
        "add": { d: "M12 5 V19 M5 12 H19", fill: false },
        "minus": { d: "M5 12 H19", fill: false },
        "check": { d: "M5 12.5 L10 17.5 L19 7", fill: false },
        "chevron": { d: "M9.5 5.5 L16 12 L9.5 18.5", fill: false },
        "drag": { d: "M5 8 H19 M5 12 H19 M5 16 H19", fill: false },
        "trash": { d: "M4.5 7 H19.5 M9.5 7 V4.5 H14.5 V7 M6.5 7 L7.5 20 H16.5 L17.5 7 "
                      + "M10.3 10.5 V16.5 M13.7 10.5 V16.5", fill: false },
        "lock": { d: "M6.5 11 H17.5 V20 H6.5 Z M9 11 V8 A3 3 0 0 1 15 8 V11", fill: false },
        "sound": { d: "M4 9.5 H8 L13 5.5 V18.5 L8 14.5 H4 Z M16 9 A4 4 0 0 1 16 15 "
                      + "M18.5 6.5 A7.5 7.5 0 0 1 18.5 17.5", fill: false },
        "export": { d: "M12 14.5 V4 M7.5 8.5 L12 4 L16.5 8.5 M5 12.5 V19.5 H19 V12.5", fill: false },
        "play": { d: "M8 4.8 L19.5 12 L8 19.2 Z", fill: true },
        // An arrow coming round to its start: the drum filled again.
        "refill": { d: "M19 12 A7 7 0 1 1 16.2 6.4 M17.2 2.8 L16.6 6.8 L12.6 6.2", fill: false },
        "heart": { d: "M12 20.5 C7.5 17 3 13.4 3 8.9 C3 6 5.2 3.8 7.9 3.8 C9.6 3.8 11.1 4.7 12 6.1 "
                      + "C12.9 4.7 14.4 3.8 16.1 3.8 C18.8 3.8 21 6 21 8.9 C21 13.4 16.5 17 12 20.5 Z",
                   fill: true },
        "more": { d: root.dots(), fill: true },
        "settings": { d: root.gear(), fill: true }
    })
    readonly property var shape: shapes[name] !== undefined ? shapes[name] : null

    function circle(cx, cy, r) {
        return "M" + (cx + r) + " " + cy + " A" + r + " " + r + " 0 1 0 " + (cx - r) + " " + cy
             + " A" + r + " " + r + " 0 1 0 " + (cx + r) + " " + cy + " Z ";
    }

    function dots() {
        return circle(12, 5.5, 2) + circle(12, 12, 2) + circle(12, 18.5, 2);
    }

    // Eight teeth round a wheel with a hole in the middle.
    function gear() {
        const teeth = 8, outer = 10.6, inner = 8.1, hole = 3.3;
        const step = 2 * Math.PI / teeth;
        const point = function(r, a) {
            return (12 + r * Math.cos(a)).toFixed(3) + " " + (12 + r * Math.sin(a)).toFixed(3);
        };
        let d = "";
        for (let i = 0; i < teeth; ++i) {
            const a = i * step;
            d += (i === 0 ? "M" : " L") + point(inner, a - step * 0.3)
               + " L" + point(outer, a - step * 0.18) + " L" + point(outer, a + step * 0.18)
               + " L" + point(inner, a + step * 0.3)
               + " A" + inner + " " + inner + " 0 0 1 " + point(inner, a + step * 0.7);
        }
        return d + " Z " + circle(12, 12, hole);
    }

    PathIcon {
        path: root.shape ? root.shape.d : ""
        fill: root.shape ? root.shape.fill : false
        strokeWidth: 2.4
        color: root.color
    }
}
