import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Drumvolta

// The desktop's share sheet: the shared file with its subject and text, and what a desktop
// can do with it. It covers its parent while the controller (SharePanelController) is
// visible; a touch outside the card closes it.
Item {
    id: root

    // The share panel's controller; none shows nothing.
    property SharePanelController controller: null

    readonly property bool shown: controller !== null && controller.visible

    anchors.fill: parent
    visible: shown
    z: 900

    Rectangle {
        objectName: "sharePanelShade"
        anchors.fill: parent
        color: "#99000000"

        MouseArea {
            anchors.fill: parent
            onClicked: root.controller.Close()
        }
    }

    Pane {
        id: card
        objectName: "sharePanelCard"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 420)
        padding: 20
        Material.elevation: 8
        Material.theme: Material.Light

        background: Rectangle {
            radius: 16
            color: "white"

            // Keeps touches on the card from closing the panel.
            MouseArea {
                anchors.fill: parent
            }
        }

        ColumnLayout {
            width: card.availableWidth
            spacing: 12

            Label {
                objectName: "sharePanelTitle"
                // Looked up here, so that the title follows the app's language like the rest.
                text: root.controller ? Texts.get(root.controller.titleId, Texts.revision) : ""
                textFormat: Text.PlainText
                font.pixelSize: 22
                font.bold: true
            }

            Image {
                objectName: "sharePanelPicture"
                Layout.fillWidth: true
                Layout.preferredHeight: 200
                visible: root.controller !== null && root.controller.isPicture
                source: visible && root.shown ? root.controller.fileUrl : ""
                // The screenshot file is overwritten by every share.
                cache: false
                fillMode: Image.PreserveAspectFit
                asynchronous: true
            }

            Label {
                objectName: "sharePanelSubject"
                Layout.fillWidth: true
                visible: root.controller !== null && root.controller.fileNames.length < 2
                text: root.controller ? root.controller.subject : ""
                textFormat: Text.PlainText
                font.bold: true
                elide: Text.ElideMiddle
            }

            Column {
                // Files shared together: each one's name.
                objectName: "sharePanelFiles"
                Layout.fillWidth: true
                visible: root.controller !== null && root.controller.fileNames.length > 1
                spacing: 4

                Repeater {
                    model: root.controller ? root.controller.fileNames : []

                    delegate: Label {
                        required property string modelData
                        width: parent ? parent.width : 0
                        text: modelData
                        textFormat: Text.PlainText
                        font.bold: true
                        elide: Text.ElideMiddle
                    }
                }
            }

            Label {
                objectName: "sharePanelText"
                Layout.fillWidth: true
                visible: text !== ""
                text: root.controller ? root.controller.text : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
                opacity: 0.8
            }

            Label {
                objectName: "sharePanelStatus"
                Layout.fillWidth: true
                visible: text !== ""
                text: root.controller ? root.controller.status : ""
                textFormat: Text.PlainText
                color: Material.accent
                wrapMode: Text.Wrap
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                Button {
                    objectName: "sharePanelSaveButton"
                    text: Texts.get("SharePanelSaveCopy", Texts.revision)
                    highlighted: true
                    onClicked: root.controller.ChooseCopyDestination(saveDialog)
                }
                Button {
                    objectName: "sharePanelCopyButton"
                    text: Texts.get("SharePanelCopy", Texts.revision)
                    onClicked: root.controller.Copy()
                }
                Button {
                    objectName: "sharePanelFolderButton"
                    text: Texts.get("SharePanelOpenFolder", Texts.revision)
                    flat: true
                    onClicked: root.controller.OpenFolder()
                }
            }

            Button {
                objectName: "sharePanelCloseButton"
                Layout.alignment: Qt.AlignRight
                text: Texts.get("SharePanelClose", Texts.revision)
                flat: true
                onClicked: root.controller.Close()
            }
        }
    }

    FileDialog {
        id: saveDialog
        objectName: "sharePanelSaveDialog"
        title: Texts.get("SharePanelSaveCopyTitle", Texts.revision)
        fileMode: FileDialog.SaveFile
        acceptLabel: Texts.get("SharePanelSave", Texts.revision)
        onAccepted: root.controller.SaveCopy(selectedFile)
    }
}
