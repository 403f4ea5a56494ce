import QtQuick
import QtQuick.Controls
import Drumvolta

// The sound chooser (an OverlayChooseSoundController) in the shared tab frame: one row per
// sound with its switch, a tap on the name plays it, user sounds carry a delete button, and
// the user tab ends with the button that adds a sound from a file.
Item {
    id: root
    objectName: "overlayChooseSound"

    required property OverlayChooseSoundController controller

    OverlayTabFrame {
        anchors.fill: parent
        tabController: root.controller.tabController

        ListView {
            id: soundList
            objectName: "soundList"
            anchors.fill: parent
            clip: true
            topMargin: 8
            bottomMargin: 8
            boundsBehavior: Flickable.StopAtBounds
            // Only the rows in view are made: a long gallery opens as fast as a short one.
            model: root.controller.rows
            // A new tab shows the chosen row: 1 is the top, 0 the bottom. The rows are all one
            // height, so the list's length is known before they are made.
            function showChosen() {
                const length = count * Theme.rowHeight + (footerItem ? footerItem.height : 0);
                const range = Math.max(0, length + topMargin + bottomMargin - height);
                const offset = (1 - root.controller.scrollPosition) * range;
                // A jump first: moving far by contentY alone lays out every row on the way.
                if (count > 0) {
                    positionViewAtIndex(Math.min(count - 1, Math.floor(offset / Theme.rowHeight)),
                                        ListView.Beginning);
                }
                contentY = originY - topMargin + offset;
            }
            onModelChanged: scrollLater.restart()
            onHeightChanged: scrollLater.restart()
            Timer {
                id: scrollLater
                interval: 0
                onTriggered: soundList.showChosen()
            }
            ScrollBar.vertical: ScrollBar {
                policy: soundList.contentHeight > soundList.height ? ScrollBar.AsNeeded
                                                                   : ScrollBar.AlwaysOff
            }

            delegate: Item {
                id: row
                required property SoundChooserToggleController modelData
                required property int index
                objectName: "soundRow" + index
                width: ListView.view ? ListView.view.width : 0
                height: Theme.rowHeight

                Rectangle {
                    anchors.fill: parent
                    anchors.leftMargin: 10
                    anchors.rightMargin: 10
                    anchors.topMargin: 3
                    anchors.bottomMargin: 3
                    radius: Theme.radiusSmall
                    color: row.modelData.isOn
                           ? Qt.rgba(Theme.background.r, Theme.background.g, Theme.background.b, 0.14)
                           : Theme.surfaceVariant
                    border.width: row.modelData.isOn ? 2 : 0
                    border.color: Theme.background
                }

                Item {
                    // The switch: a ring, filled while the row is on.
                    id: toggle
                    objectName: "soundToggle" + row.index
                    anchors.left: parent.left
                    anchors.leftMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: Theme.minTouchSize
                    height: Theme.minTouchSize
                    visible: row.modelData.toggleVisible

                    Rectangle {
                        anchors.centerIn: parent
                        width: 26
                        height: 26
                        radius: 13
                        color: "transparent"
                        border.width: 2.5
                        border.color: row.modelData.isOn ? Theme.backgroundDark : Theme.textSecondary
                        Rectangle {
                            anchors.centerIn: parent
                            width: 14
                            height: 14
                            radius: 7
                            color: Theme.backgroundDark
                            visible: row.modelData.isOn
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: row.modelData.OnClickToggle()
                    }
                }

                Item {
                    objectName: "soundLock" + row.index
                    anchors.fill: toggle
                    visible: row.modelData.lockVisible
                    Icon {
                        anchors.centerIn: parent
                        name: "lock"
                        color: Theme.textSecondary
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: row.modelData.OnClickLock()
                    }
                }

                Item {
                    // The name: a tap plays the sound, and chooses it when it is not chosen.
                    objectName: "soundLabel" + row.index
                    anchors.left: toggle.right
                    anchors.right: trash.visible ? trash.left : parent.right
                    anchors.rightMargin: trash.visible ? 0 : 20
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom

                    Icon {
                        id: playing
                        anchors.left: parent.left
                        anchors.leftMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        name: "sound"
                        size: 22
                        color: row.modelData.isOn ? Theme.backgroundDark : Theme.textSecondary
                    }
                    Text {
                        objectName: "soundName" + row.index
                        anchors.left: playing.right
                        anchors.leftMargin: 10
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData.text
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Theme.textPrimary
                        font.pixelSize: Theme.fontBody
                        font.weight: row.modelData.isOn ? Font.Bold : Font.Normal
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: row.modelData.OnClickLabel()
                    }
                }

                RoundIconButton {
                    id: trash
                    objectName: "soundDelete" + row.index
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: Theme.minTouchSize
                    height: Theme.minTouchSize
                    visible: row.modelData.trashBinVisible
                    iconName: "trash"
                    iconColor: "#c62828"
                    iconSize: 24
                    onClicked: row.modelData.OnClickDelete()
                }
            }

            footer: AddSoundFooter {}
            // The footer is made by the list, out of reach of this file's names.
            Binding {
                target: soundList.footerItem
                property: "chooser"
                value: root.controller
            }
        }
    }

    // The button after the rows of the user tab that adds a sound from a file.
    component AddSoundFooter: Item {
        id: footer

        property OverlayChooseSoundController chooser: null
        readonly property bool shown: footer.chooser !== null && footer.chooser.addButtonVisible
        readonly property bool adding: footer.chooser !== null && footer.chooser.addingSound

        width: ListView.view ? ListView.view.width : 0
        height: footer.shown ? Theme.rowHeight + 12 : 0
        visible: footer.shown

        Button {
            objectName: "addSoundButton"
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            anchors.topMargin: 6
            anchors.bottomMargin: 6
            enabled: !footer.adding
            flat: true
            onClicked: footer.chooser.OnAddNewExternalSound()
            background: Rectangle {
                radius: Theme.radiusSmall
                color: "transparent"
                border.width: 2
                border.color: Theme.background
            }
            contentItem: Row {
                spacing: 10
                leftPadding: 10
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "add"
                    color: Theme.backgroundDark
                    visible: !footer.adding
                }
                BusyIndicator {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 28
                    height: 28
                    running: footer.adding
                    visible: running
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 60
                    text: Texts.get("SoundUserAdd", Texts.revision)
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.backgroundDark
                    font.pixelSize: Theme.fontBody
                    font.weight: Font.DemiBold
                }
            }
        }
    }
}
