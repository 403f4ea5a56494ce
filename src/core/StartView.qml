import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The start screen: the app's name over its background, play and settings.
Item {
    id: root
    required property QtObject controller

    Rectangle {
        anchors.fill: parent
        color: root.controller.backgroundColor
    }

    Rectangle {
        id: panel
        anchors.centerIn: parent
        width: parent.width * 0.84
        height: column.implicitHeight + 64
        radius: 28
        color: root.controller.panelColor

        ColumnLayout {
            id: column
            anchors.centerIn: parent
            width: parent.width - 48
            spacing: 22

            Label {
                Layout.alignment: Qt.AlignHCenter
                text: "Drumvolta"
                font.pixelSize: 52
                font.bold: true
                color: "white"
                style: Text.Raised
                styleColor: Qt.darker(root.controller.backgroundColor, 1.6)
            }

            Item {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 150
                implicitHeight: 150

                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: "white"
                    border.color: Qt.darker(root.controller.backgroundColor, 1.3)
                    border.width: 6
                }
                Repeater {
                    model: 6
                    Rectangle {
                        required property int index
                        width: 34
                        height: 34
                        radius: 17
                        x: 75 - 17 + 42 * Math.cos(index * Math.PI / 3)
                        y: 75 - 17 + 42 * Math.sin(index * Math.PI / 3)
                        color: ["#f44336", "#ffeb3b", "#2196f3", "#4caf50", "#ff9800", "#9c27b0"][index]
                    }
                }
            }

            Button {
                objectName: "playButton"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 220
                Layout.preferredHeight: 64
                text: "\u25B6"
                font.pixelSize: 30
                highlighted: true
                Material.background: "white"
                Material.foreground: root.controller.backgroundColor
                onClicked: root.controller.ClickPlay()
            }

            Button {
                objectName: "settingsButton"
                Layout.alignment: Qt.AlignHCenter
                text: "\u2699"
                font.pixelSize: 26
                flat: true
                Material.foreground: "white"
                onClicked: root.controller.ClickSettings()
            }
        }
    }

    RoundButton {
        objectName: "feedbackHeart"
        visible: root.controller.feedbackHeartVisible
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 18
        text: "\u2665"
        font.pixelSize: 26
        Material.foreground: "#e91e63"
        Material.background: "white"
        onClicked: root.controller.OnClickFeedback()
    }

    Rectangle {
        // The start cover: up while the app decides where to go, over everything else.
        objectName: "startCover"
        anchors.fill: parent
        visible: root.controller.cover !== null && root.controller.cover.visible
        color: root.controller.backgroundColor

        Label {
            anchors.centerIn: parent
            text: "Drumvolta"
            font.pixelSize: 52
            font.bold: true
            color: "white"
        }

        MouseArea {
            // Touches wait until the cover is gone.
            anchors.fill: parent
        }
    }
}
