pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Drumvolta

// The cage editor (InterfaceEditCage): the cage's picture and name at the top, then its balls
// in their order with the add row last, and the button that spins the cage. A ball is picked
// up with a long press or its grip and dropped into place; while one is carried, the strips
// at the top and bottom of the list scroll it. The picture's loading cover and dimming layer
// lie over everything; the framing overlay itself opens in the window's overlay layer.
Item {
    id: root

    required property InterfaceEditCage controller

    readonly property PictureSelectorController selector: root.controller.pictureSelector
    readonly property color ink: Theme.textOn(root.controller.backgroundColor)

    Rectangle {
        anchors.fill: parent
        color: root.controller.backgroundColor
    }

    AppTitleBar {
        id: bar
        z: 2
        width: parent.width
        color: root.controller.backgroundColor
        title: Texts.get("CageOptionEdit", Texts.revision)
        onBackClicked: root.controller.ClickBack()
    }

    Rectangle {
        // The cage: its picture and its name.
        id: header
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Theme.margin - 4
        anchors.rightMargin: Theme.margin - 4
        height: 124
        radius: Theme.radius - 2
        color: Theme.surface

        PictureSelectorView {
            id: pictureSelector
            objectName: "pictureSelector"
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            selector: root.selector
            onRemoveClicked: root.controller.OnRemoveImage()
        }

        Column {
            anchors.left: pictureSelector.right
            anchors.leftMargin: 16
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 0

            Text {
                text: Texts.get("ChoicesName", Texts.revision)
                color: Theme.textSecondary
                font.pixelSize: Theme.fontSmall
                font.weight: Font.DemiBold
            }
            TextField {
                id: nameField
                objectName: "textTitle"
                width: parent.width
                text: root.controller.cageName
                placeholderText: Texts.get("ChoicesNamePlaceholder", Texts.revision)
                maximumLength: root.controller.maxNameLength
                font.pixelSize: Theme.fontBody + 2
                selectByMouse: true
                onTextEdited: root.controller.SetCageName(text)

                function takeFocusWhenEmpty() {
                    if (root.controller.nameFocus && !activeFocus) {
                        forceActiveFocus();
                    }
                }
                Component.onCompleted: takeFocusWhenEmpty()
                Connections {
                    target: root.controller
                    function onCageNameChanged() { nameField.takeFocusWhenEmpty(); }
                }
            }
        }
    }

    Item {
        // The list's heading: what it holds, how many at most, how many now.
        id: heading
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Theme.margin
        anchors.rightMargin: Theme.margin
        height: 52

        Text {
            id: headingTitle
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: 2
            text: Texts.get("ChoicesTitle", Texts.revision)
            color: root.ink
            font.family: Theme.titleFamily
            font.pixelSize: Theme.fontHeading
        }
        Text {
            anchors.left: headingTitle.right
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: Texts.get("ChoicesDescription", Texts.revision)
            color: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.8)
            font.pixelSize: Theme.fontSmall
        }
        Text {
            objectName: "textTotal"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: root.controller.ballCounter.textTotal
            color: root.ink
            font.pixelSize: Theme.fontBody
            font.weight: Font.Bold
        }
    }

    ReorderableList {
        id: ballList
        objectName: "ballList"
        anchors.top: heading.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Theme.margin - 4
        anchors.rightMargin: Theme.margin - 4
        rows: root.controller.ballRows
        rowHeight: 68
        rowSpacing: 8
        footerIsDropPlace: root.controller.addButton.visible

        onElementGrabbed: function(from) { root.controller.OnElementGrabbed(from); }
        onElementDropped: function(from, to) { root.controller.OnElementDropped(from, to); }
        onDragCanceled: root.controller.CancelDrag()

        rowDelegate: BallListItemView {
            id: rowView
            // rowData, rowIndex and rowPicked come from the list's row.
            required property BallListItem rowData
            required property int rowIndex
            required property bool rowPicked
            row: rowData
            pressedLook: rowPicked
            onLongPressed: function(x, y) {
                ballList.beginDrag(rowView.rowIndex, rowView, x, y);
            }
            onGripPressed: function(x, y) {
                ballList.beginDrag(rowView.rowIndex, rowView, x, y);
            }
            onMoved: function(x, y) { ballList.moveDrag(rowView, x, y); }
            onReleased: ballList.endDrag()
            onCanceled: ballList.cancelDrag()
        }

        footerContent: Item {
            // The add row, and room under it for the spin button.
            width: ballList.width
            height: (root.controller.addButton.visible ? ballList.step : 0) + okButton.height + 24

            BallListAddButtonView {
                objectName: "addRow"
                y: ballList.rowSpacing
                width: parent.width
                height: ballList.rowHeight
                visible: root.controller.addButton.visible
                controller: root.controller.addButton
            }
        }

        Component.onCompleted: root.controller.scrollRect = ballList
    }

    // The drag-scroll strips: held while a carried ball is over them.
    Repeater {
        model: [
            { helper: root.controller.topDragScrollHelper, top: true },
            { helper: root.controller.bottomDragScrollHelper, top: false }
        ]
        Rectangle {
            id: strip
            required property var modelData
            readonly property HoldableDragScrollHelper helper: modelData.helper
            readonly property bool over: helper.isDragging && ballList.dragging
                && (modelData.top ? ballList.fingerY < height
                                  : ballList.fingerY > ballList.height - height)

            objectName: modelData.top ? "topDragScrollHelper" : "bottomDragScrollHelper"
            anchors.left: ballList.left
            anchors.right: ballList.right
            y: modelData.top ? ballList.y : ballList.y + ballList.height - height
            height: 56
            visible: helper.isDragging
            gradient: Gradient {
                GradientStop {
                    position: 0
                    color: Qt.rgba(1, 1, 1, strip.modelData.top ? 0.22 : 0)
                }
                GradientStop {
                    position: 1
                    color: Qt.rgba(1, 1, 1, strip.modelData.top ? 0 : 0.22)
                }
            }
            onOverChanged: over ? helper.OnPointerEnter() : helper.OnPointerExit()
        }
    }

    PrimaryButton {
        // OK: spin this cage.
        id: okButton
        objectName: "buttonOk"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 18
        width: 220
        implicitHeight: 64
        fillColor: Theme.surface
        inkColor: root.controller.backgroundColor
        iconName: "play"
        text: Texts.get("CageOptionSpin", Texts.revision)
        enabled: root.controller.okEnabled
        visible: !ballList.dragging
        onClicked: root.controller.ClickOk()
    }

    DimLayer {
        objectName: "overlayBackground"
        shown: root.selector.overlayBackgroundVisible
    }

    BusyIndicator {
        // The picture's loading cover.
        objectName: "pictureLoadingOverlay"
        anchors.centerIn: parent
        z: 102
        running: root.selector.pictureLoadingOverlayVisible
        visible: running
        Material.accent: Theme.surface
    }
}
