import QtQuick

// The ring around the control that the keyboard is on (reached with Tab), where Space and
// Enter act: white inside a dark edge, so that it reads on the app's colour, on white cards
// and on pictures alike. Put it inside the control; it follows the control's size.
Rectangle {
    id: ring

    required property bool shown
    // The control's own corner radius; pills and round buttons by default.
    property real controlRadius: height / 2

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -3
    radius: controlRadius + 3
    color: "transparent"
    border.width: 2
    border.color: "#ffffff"
    visible: shown
    z: 10

    Rectangle {
        anchors.fill: parent
        anchors.margins: -2
        radius: ring.radius + 2
        color: "transparent"
        border.width: 2
        border.color: "#1b1f24"
    }
}
