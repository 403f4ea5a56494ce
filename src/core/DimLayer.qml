import QtQuick

// The dark layer under a pop-up: it fades in with `shown`, takes every touch meant for the
// screen below, and reports a touch on itself (outside the pop-up) as `clicked`.
Rectangle {
    id: root

    property bool shown: false

    signal clicked()

    anchors.fill: parent
    color: Theme.dim
    opacity: shown ? 1 : 0
    visible: opacity > 0
    z: 100

    Behavior on opacity {
        NumberAnimation { duration: Theme.durationMedium; easing.type: Easing.OutCubic }
    }

    MouseArea {
        anchors.fill: parent
        enabled: root.shown
        onClicked: root.clicked()
        // Wheel and hover stay with the pop-up too.
        onWheel: function(wheel) { wheel.accepted = true; }
        hoverEnabled: true
    }
}
