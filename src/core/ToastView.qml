import QtQuick
import QtQuick.Controls
import Drumvolta

// The toast at the bottom of the screen: shows the toast service's current message and fades
// in and out with it. It takes no touches, so the screen under it stays usable.
Item {
    id: root

    // The toast service; none shows nothing.
    property PelmoraToast source: null

    readonly property bool shown: source !== null && source.visible

    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.bottomMargin: 64
    height: bubble.height
    z: 1000

    Rectangle {
        id: bubble
        objectName: "toastBubble"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(label.implicitWidth + 40, root.width - 48)
        height: label.implicitHeight + 24
        radius: Math.min(height / 2, 20)
        color: "#E6323232"
        opacity: root.shown ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation { duration: 150 }
        }

        Label {
            id: label
            objectName: "toastText"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, root.width - 88)
            text: root.source ? root.source.message : ""
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 16
            wrapMode: Text.Wrap
            maximumLineCount: 4
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
