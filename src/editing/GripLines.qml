pragma ComponentBehavior: Bound
import QtQuick
import Drumvolta

// The grip of a reorderable row: the "drag" icon's three lines, drawn as rounded bars. The
// icon's own offscreen layer in every row of a list would cost a render pass each.
Item {
    id: root

    property color color: Theme.textSecondary
    property real size: 24

    implicitWidth: size
    implicitHeight: size

    Item {
        width: 24
        height: 24
        scale: root.size / 24
        transformOrigin: Item.TopLeft

        Repeater {
            // The icon's lines on its 24-unit grid: y = 8, 12, 16 from x = 5 to 19, 2.4 wide.
            model: [8, 12, 16]
            Rectangle {
                id: line
                required property int modelData
                x: 5 - line.height / 2
                y: line.modelData - line.height / 2
                width: 14 + line.height
                height: 2.4
                radius: line.height / 2
                antialiasing: true
                color: root.color
            }
        }
    }
}
