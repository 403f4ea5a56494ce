pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Drumvolta

// The options of one cage (OverlayCageOptionsController): spin as the main action, then edit,
// duplicate and share, and delete apart in the corner.
OverlaySheet {
    id: root

    property OverlayCageOptionsController controller

    shown: root.controller !== null && root.controller.visible
    title: root.controller ? root.controller.cageName : ""
    onBackgroundClicked: root.controller.OnButtonBack()

    component OptionTile: T.Button {
        id: tile

        property string iconName: ""

        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 92
        padding: 6

        background: Rectangle {
            radius: Theme.radius - 4
            color: Theme.surfaceVariant
            Ripple {
                width: parent.width
                height: parent.height
                clipRadius: parent.radius
                pressed: tile.pressed
                anchor: tile
                active: tile.down || tile.hovered
                color: Qt.rgba(0, 0, 0, 0.07)
            }
        }

        contentItem: Column {
            spacing: 6
            topPadding: 10
            CageIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: tile.iconName
                size: 28
                color: root.controller ? root.controller.buttonColor : Theme.background
            }
            Text {
                width: parent.width
                text: tile.text
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.fontSmall + 1
                font.weight: Font.DemiBold
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
            }
        }
    }

    PrimaryButton {
        objectName: "optionSpin"
        width: parent.width
        implicitHeight: 68
        fillColor: root.controller ? root.controller.buttonColor : Theme.background
        iconName: "play"
        text: Texts.get("CageOptionSpin", Texts.revision)
        onClicked: root.controller.OnButtonSpin()
    }

    RowLayout {
        width: parent.width
        spacing: 10
        enabled: root.controller !== null && !root.controller.exporting

        OptionTile {
            objectName: "optionEdit"
            iconName: "edit"
            text: Texts.get("CageOptionEdit", Texts.revision)
            onClicked: root.controller.OnButtonEdit()
        }
        OptionTile {
            objectName: "optionDuplicate"
            iconName: "duplicate"
            text: Texts.get("CageOptionDuplicate", Texts.revision)
            onClicked: root.controller.OnButtonDuplicate()
        }
        OptionTile {
            objectName: "optionShare"
            iconName: "share"
            text: Texts.get("Share", Texts.revision)
            onClicked: root.controller.OnButtonShare()
        }
    }

    // While the cage file is written: how far it got, as the import shows it.
    ProgressBar {
        objectName: "exportProgress"
        width: parent.width
        visible: root.controller !== null && root.controller.exporting
                 && root.controller.ballsToWrite > 1
        from: 0
        to: root.controller ? Math.max(1, root.controller.ballsToWrite) : 1
        value: root.controller ? root.controller.ballsWritten : 0
        Material.accent: root.controller ? root.controller.buttonColor : Theme.background
    }

    Label {
        anchors.horizontalCenter: parent.horizontalCenter
        visible: root.controller !== null && root.controller.exporting
                 && root.controller.ballsToWrite > 1
        text: root.controller ? root.controller.ballsWritten + " / " + root.controller.ballsToWrite
                              : ""
        textFormat: Text.PlainText
        color: "#616161"
    }

    corner: [
        CageIconButton {
            // Deleting sits apart from the everyday options; the question follows.
            objectName: "optionDelete"
            Accessible.name: Texts.get("CageOptionDelete", Texts.revision)
            iconName: "delete"
            iconColor: "#d32f2f"
            onClicked: root.controller.OnButtonDelete()
        }
    ]
}
