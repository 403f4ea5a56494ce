pragma ComponentBehavior: Bound
import QtQuick
import Drumvolta

// The cage list (InterfaceCages): the user's cages in their order and the add slot, under a
// title bar with the import button. A cage is picked up with a long press or its grip and
// dropped into place; while one is carried, the strips at the top and bottom scroll the list.
// The add and options overlays and the delete question sit over it.
Item {
    id: root
    required property InterfaceCages controller

    readonly property OverlayAddCageController addOverlay: root.controller.overlayAddNewCage
    readonly property OverlayCageOptionsController optionsOverlay:
        root.controller.overlayCageOptions

    Rectangle {
        anchors.fill: parent
        color: root.controller.backgroundColor
    }

    AppTitleBar {
        id: bar
        z: 2
        width: parent.width
        color: root.controller.backgroundColor
        title: Texts.get("CageListTitle", Texts.revision)
        onBackClicked: root.controller.ClickBack()

        CageIconButton {
            objectName: "buttonImport"
            visible: root.controller.buttonImportVisible
            iconName: "import"
            iconColor: bar.ink
            Accessible.name: Texts.get("AddImportedCage", Texts.revision)
            onClicked: root.addOverlay.OnClickImport()
        }
    }

    ReorderableList {
        id: cageList
        objectName: "cageList"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Theme.margin - 4
        anchors.rightMargin: Theme.margin - 4
        topMargin: 8
        bottomMargin: 24
        rows: root.controller.cageSlots
        lockedTail: 1
        rowHeight: 84

        onElementGrabbed: function(from) { root.controller.OnElementGrabbed(from); }
        onElementDropped: function(from, to) { root.controller.OnElementDropped(from, to); }
        onDragCanceled: root.controller.CancelDrag()

        rowDelegate: CageSlotView {
            id: slotView
            // rowData, rowIndex and rowPicked come from the list's row.
            required property CageSlotController rowData
            required property int rowIndex
            required property bool rowPicked
            slot: rowData
            pressedLook: rowPicked
            onTapped: slotView.slot.ClickLoad()
            onLongPressed: function(x, y) {
                cageList.beginDrag(slotView.rowIndex, slotView, x, y);
            }
            onGripPressed: function(x, y) {
                cageList.beginDrag(slotView.rowIndex, slotView, x, y);
            }
            onMoved: function(x, y) { cageList.moveDrag(slotView, x, y); }
            onReleased: cageList.endDrag()
            onCanceled: cageList.cancelDrag()
        }

        Component.onCompleted: root.controller.scrollRect = cageList
    }

    // The drag-scroll strips: held while a carried cage is over them.
    Repeater {
        model: [
            { helper: root.controller.topDragScrollHelper, top: true },
            { helper: root.controller.bottomDragScrollHelper, top: false }
        ]
        Rectangle {
            id: strip
            required property var modelData
            readonly property HoldableDragScrollHelper helper: modelData.helper
            readonly property bool over: helper.isDragging && cageList.dragging
                && (modelData.top ? cageList.fingerY < height
                                  : cageList.fingerY > cageList.height - height)

            objectName: modelData.top ? "topDragScrollHelper" : "bottomDragScrollHelper"
            anchors.left: cageList.left
            anchors.right: cageList.right
            y: modelData.top ? cageList.y : cageList.y + cageList.height - height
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

    OverlayAddCageView {
        controller: root.addOverlay
        dimmed: root.controller.overlayBackgroundVisible
    }

    OverlayCageOptionsView {
        controller: root.optionsOverlay
        dimmed: root.controller.overlayBackgroundVisible
    }

    DialogYesNoView {
        controller: root.optionsOverlay.dialog
    }
}
