import QtQuick
import Drumvolta

// One ball of the cage editor (BallListItem): a white card with the ball in its colour, the
// picture's thumbnail, the text and the copies, then the edit and delete buttons and the grip.
// The list it sits in handles the drag; the card reports long presses and grip presses.
Item {
    id: root

    required property BallListItem row
    property bool pressedLook: false

    signal longPressed(real x, real y)
    signal gripPressed(real x, real y)
    signal moved(real x, real y)
    signal released()
    signal canceled()

    Rectangle {
        id: card
        objectName: "ballCard"
        anchors.fill: parent
        radius: Theme.radiusSmall + 2
        color: Theme.surface
        border.width: root.pressedLook ? 2 : 1
        border.color: root.pressedLook ? Theme.background : Theme.divider

        MouseArea {
            // Under the buttons: a long press anywhere else picks the ball up.
            id: cardArea
            anchors.fill: parent
            pressAndHoldInterval: 450
            onPressAndHold: function(mouse) { root.longPressed(mouse.x, mouse.y); }
            onPositionChanged: function(mouse) { root.moved(mouse.x, mouse.y); }
            onReleased: root.released()
            onCanceled: root.canceled()
        }

        Rectangle {
            // The ball, in its colour, with a rim and a gleam.
            id: ball
            objectName: "ballImage"
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            radius: 22
            color: root.row.ballColor
            border.width: 2
            border.color: Qt.darker(root.row.ballColor, 1.25)

            Rectangle {
                x: 9
                y: 7
                width: 12
                height: 8
                radius: 4
                rotation: -30
                color: Qt.rgba(1, 1, 1, 0.45)
            }
        }

        Rectangle {
            // The picture's thumbnail in its border, when the ball has one that loads.
            id: pictureBorder
            objectName: "pictureBorder"
            anchors.left: ball.right
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: visible ? 44 : 0
            height: 44
            radius: 10
            color: Theme.surfaceVariant
            border.width: 2
            border.color: Theme.divider
            visible: root.row.pictureBorderVisible && thumbnail.status !== Image.Error
            clip: true

            Image {
                id: thumbnail
                objectName: "ballThumbnail"
                anchors.fill: parent
                anchors.margins: 2
                source: root.row.picture
                sourceSize.width: 80
                sourceSize.height: 80
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
            }
        }

        Text {
            id: label
            objectName: "ballText"
            anchors.left: pictureBorder.visible ? pictureBorder.right : ball.right
            anchors.leftMargin: 12
            anchors.right: copies.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: root.row.ballText
            textFormat: Text.PlainText
            color: root.row.ballTextIsHint ? Theme.textSecondary : Theme.textPrimary
            font.pixelSize: Theme.fontBody
            font.italic: root.row.ballTextIsHint
            font.weight: root.row.ballTextIsHint ? Font.Normal : Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
        }

        Text {
            id: copies
            objectName: "textNumBalls"
            anchors.right: editButton.left
            anchors.verticalCenter: parent.verticalCenter
            text: root.row.textNumBalls
            color: Theme.textSecondary
            font.pixelSize: Theme.fontSmall + 1
            font.weight: Font.DemiBold
        }

        CageIconButton {
            id: editButton
            objectName: "buttonEdit"
            anchors.right: deleteButton.visible ? deleteButton.left : grip.left
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            iconName: "edit"
            iconSize: 22
            Accessible.name: Texts.get("EditBallTitle", Texts.revision)
            iconColor: Theme.textSecondary
            // Until the ball editor exists there is nowhere to go.
            enabled: root.row.editEnabled
            onClicked: root.row.ClickEdit()
        }

        CageIconButton {
            id: deleteButton
            objectName: "buttonDelete"
            anchors.right: grip.left
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            iconName: "delete"
            iconSize: 22
            Accessible.name: Texts.get("AccessibleDelete", Texts.revision)
            iconColor: Theme.textSecondary
            visible: root.row.deleteVisible
            onClicked: root.row.ClickDelete()
        }

        Item {
            // The grip: pressing it picks the ball up at once.
            id: grip
            objectName: "dragHandler"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: 40

            GripLines {
                anchors.centerIn: parent
                size: 22
                color: Theme.textSecondary
            }

            MouseArea {
                anchors.fill: parent
                preventStealing: true
                onPressed: function(mouse) {
                    const p = mapToItem(root, mouse.x, mouse.y);
                    root.gripPressed(p.x, p.y);
                }
                onPositionChanged: function(mouse) {
                    const p = mapToItem(root, mouse.x, mouse.y);
                    root.moved(p.x, p.y);
                }
                onReleased: root.released()
                onCanceled: root.canceled()
            }
        }
    }
}
