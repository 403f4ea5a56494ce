pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl

// A lesser action beside a PrimaryButton: a pill tinted lightly with `accent`, with the text in
// `accent`. On the app's colour, set accent to Theme.backgroundInk.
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

    property color accent: Theme.background
    property string iconName: ""
    property real iconSize: 22

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    topInset: 4
    bottomInset: 4
    leftPadding: 24
    rightPadding: 24
    topPadding: 10
    bottomPadding: 10
    spacing: 8

    font.pixelSize: Theme.fontBody
    font.weight: Font.DemiBold
    font.capitalization: Font.MixedCase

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
                color: control.accent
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
                color: control.accent
                elide: Text.ElideRight
            }
        }
    }

    background: Rectangle {
        implicitWidth: 120
        implicitHeight: 52
        radius: height / 2
        color: Qt.rgba(control.accent.r, control.accent.g, control.accent.b, control.down ? 0.26 : 0.16)
        border.width: 2
        border.color: Qt.rgba(control.accent.r, control.accent.g, control.accent.b, 0.45)
        opacity: control.enabled ? 1 : 0.5

        Ripple {
            width: parent.width
            height: parent.height
            clipRadius: height / 2
            pressed: control.pressed
            anchor: control
            active: control.enabled && (control.down || control.visualFocus || control.hovered)
            color: Qt.rgba(control.accent.r, control.accent.g, control.accent.b, 0.18)
        }
    }
}
