import QtQuick
import Drumvolta

// Shown instead of the app when its data cannot be opened (StoreFailureController): why, and
// the data folder's path, which can be selected and copied.
Rectangle {
    id: root

    required property StoreFailureController controller

    implicitWidth: 450
    implicitHeight: 360
    color: Theme.surface

    Column {
        anchors.fill: parent
        anchors.margins: Theme.margin
        spacing: Theme.spacing

        Text {
            objectName: "storeFailureTitle"
            width: parent.width
            text: root.controller.title
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.fontHeading
            font.bold: true
            wrapMode: Text.Wrap
        }

        Text {
            objectName: "storeFailureReason"
            width: parent.width
            text: root.controller.reason
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.fontBody
            wrapMode: Text.Wrap
        }

        TextEdit {
            objectName: "storeFailureFolder"
            width: parent.width
            // A path of the user's: any characters, never markup.
            text: root.controller.folder
            textFormat: TextEdit.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.fontSmall
            wrapMode: TextEdit.WrapAnywhere
            readOnly: true
            selectByMouse: true
        }

        PrimaryButton {
            objectName: "storeFailureClose"
            anchors.right: parent.right
            text: root.controller.closeText
            onClicked: root.controller.Close()
        }
    }
}
