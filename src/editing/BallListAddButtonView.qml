import QtQuick
import Drumvolta

// The add row of the cage editor (BallListAddButtonController): a see-through card with a
// white ball and a plus in the app's colour. While a ball is dragged it shows as an empty
// place to drop on.
Item {
    id: root

    required property BallListAddButtonController controller
    readonly property color ink: Theme.textOn(Theme.background)

    Rectangle {
        id: buttonBackground
        objectName: "addBallButton"
        anchors.fill: parent
        radius: Theme.radiusSmall + 2
        color: root.controller.imagesVisible ? Qt.rgba(1, 1, 1, area.pressed ? 0.30 : 0.18)
                                             : "transparent"
        border.width: 2
        border.color: Qt.rgba(root.ink.r, root.ink.g, root.ink.b,
                              root.controller.imagesVisible ? 0.55 : 0.25)

        Item {
            // The ball with its shadow and the plus.
            anchors.centerIn: parent
            width: 44
            height: 50
            visible: root.controller.imagesVisible

            Rectangle {
                objectName: "ballShadow"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                width: 28
                height: 6
                radius: 3
                color: Qt.rgba(0, 0, 0, 0.12)
            }
            Rectangle {
                objectName: "ballPreview"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                width: 42
                height: 42
                radius: 21
                color: Theme.surface
                Icon {
                    objectName: "plus"
                    anchors.centerIn: parent
                    name: "add"
                    color: root.controller.iconColor
                }
            }
        }

        MouseArea {
            id: area
            anchors.fill: parent
            enabled: root.controller.imagesVisible
            onClicked: root.controller.Click()
        }
    }
}
