pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Drumvolta

// One slot of a cage list (CageSlotController): a white card with the cage's colour and
// picture, its name and ball count and, in the user's list, the grip to drag it by; or the
// add slot, a see-through card with a plus. While a drag is on, the add slot shows as an
// empty place. The list it sits in handles the drag; the card reports taps, long presses and
// grip presses.
Item {
    id: root
    objectName: "cageSlot"

    required property CageSlotController slot
    property bool pressedLook: false
    readonly property color ink: Theme.textOn(Theme.background)

    signal tapped()
    signal longPressed(real x, real y)
    signal gripPressed(real x, real y)
    signal moved(real x, real y)
    signal released()
    signal canceled()

    // For screen readers the slot is a button named after its cage (or "Add a cage").
    Accessible.role: Accessible.Button
    Accessible.name: root.slot.loadVisible ? root.slot.name : Texts.get("AddCageTitle", Texts.revision)
    Accessible.onPressAction: {
        if (root.slot.loadVisible) {
            root.tapped();
        } else {
            root.slot.ClickAdd();
        }
    }

    // The keyboard: Tab reaches the card or the add slot; Enter and Space act as a tap.
    activeFocusOnTab: root.slot.loadVisible || root.slot.addImagesVisible
    Keys.onShortcutOverride: function(event) {
        event.accepted = root.activeFocus && (event.key === Qt.Key_Space
            || event.key === Qt.Key_Return || event.key === Qt.Key_Enter);
    }
    Keys.onPressed: function(event) {
        if (event.key !== Qt.Key_Space && event.key !== Qt.Key_Return
                && event.key !== Qt.Key_Enter) {
            return;
        }
        event.accepted = true;
        if (root.slot.loadVisible) {
            root.tapped();
        } else if (root.slot.addImagesVisible) {
            root.slot.ClickAdd();
        }
    }

    CardShadow {
        source: card
        elevation: root.pressedLook ? 10 : 2
    }

    Rectangle {
        // The stored cage.
        id: card
        objectName: "cageCard"
        anchors.fill: parent
        visible: root.slot.loadVisible
        radius: Theme.radius - 2
        color: Theme.surface
        border.width: 1
        border.color: Theme.divider

        Ripple {
            width: parent.width
            height: parent.height
            clipRadius: parent.radius
            // A card that is being carried shows lifted, not pressed.
            pressed: cardArea.pressed && !root.pressedLook
            anchor: card
            active: cardArea.pressed && !root.pressedLook
            color: Qt.rgba(Theme.background.r, Theme.background.g, Theme.background.b, 0.16)
        }

        Rectangle {
            // The drum: the cage's colour (its picture when it has one) with a rim.
            id: drum
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            width: 54
            height: 54
            radius: 27
            color: root.slot.cageColor
            border.width: 3
            border.color: Qt.darker(Theme.background, 1.1)
            clip: true

            Repeater {
                // A few balls inside, in the ball palette's first colours.
                // Ball centres, resting in the lower half of the drum.
                model: [{ x: 16, y: 33, c: "#f44336" }, { x: 27, y: 36, c: "#2196f3" },
                        { x: 38, y: 33, c: "#4caf50" }, { x: 21.5, y: 23.5, c: "#ffeb3b" },
                        { x: 32.5, y: 23.5, c: "#9c27b0" }]
                Rectangle {
                    required property var modelData
                    visible: drumPicture.status !== Image.Ready
                    x: modelData.x - 5.5
                    y: modelData.y - 5.5
                    width: 11
                    height: 11
                    radius: 5.5
                    color: modelData.c
                    border.width: 1
                    border.color: Qt.rgba(0, 0, 0, 0.18)
                }
            }

            Image {
                id: drumPicture
                anchors.fill: parent
                anchors.margins: 3
                source: root.slot.picture
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                visible: status === Image.Ready
            }
        }

        Column {
            anchors.left: drum.right
            anchors.leftMargin: 14
            anchors.right: grip.visible ? grip.left : parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3

            Text {
                objectName: "cageName"
                width: parent.width
                text: root.slot.name
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.fontBody + 2
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Text {
                objectName: "cageNumBalls"
                width: parent.width
                text: root.slot.numBalls
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.fontSmall + 1
            }
        }

        MouseArea {
            id: cardArea
            anchors.fill: parent
            pressAndHoldInterval: 450
            onClicked: root.tapped()
            onPressAndHold: function(mouse) { root.longPressed(mouse.x, mouse.y); }
            onPositionChanged: function(mouse) { root.moved(mouse.x, mouse.y); }
            onReleased: root.released()
            onCanceled: root.canceled()
        }

        Item {
            // The grip: pressing it picks the cage up at once.
            id: grip
            objectName: "dragHandler"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: Theme.touchSize
            visible: root.slot.dragHandlerVisible

            GripLines {
                anchors.centerIn: parent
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

    Rectangle {
        // The add slot: its own image and icon go while a drag shows it as an empty place.
        id: addPart
        objectName: "cageAdd"
        anchors.fill: parent
        visible: root.slot.addVisible
        radius: Theme.radius - 2
        color: root.slot.addImagesVisible ? Qt.rgba(1, 1, 1, addArea.pressed ? 0.30 : 0.18)
                                          : "transparent"
        border.width: 2
        border.color: Qt.rgba(root.ink.r, root.ink.g, root.ink.b,
                              root.slot.addImagesVisible ? 0.55 : 0.25)

        Row {
            anchors.centerIn: parent
            spacing: 10
            visible: root.slot.addImagesVisible

            Rectangle {
                objectName: "cageAddIcon"
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 40
                radius: 20
                color: Theme.surface
                Icon {
                    anchors.centerIn: parent
                    name: "add"
                    color: Theme.background
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Texts.get("AddCageTitle", Texts.revision)
                textFormat: Text.PlainText
                color: root.ink
                font.pixelSize: Theme.fontBody + 1
                font.weight: Font.DemiBold
            }
        }

        MouseArea {
            id: addArea
            objectName: "addButton"
            anchors.fill: parent
            enabled: root.slot.addImagesVisible
            onClicked: root.slot.ClickAdd()
        }
    }

    FocusRing {
        shown: root.activeFocus
        controlRadius: Theme.radius - 2
    }
}
