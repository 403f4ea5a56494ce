pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl

// A round, touch-sized button showing one Icon: back, close, the feedback heart, menus.
// Without a fill it is flat, as in a title bar.
T.Button {
    id: control

    // The keyboard: once Tab has reached the button, Space (its own) and Enter press it, before
    // any shortcut of the screen.
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()
    Keys.onShortcutOverride: function(event) {
        event.accepted = control.visualFocus && (event.key === Qt.Key_Space
            || event.key === Qt.Key_Return || event.key === Qt.Key_Enter);
    }

    FocusRing {
        shown: control.visualFocus
    }

    property string iconName: ""
    property color iconColor: Theme.backgroundInk
    property color fillColor: "transparent"
    property real iconSize: 26

    implicitWidth: Theme.touchSize
    implicitHeight: Theme.touchSize
    padding: 0
    Material.elevation: fillColor.a > 0 ? (control.down ? 6 : 2) : 0

    contentItem: Item {
        Icon {
            anchors.centerIn: parent
            name: control.iconName
            size: control.iconSize
            color: control.iconColor
            opacity: control.enabled ? 1 : 0.4
        }
    }

    background: Rectangle {
        radius: width / 2
        color: control.fillColor

        layer.enabled: control.fillColor.a > 0
        layer.effect: ElevationEffect {
            elevation: control.Material.elevation
        }

        Ripple {
            width: parent.width
            height: parent.height
            clipRadius: width / 2
            pressed: control.pressed
            anchor: control
            active: control.enabled && (control.down || control.visualFocus || control.hovered)
            color: Qt.rgba(control.iconColor.r, control.iconColor.g, control.iconColor.b, 0.22)
        }
    }
}
