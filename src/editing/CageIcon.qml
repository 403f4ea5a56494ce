import QtQuick
import Drumvolta

// The line icons of the cage screens, on a 24-unit grid scaled to `size`: "spin", "edit",
// "duplicate", "share", "delete", "import", "stock", "lines", "numbers", "custom", "picture".
// An unknown name draws nothing.
Item {
    id: root

    property string name: ""
    property color color: Theme.textPrimary
    property real size: 24

    implicitWidth: size
    implicitHeight: size

    function circle(cx, cy, r) {
        return "M" + (cx + r) + " " + cy + " A" + r + " " + r + " 0 1 0 " + (cx - r) + " " + cy
             + " A" + r + " " + r + " 0 1 0 " + (cx + r) + " " + cy + " ";
    }

    readonly property var shapes: ({
        "spin": "M19.2 12 A7.2 7.2 0 1 1 16.6 6.5 M17.2 3.6 V7.2 H13.6",
        "edit": "M4.8 19.2 L5.6 15.5 L15.6 5.5 L18.5 8.4 L8.5 18.4 Z M13.6 7.5 L16.5 10.4",
        "duplicate": "M9 9 H19 V19 H9 Z M15 9 V5 H5 V15 H9",
        "share": circle(17, 5.8, 2.4) + circle(6.8, 12, 2.4) + circle(17, 18.2, 2.4)
                 + "M8.9 10.7 L14.9 7.1 M8.9 13.3 L14.9 16.9",
        "delete": "M4.5 6.8 H19.5 M9.5 6.8 V4.6 H14.5 V6.8 M6.6 6.8 L7.6 19.4 H16.4 L17.4 6.8 "
                  + "M10.2 10.4 V15.8 M13.8 10.4 V15.8",
        "import": "M12 4.2 V14.2 M7.8 10 L12 14.2 L16.2 10 M5 15.4 V19.4 H19 V15.4",
        "stock": circle(8, 8, 3) + circle(16, 8, 3) + circle(8, 16, 3) + circle(16, 16, 3),
        "lines": "M9.5 7 H19 M9.5 12 H19 M9.5 17 H19 M5 7 H5.6 M5 12 H5.6 M5 17 H5.6",
        "numbers": "M10.2 4.6 L8.4 19.4 M15.8 4.6 L14 19.4 M5.2 9.2 H19.4 M4.6 14.8 H18.8",
        "custom": "M12 6.5 V17.5 M6.5 12 H17.5 " + circle(12, 12, 8.5),
        "picture": "M4.2 5.4 H19.8 V18.6 H4.2 Z M4.2 15.6 L9 10.8 L13.2 15 L15.6 12.6 L19.8 16.8 "
                   + circle(15.4, 8.9, 1.6)
    })
    readonly property string path: shapes[name] !== undefined ? shapes[name] : ""

    PathIcon {
        path: root.path
        strokeWidth: 2.2
        color: root.color
    }
}
