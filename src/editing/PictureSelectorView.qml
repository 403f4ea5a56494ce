import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Drumvolta

// An editor's picture (PictureSelectorController): the gallery button, or the current picture
// with a small button to remove it. Touching the picture picks another one. The editor answers
// removeClicked, since it knows what the picture belongs to.
Item {
    id: root

    required property PictureSelectorController selector

    signal removeClicked()

    implicitWidth: 96
    implicitHeight: 96

    Rectangle {
        id: face
        anchors.fill: parent
        radius: Theme.radius - 4
        color: Theme.surfaceVariant
        border.width: 2
        border.color: Theme.divider
        clip: true

        Image {
            objectName: "selectorPicture"
            anchors.fill: parent
            // Far enough in that its square corners stay inside the rounded face.
            anchors.margins: Math.ceil(face.radius * 0.3)
            visible: root.selector.pictureVisible
            source: root.selector.picture
            sourceSize.width: 256
            sourceSize.height: 256
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
        }

        Column {
            anchors.centerIn: parent
            spacing: 2
            visible: root.selector.galleryButtonVisible

            CageIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "picture"
                size: 34
                color: Theme.background
            }
            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "add"
                size: 18
                color: Theme.background
            }
        }

        Ripple {
            width: parent.width
            height: parent.height
            clipRadius: parent.radius
            pressed: area.pressed
            anchor: face
            active: area.pressed || area.containsMouse
            color: Qt.rgba(Theme.background.r, Theme.background.g, Theme.background.b, 0.18)
        }

        MouseArea {
            id: area
            objectName: "galleryButton"
            anchors.fill: parent
            hoverEnabled: true
            Accessible.role: Accessible.Button
            Accessible.name: Texts.get("PickImage", Texts.revision)
            onClicked: root.selector.OnClickSelectPicture()
        }
    }

    RoundIconButton {
        objectName: "removePictureButton"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.rightMargin: -10
        anchors.topMargin: -10
        width: 36
        height: 36
        iconSize: 18
        iconName: "close"
        iconColor: Theme.textPrimary
        fillColor: Theme.surface
        visible: root.selector.removePictureButtonVisible
        Accessible.name: Texts.get("RemoveImage", Texts.revision)
        onClicked: root.removeClicked()
    }
}
