pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl

// The main action of a screen: a big rounded pill filled with the app's colour (or any
// `fillColor`), with an optional icon before the text. On the app's colour itself, give it a
// white fill; the ink follows the fill.
T.Button {
    id: control

    // Screen readers name it by its text (icon-only uses name it themselves).
    Accessible.name: control.text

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

    property color fillColor: Theme.background
    property color inkColor: Theme.textOn(fillColor)
    property string iconName: ""
    property real iconSize: 26

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    topInset: 4
    bottomInset: 4
    leftPadding: 28
    rightPadding: 28
    topPadding: 12
    bottomPadding: 12
    spacing: 10

    font.pixelSize: Theme.fontButton
    font.weight: Font.Bold
    font.capitalization: Font.MixedCase
    Material.elevation: control.down ? 8 : 3

    // Given by id: an inline content item could not name its label.
    contentItem: content
    Item {
        id: content
        // Sized by the natural text; a narrower button elides the text, kept centred.
        readonly property real iconPart: control.iconName === "" ? 0
            : control.iconSize + (control.text !== "" ? control.spacing : 0)
        implicitWidth: iconPart + (control.text !== "" ? label.implicitWidth : 0)
        implicitHeight: Math.max(control.iconName !== "" ? control.iconSize : 0, label.implicitHeight)

        Row {
            anchors.centerIn: parent
            spacing: control.spacing

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                visible: control.iconName !== ""
                name: control.iconName
                size: control.iconSize
                color: control.enabled ? control.inkColor : Theme.textSecondary
            }
            Text {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                visible: control.text !== ""
                width: Math.min(implicitWidth,
                                Math.max(0, control.availableWidth - content.iconPart))
                text: control.text
                textFormat: Text.PlainText
                font: control.font
                color: control.enabled ? control.inkColor : Theme.textSecondary
                elide: Text.ElideRight
            }
        }
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 60
        radius: height / 2
        color: control.enabled ? control.fillColor : "#d3d6dd"

        layer.enabled: control.enabled
        layer.effect: ElevationEffect {
            elevation: control.Material.elevation
        }

        Ripple {
            width: parent.width
            height: parent.height
            clipRadius: height / 2
            pressed: control.pressed
            anchor: control
            active: control.enabled && (control.down || control.visualFocus || control.hovered)
            color: Qt.rgba(control.inkColor.r, control.inkColor.g, control.inkColor.b, 0.2)
        }
    }
}
