pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Drumvolta

// The frame of a tabbed overlay (an OverlayTabController): a dimmed backdrop, a card with the
// title, the tab row, the body given as children, and back and OK at the bottom, where a
// thumb reaches them. `tabIcon` draws a tab's icon; it is given the tab (a TabInfo) as its
// required property modelData.
Item {
    id: root

    required property OverlayTabController tabController
    property Component tabIcon: null
    // A sheet over the lower half that leaves the screen above it in sight, undimmed.
    property bool lowerSheet: false
    default property alias body: bodyArea.data
    readonly property alias bodyItem: bodyArea

    Rectangle {
        // Also keeps touches from reaching the screen below.
        objectName: "overlayBackdrop"
        anchors.fill: parent
        color: root.lowerSheet ? "transparent"
                               : root.tabController.backgroundDimmed ? Theme.dim : "#59000000"
        MouseArea {
            anchors.fill: parent
            onClicked: {}
        }
    }

    Rectangle {
        id: card
        objectName: "overlayCard"
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.topMargin: root.lowerSheet ? parent.height / 2 : 36
        anchors.bottomMargin: 24
        radius: Theme.radius
        color: Theme.surface
        clip: true

        Rectangle {
            id: header
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: Theme.titleBarHeight + (tabRow.visible ? tabRow.height : 0)
            color: Theme.backgroundDark

            Label {
                id: title
                objectName: "overlayTitle"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.leftMargin: Theme.margin
                anchors.rightMargin: Theme.margin
                height: Theme.titleBarHeight
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                text: root.tabController.titleText
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: Theme.fontHeading
                font.bold: true
                // No font given keeps the frame's own.
                font.family: root.tabController.titleFont !== "" ? root.tabController.titleFont
                                                                  : Application.font.family
            }

            Row {
                id: tabRow
                objectName: "overlayTabRow"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: title.bottom
                height: Theme.touchSize
                visible: root.tabController.tabHeaderVisible

                Repeater {
                    model: root.tabController.tabs

                    delegate: Item {
                        id: tabButton
                        required property TabInfo modelData
                        required property int index
                        objectName: "overlayTab" + index
                        width: tabRow.width / Math.max(1, root.tabController.tabs.length)
                        height: tabRow.height

                        Row {
                            anchors.centerIn: parent
                            spacing: 8
                            Repeater {
                                model: root.tabIcon !== null ? [tabButton.modelData] : []
                                delegate: root.tabIcon
                            }
                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: text !== ""
                                text: tabButton.modelData.text
                                textFormat: Text.PlainText
                                color: tabButton.modelData.textColor
                                font.pixelSize: Theme.fontBody
                                font.bold: true
                            }
                        }
                        Rectangle {
                            anchors.bottom: parent.bottom
                            anchors.bottomMargin: 6
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: parent.width * 0.4
                            height: 4
                            radius: 2
                            color: "white"
                            visible: tabButton.modelData.activeBorderVisible
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: root.tabController.OnTabClick(tabButton.index)
                        }
                    }
                }
            }
        }

        Item {
            id: bodyArea
            objectName: "overlayBody"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: header.bottom
            anchors.bottom: buttons.top
        }

        Rectangle {
            id: buttons
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Theme.touchSize + 20
            color: Theme.surfaceVariant

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: 1
                color: Theme.divider
            }

            RoundButton {
                objectName: "overlayBackButton"
                anchors.left: parent.left
                anchors.leftMargin: Theme.margin
                anchors.verticalCenter: parent.verticalCenter
                width: Theme.touchSize
                height: Theme.touchSize
                flat: true
                onClicked: root.tabController.OnClickBack()
                contentItem: Item {
                    Icon {
                        anchors.centerIn: parent
                        name: "back"
                        color: Theme.textPrimary
                        size: 28
                    }
                }
            }

            RoundButton {
                objectName: "overlayOkButton"
                anchors.right: parent.right
                anchors.rightMargin: Theme.margin
                anchors.verticalCenter: parent.verticalCenter
                width: Theme.touchSize * 2
                height: Theme.touchSize
                radius: height / 2
                highlighted: true
                Material.accent: Theme.backgroundDark
                onClicked: root.tabController.OnClickOk()
                contentItem: Item {
                    Icon {
                        anchors.centerIn: parent
                        name: "check"
                        color: "white"
                        size: 30
                    }
                }
            }
        }
    }
}
