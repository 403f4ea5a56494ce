import QtQuick
import QtQuick.Layouts
import Drumvolta

// The yes/no question (DialogYesNoController): the message over a dimmed screen, "yes" as the
// main action in the asking screen's colour, "no" beside it. Place it over the whole screen.
Item {
    id: root

    required property DialogYesNoController controller

    anchors.fill: parent
    // Stays up while the dim layer fades out after the answer.
    visible: root.controller.visible || dim.opacity > 0
    z: 100

    DimLayer {
        id: dim
        shown: root.controller.visible
    }

    DialogFrame {
        shown: root.controller.visible

        Text {
            objectName: "dialogMessage"
            width: parent.width
            topPadding: 8
            text: root.controller.message
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.fontBody + 1
            lineHeight: 1.15
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }

        GridLayout {
            id: buttons
            width: parent.width
            columnSpacing: 12
            rowSpacing: 8
            // Side by side while both texts fit; one above the other for long translations.
            columns: noButton.implicitWidth + yesButton.implicitWidth + columnSpacing <= width ? 2 : 1

            SecondaryButton {
                id: noButton
                objectName: "dialogNo"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: root.controller.noText
                accent: root.controller.buttonColor
                onClicked: root.controller.ClickNo()
            }
            PrimaryButton {
                id: yesButton
                objectName: "dialogYes"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                leftPadding: 16
                rightPadding: 16
                text: root.controller.yesText
                fillColor: root.controller.buttonColor
                onClicked: root.controller.ClickYes()
            }
        }
    }
}
