import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Drumvolta

// A window of its own for a launch that cannot run: a heading, why, the data folder it is
// about, and a button that closes it. Shown before any screen of the app exists.
ApplicationWindow {
    id: window

    required property string heading
    required property string message
    required property string folderLabel
    required property string folder
    required property string closeText

    width: 450
    height: 360
    minimumWidth: 300
    minimumHeight: 260
    visible: true
    title: "Drumvolta"
    color: Theme.surface
    Material.theme: Material.Light
    Material.accent: Theme.background
    Material.primary: Theme.background

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.margin
        spacing: Theme.spacing

        Label {
            objectName: "noticeHeading"
            Layout.fillWidth: true
            text: window.heading
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textPrimary
            font.pixelSize: Theme.fontHeading
            font.bold: true
        }
        Label {
            objectName: "noticeMessage"
            Layout.fillWidth: true
            text: window.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textPrimary
            font.pixelSize: Theme.fontBody
        }
        Label {
            Layout.fillWidth: true
            text: window.folderLabel
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textSecondary
            font.pixelSize: Theme.fontSmall
        }
        TextEdit {
            // Selectable, so the path can be copied.
            objectName: "noticeFolder"
            Layout.fillWidth: true
            text: window.folder
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAnywhere
            color: Theme.textPrimary
            font.pixelSize: Theme.fontSmall
        }
        Item {
            Layout.fillHeight: true
        }
        PrimaryButton {
            objectName: "noticeClose"
            Layout.alignment: Qt.AlignHCenter
            text: window.closeText
            onClicked: window.close()
        }
    }
}
