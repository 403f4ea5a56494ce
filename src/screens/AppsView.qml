import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Drumvolta

// The apps screen (InterfaceApps): the app controller's list in its order, lines of text and
// cards of the maker's apps, each card leading to the app's store page.
Item {
    id: root
    required property InterfaceApps controller

    Rectangle {
        anchors.fill: parent
        color: root.controller.backgroundColor
    }

    AppTitleBar {
        id: bar
        z: 2
        width: parent.width
        color: root.controller.backgroundColor
        onBackClicked: root.controller.ClickBack()
    }

    Flickable {
        // The viewport over the whole screen below the bar.
        objectName: "appsViewport"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        contentHeight: content.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            x: Theme.margin - 8
            width: parent.width - 2 * x
            spacing: 10

            Repeater {
                model: root.controller.slotList

                delegate: Item {
                    // A text slot or an app slot; the other of the two is null.
                    id: entry
                    required property QtObject modelData
                    required property int index
                    readonly property SlotTextController textSlot: modelData as SlotTextController
                    readonly property SlotAppController appSlot: modelData as SlotAppController

                    objectName: (appSlot !== null ? "appSlot" : "textSlot") + index
                    Layout.fillWidth: true
                    implicitHeight: appSlot !== null ? appCard.implicitHeight
                                                     : slotText.implicitHeight + 12

                    Text {
                        id: slotText
                        objectName: "slotText" + entry.index
                        visible: entry.textSlot !== null
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: entry.textSlot !== null ? entry.textSlot.text : ""
                        textFormat: Text.PlainText
                        color: Theme.backgroundInk
                        font.pixelSize: Theme.fontBody + 1
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                    }

                    Rectangle {
                        id: appCard
                        visible: entry.appSlot !== null
                        anchors.left: parent.left
                        anchors.right: parent.right
                        implicitHeight: Math.max(96, appTexts.implicitHeight + 28)
                        radius: Theme.radius
                        color: appArea.pressed ? Theme.surfaceVariant : Theme.surface

                        Rectangle {
                            // The app's icon: the drum on the app's colour.
                            id: icon
                            anchors.left: parent.left
                            anchors.leftMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            width: 72
                            height: 72
                            radius: 18
                            color: Theme.background

                            DrumPicture {
                                anchors.fill: parent
                                anchors.margins: 4
                                visible: entry.appSlot !== null
                                         && entry.appSlot.imageIcon === "drum"
                                running: false
                            }
                        }

                        ColumnLayout {
                            id: appTexts
                            anchors.left: icon.right
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.leftMargin: 12
                            anchors.rightMargin: 16
                            spacing: 2

                            Text {
                                objectName: "slotAppName" + entry.index
                                Layout.fillWidth: true
                                text: entry.appSlot !== null ? entry.appSlot.textName : ""
                                textFormat: Text.PlainText
                                color: Theme.textPrimary
                                font.pixelSize: Theme.fontBody + 1
                                font.weight: Font.Bold
                                wrapMode: Text.Wrap
                            }
                            Text {
                                Layout.fillWidth: true
                                text: entry.appSlot !== null ? entry.appSlot.textDescription : ""
                                textFormat: Text.PlainText
                                color: Theme.textSecondary
                                font.pixelSize: Theme.fontSmall
                                wrapMode: Text.Wrap
                            }
                        }

                        MouseArea {
                            id: appArea
                            anchors.fill: parent
                            enabled: entry.appSlot !== null
                            onClicked: entry.appSlot.OnClick()
                        }
                    }
                }
            }
        }
    }
}
