pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl

// One touchable row of a list: a rounded white card with an optional leading colour swatch or
// picture, a title, an optional subtitle, and a chevron (or the row's own trailing children).
T.ItemDelegate {
    id: control

    property string title: ""
    property string subtitle: ""
    property color swatchColor: "transparent"
    property url picture: ""
    property bool chevronVisible: true
    default property alias trailing: trailingRow.data

    implicitWidth: 400
    implicitHeight: Math.max(Theme.rowHeight, textColumn.implicitHeight + 24)
    leftPadding: 16
    rightPadding: 12

    font.pixelSize: Theme.fontBody

    background: Rectangle {
        radius: Theme.radius - 4
        color: Theme.surface
        border.width: 1
        border.color: Theme.divider

        Ripple {
            width: parent.width
            height: parent.height
            clipRadius: parent.radius
            pressed: control.pressed
            anchor: control
            active: control.enabled && (control.down || control.visualFocus || control.hovered)
            color: Qt.rgba(Theme.background.r, Theme.background.g, Theme.background.b, 0.16)
        }
    }

    // Given by id: the row's height is read from its text column.
    contentItem: content
    Item {
        id: content
        Rectangle {
            id: swatch
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: visible ? 40 : 0
            height: 40
            radius: 20
            visible: control.swatchColor.a > 0 || String(control.picture) !== ""
            color: control.swatchColor.a > 0 ? control.swatchColor : Theme.surfaceVariant
            clip: true

            Image {
                anchors.fill: parent
                visible: String(control.picture) !== ""
                source: control.picture
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
            }
        }

        Column {
            id: textColumn
            anchors.left: swatch.right
            anchors.leftMargin: swatch.visible ? 14 : 0
            anchors.right: trailingRow.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            Text {
                width: parent.width
                text: control.title
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.fontBody
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Text {
                width: parent.width
                visible: text !== ""
                text: control.subtitle
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.fontSmall
                elide: Text.ElideRight
            }
        }

        Row {
            id: trailingRow
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                visible: control.chevronVisible
                name: "chevron"
                color: Theme.textSecondary
            }
        }
    }
}
