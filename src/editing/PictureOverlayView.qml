import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Drumvolta

// The framing overlay (PictureOverlayController): the picked picture in the 300-unit square
// frame, dragged with a finger or the mouse, zoomed with two fingers, the wheel or a pinch;
// outside the frame the picture shows shaded. A spinner stands in while the photo is decoded
// and while the framed square is saved. The editor's dimming layer lies under it.
Item {
    id: root
    objectName: "pictureOverlay"

    required property PictureOverlayController controller

    readonly property bool framing: root.controller.phase === PictureOverlayController.Framing

    MouseArea {
        // Touches and the wheel stay with the overlay.
        anchors.fill: parent
        onWheel: function(wheel) { wheel.accepted = true; }
    }

    Rectangle {
        id: card
        objectName: "pictureOverlayCard"
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * 16, 420)
        height: column.implicitHeight + 2 * 20
        radius: Theme.radiusLarge
        color: Theme.surface
        opacity: root.framing ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation { duration: Theme.durationMedium; easing.type: Easing.OutCubic }
        }

        Column {
            id: column
            anchors.top: parent.top
            anchors.topMargin: 20
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 14

            Text {
                width: parent.width
                text: Texts.get("PictureTitle", Texts.revision)
                color: Theme.textPrimary
                font.family: Theme.titleFamily
                font.pixelSize: Theme.fontHeading
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            Rectangle {
                id: stage
                objectName: "pictureStage"
                width: parent.width
                height: root.controller.frameSize + 40
                radius: Theme.radiusSmall
                color: "#20242c"
                clip: true

                Image {
                    id: picture
                    objectName: "framedPicture"
                    source: root.controller.pictureSource
                    width: root.controller.initialSize.width
                    height: root.controller.initialSize.height
                    // The controller's position is y up, from the frame's centre.
                    x: frame.x + frame.width / 2 + root.controller.position.x - width / 2
                    y: frame.y + frame.height / 2 - root.controller.position.y - height / 2
                    scale: root.controller.pictureScale
                    asynchronous: true
                    mipmap: true
                    smooth: true
                }

                // The picture outside the frame, shaded.
                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.bottom: frame.top
                    color: "#99000000"
                }
                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: frame.bottom
                    anchors.bottom: parent.bottom
                    color: "#99000000"
                }
                Rectangle {
                    anchors.left: parent.left
                    anchors.right: frame.left
                    anchors.top: frame.top
                    anchors.bottom: frame.bottom
                    color: "#99000000"
                }
                Rectangle {
                    anchors.left: frame.right
                    anchors.right: parent.right
                    anchors.top: frame.top
                    anchors.bottom: frame.bottom
                    color: "#99000000"
                }

                Rectangle {
                    id: frame
                    objectName: "pictureFrame"
                    anchors.centerIn: parent
                    width: root.controller.frameSize
                    height: root.controller.frameSize
                    color: "transparent"
                    border.width: 2
                    border.color: "#ffffff"
                }

                TouchInputArea {
                    objectName: "pictureTouchArea"
                    anchors.fill: parent
                    gestureController: root.controller.gestureController
                    wheelZooms: true
                }
            }

            Text {
                width: parent.width
                text: Texts.get("PictureDescriptionMove", Texts.revision)
                color: Theme.textSecondary
                font.pixelSize: Theme.fontSmall + 1
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Text {
                width: parent.width
                text: Texts.get("PictureDescriptionZoomDesktop", Texts.revision)
                color: Theme.textSecondary
                font.pixelSize: Theme.fontSmall + 1
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 14

                SecondaryButton {
                    objectName: "pictureCancel"
                    iconName: "close"
                    width: 120
                    enabled: root.framing
                    onClicked: root.controller.OnClickBack()
                }
                PrimaryButton {
                    objectName: "pictureOk"
                    iconName: "check"
                    width: 160
                    enabled: root.framing
                    onClicked: root.controller.OnAcceptProcessing()
                }
            }
        }
    }

    BusyIndicator {
        objectName: "pictureLoading"
        anchors.centerIn: parent
        running: root.controller.loadingVisible
        visible: running
        Material.accent: Theme.surface
    }

    // The gestures measure in window pixels; the controller wants layout units.
    Binding {
        target: root.controller
        property: "pixelsPerUnit"
        value: {
            root.width;
            root.height;
            const a = stage.mapToItem(null, 0, 0);
            const b = stage.mapToItem(null, 1, 0);
            return b.x - a.x;
        }
    }
}
