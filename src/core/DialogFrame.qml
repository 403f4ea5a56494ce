import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl

// The card of a pop-up over a DimLayer: white, rounded, centred, with an optional title in the
// title font. Its children stack in a column; it pops in when `shown` turns true.
Rectangle {
    id: root

    property bool shown: false
    property string title: ""
    default property alias content: column.data

    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 2 * Theme.margin : 400, 420)
    height: column.implicitHeight + 2 * 24
    radius: Theme.radiusLarge
    color: Theme.surface
    z: 101
    visible: opacity > 0
    opacity: shown ? 1 : 0
    scale: shown ? 1 : 0.9

    Material.elevation: 12
    layer.enabled: visible
    layer.effect: ElevationEffect {
        elevation: 12
    }

    Behavior on opacity {
        NumberAnimation { duration: Theme.durationMedium; easing.type: Easing.OutCubic }
    }
    Behavior on scale {
        NumberAnimation { duration: Theme.durationMedium; easing.type: Easing.OutBack }
    }

    MouseArea {
        // Touches on the card stay on it.
        anchors.fill: parent
    }

    Column {
        id: column
        anchors.top: parent.top
        anchors.topMargin: 24
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        spacing: 20

        Text {
            width: parent.width
            visible: root.title !== ""
            text: root.title
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.family: Theme.titleFamily
            font.pixelSize: Theme.fontHeading
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }
}
