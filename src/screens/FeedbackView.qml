import QtQuick
import QtQuick.Layouts
import Drumvolta

// The feedback screen (InterfaceFeedback): the heart over the app's colour, then a card to
// rate the app and a card to write to its maker.
Item {
    id: root
    required property InterfaceFeedback controller

    readonly property color ink: Theme.textOn(root.controller.backgroundColor)

    // A white card: what the action is for, then its button.
    component ActionCard: Rectangle {
        id: card

        property string description: ""
        property alias buttonFill: button.fillColor
        property alias buttonText: button.text
        property alias buttonName: button.objectName
        property alias buttonIcon: button.iconName

        signal activated()

        Layout.fillWidth: true
        implicitHeight: cardColumn.implicitHeight + 32
        radius: Theme.radius
        color: Theme.surface

        ColumnLayout {
            id: cardColumn
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.margins: 18
            spacing: 12

            Text {
                Layout.fillWidth: true
                text: card.description
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.fontBody
                lineHeight: 1.1
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            PrimaryButton {
                id: button
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: cardColumn.width
                onClicked: card.activated()
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: root.controller.backgroundColor
    }

    AppTitleBar {
        id: bar
        z: 2
        width: parent.width
        color: root.controller.backgroundColor
        title: Texts.get("AppName", Texts.revision)
        onBackClicked: root.controller.OnClickBack()
    }

    ColumnLayout {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.margin
        spacing: 16

        Rectangle {
            // The feedback picture: the heart of the start screen, large.
            objectName: "imageFeedback"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            implicitWidth: 132
            implicitHeight: 132
            radius: width / 2
            color: "#ffffff"

            Icon {
                anchors.centerIn: parent
                anchors.verticalCenterOffset: 3
                name: root.controller.imageFeedback
                size: 76
                color: Theme.heart
            }
        }

        ActionCard {
            description: Texts.get("FeedbackRateDesc", Texts.revision)
            buttonText: Texts.get("FeedbackRate", Texts.revision)
            buttonName: "rateButton"
            buttonFill: root.controller.backgroundColor
            onActivated: root.controller.OnRate()
        }

        ActionCard {
            description: Texts.get("FeedbackContactDesc", Texts.revision)
            buttonText: Texts.get("FeedbackContact", Texts.revision)
            buttonName: "contactButton"
            buttonFill: root.controller.backgroundColor
            onActivated: root.controller.OnContact()
        }

        Item {
            Layout.fillHeight: true
        }
    }
}
