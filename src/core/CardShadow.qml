pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material.impl

// The soft shadow under a raised card, drawn behind it from three glows of the card's size
// and corners (Material's shadows for a resting card, elevation 2, and a lifted one, 10).
// It needs no offscreen layer: a layer per card would cost a texture and a render pass for
// every row of a list.
Item {
    id: root

    // The card: the shadow takes its place, size and corner radius. Place the shadow before
    // it, in the same parent.
    required property Rectangle source
    property int elevation: 2

    readonly property var shadow: elevation >= 10
        ? [{ offset: 6, blur: 6, spread: -3 }, { offset: 10, blur: 14, spread: 1 },
           { offset: 4, blur: 18, spread: 3 }]
        : [{ offset: 1, blur: 5, spread: 0 }, { offset: 2, blur: 2, spread: 0 },
           { offset: 3, blur: 1, spread: -2 }]
    readonly property var alphas: [0.2, 0.14, 0.12]
    // The card may go first when the row is taken down.
    readonly property real radius: source ? source.radius : 0

    x: source ? source.x : 0
    y: source ? source.y : 0
    width: source ? source.width : 0
    height: source ? source.height : 0
    visible: source !== null && source.visible

    Repeater {
        model: 3
        RectangularGlow {
            required property int index
            readonly property var part: root.shadow[index]
            x: -part.spread
            y: -part.spread + part.offset
            width: root.width + 2 * part.spread
            height: root.height + 2 * part.spread
            glowRadius: part.blur / 2
            spread: 0.05
            cornerRadius: part.blur + root.radius
            color: Qt.rgba(0, 0, 0, root.alphas[index])
        }
    }
}
