pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Drumvolta

// The palette as a scrolling grid of round swatches, five to a row on a phone. The ticked
// entry carries a check mark in the colour that reads over it.
GridView {
    id: grid

    property OverlayChooseColorPaletteController palette: null
    property int columns: 5

    clip: true
    leftMargin: 10
    rightMargin: 10
    topMargin: 10
    bottomMargin: 10
    cellWidth: Math.floor((width - leftMargin - rightMargin) / columns)
    cellHeight: cellWidth
    boundsBehavior: Flickable.StopAtBounds
    model: palette ? palette.items : []
    // A freshly filled palette opens where its ticked entry is.
    onModelChanged: showTickedSoon.restart()

    Timer {
        // Once the grid has laid out the new cells.
        id: showTickedSoon
        interval: 0
        onTriggered: grid.showTicked()
    }

    function showTicked() {
        const items = palette ? palette.items : [];
        for (let i = 0; i < items.length; ++i) {
            if (items[i].checked) {
                positionViewAtIndex(i, GridView.Center);
                return;
            }
        }
        positionViewAtBeginning();
    }
    ScrollBar.vertical: ScrollBar {
        policy: grid.interactive && grid.contentHeight > grid.height ? ScrollBar.AsNeeded
                                                                     : ScrollBar.AlwaysOff
    }

    delegate: Item {
        id: cell
        required property OverlayChooseColorItem modelData
        required property int index
        objectName: "paletteEntry" + index
        width: grid.cellWidth
        height: grid.cellHeight

        Rectangle {
            // The ring of the ticked entry.
            anchors.centerIn: parent
            width: parent.width - 6
            height: width
            radius: width / 2
            color: "transparent"
            border.width: 3
            border.color: Theme.textPrimary
            visible: cell.modelData.checked
        }

        Rectangle {
            id: swatch
            anchors.centerIn: parent
            width: parent.width - 16
            height: width
            radius: width / 2
            color: cell.modelData.swatchColor
            border.width: cell.modelData.borderVisible ? 1 : 0
            border.color: Qt.rgba(0, 0, 0, 0.18)
        }

        Item {
            objectName: "paletteCheckmark" + cell.index
            anchors.centerIn: swatch
            width: swatch.width * 0.5
            height: width
            visible: cell.modelData.checked
            layer.enabled: visible
            layer.samples: 4

            Shape {
                width: 24
                height: 24
                scale: parent.width / 24
                transformOrigin: Item.TopLeft
                ShapePath {
                    strokeColor: cell.modelData.checkmarkColor
                    strokeWidth: 3
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    joinStyle: ShapePath.RoundJoin
                    startX: 4.5
                    startY: 12.5
                    PathLine { x: 9.8; y: 17.8 }
                    PathLine { x: 19.5; y: 7 }
                }
            }
        }

        MouseArea {
            anchors.fill: parent
            enabled: cell.modelData.selectable
            onClicked: cell.modelData.Click()
        }
    }
}
