pragma ComponentBehavior: Bound
import QtQuick
import Drumvolta

// The stock cage list (InterfaceStockCageList): the ready-made cages of the language; a touch
// stores a copy and spins it.
Item {
    id: root
    required property InterfaceStockCageList controller

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    AppTitleBar {
        id: bar
        z: 2
        width: parent.width
        title: Texts.get("AddStockCage", Texts.revision)
        onBackClicked: root.controller.ClickBack()
    }

    ListView {
        id: list
        objectName: "stockCageList"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Theme.margin - 4
        anchors.rightMargin: Theme.margin - 4
        topMargin: 8
        bottomMargin: 24
        spacing: 10
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.controller.cageSlots

        delegate: CageSlotView {
            id: stockSlot
            required property CageSlotController modelData
            required property int index
            objectName: "stockCage" + index
            width: list.width
            height: 84
            slot: modelData
            onTapped: stockSlot.slot.ClickLoad()
        }
    }
}
