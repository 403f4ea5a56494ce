import QtQuick
import QtQuick.Controls.Material.impl

// The soft shadow under a raised card, drawn behind it from three glows of the card's size
// and corners (Material's shadows for a resting card, elevation 2, and a lifted one, 10).
// It needs no offscreen layer: a layer per card would cost a texture and a render pass for
// every row of a list.
Item {
    id: root

    // The card: the shadow takes its size and corner radius. Place the shadow before it.
    required property Item source
    property int elevation: 2

    readonly property var shadow: elevation >= 10
        ? [{ offset: 6, blur: 6, spread: -3 }, { offset: 10, blur: 14, spread: 1 },
           { offset: 4, blur: 18, spread: 3 }]
        : [{ offset: 1, blur: 5, spread: 0 }, { offset: 2, blur: 2, spread: 0 },
           { offset: 3, blur: 1, spread: -2 }]
    readonly property var alphas: [0.2, 0.14, 0.12]

    x: source.x
    y: source.y
    width: source.width
    height: source.height
    visible: source.visible

    Repeater {
        model: 3
        BoxShadow {
            required property int index
            offsetY: root.shadow[index].offset
            blurRadius: root.shadow[index].blur
            spreadRadius: root.shadow[index].spread
            color: Qt.rgba(0, 0, 0, root.alphas[index])
            source: root.source
        }
    }
}
