pragma ComponentBehavior: Bound
import QtQuick

// A scrolling list of equal rows in which a row can be picked up (the delegate calls
// beginDrag from a long press or its grip), follows the finger while the other rows make
// room, and drops into the place it is over. The last `lockedTail` rows never move by
// themselves but are places to drop on. It reports elementGrabbed(from),
// elementDropped(from, to) with list positions, and dragCanceled() when the finger leaves
// the list or the touch is taken away. The delegate fills its row and is given the row's
// model data, index and whether it is picked up as the required properties rowData,
// rowIndex and rowPicked.
Flickable {
    id: list

    property var model: []
    property Component delegate
    property real rowHeight: 84
    property real rowSpacing: 10
    property int lockedTail: 0

    // The drag in progress: the row picked up, the finger in the list's own coordinates and
    // where on the row it took hold.
    property int dragFrom: -1
    property real fingerX: 0
    property real fingerY: 0
    property real grabOffset: 0
    property bool dropping: false

    readonly property int count: model ? model.length : 0
    readonly property real step: rowHeight + rowSpacing
    readonly property bool dragging: dragFrom >= 0
    readonly property real draggedY: fingerY + contentY - grabOffset
    readonly property int dragTo: dragging
        ? Math.max(0, Math.min(count - 1, Math.round((draggedY - topMargin) / step))) : -1

    signal elementGrabbed(int from)
    signal elementDropped(int from, int to)
    signal dragCanceled()

    contentWidth: width
    contentHeight: Math.max(0, count * step - rowSpacing)
    interactive: !dragging
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    // Where row `index` rests: in the middle of a drag the rows after the picked-up one close
    // up, and those from the drop place on move down to make room.
    function restY(index) {
        if (!dragging || index === dragFrom) {
            return index * step;
        }
        const q = index > dragFrom ? index - 1 : index;
        return (q >= dragTo ? q + 1 : q) * step;
    }

    function beginDrag(index, item, x, y) {
        if (dragging || index < 0 || index >= count - lockedTail) {
            return false;
        }
        const p = item.mapToItem(list, x, y);
        fingerX = p.x;
        fingerY = p.y;
        grabOffset = p.y + contentY - index * step;
        dropping = false;
        dragFrom = index;
        elementGrabbed(index);
        return true;
    }

    function moveDrag(item, x, y) {
        if (!dragging || dropping) {
            return;
        }
        const p = item.mapToItem(list, x, y);
        fingerX = p.x;
        fingerY = p.y;
    }

    function endDrag() {
        if (!dragging || dropping) {
            return;
        }
        const inside = fingerX >= 0 && fingerX <= width && fingerY >= -rowHeight / 2
                       && fingerY <= height + rowHeight / 2;
        if (!inside) {
            cancelDrag();
            return;
        }
        dropping = true;
        const from = dragFrom;
        const to = dragTo;
        // The rows are rebuilt from the new order; let go of the touch first.
        Qt.callLater(function() { list.elementDropped(from, to); });
    }

    function cancelDrag() {
        if (!dragging) {
            return;
        }
        dragFrom = -1;
        dropping = false;
        dragCanceled();
    }

    // A new model is the list after the drop: the drag is over.
    onModelChanged: {
        dragFrom = -1;
        dropping = false;
    }

    Repeater {
        model: list.model

        delegate: Item {
            id: row

            required property var modelData
            required property int index
            readonly property bool picked: list.dragging && index === list.dragFrom

            width: list.width
            height: list.rowHeight
            z: picked ? 10 : 1
            y: picked ? (list.dropping ? list.dragTo * list.step : list.draggedY) : list.restY(index)

            Behavior on y {
                enabled: list.dragging && !row.picked
                NumberAnimation { duration: 140; easing.type: Easing.OutCubic }
            }

            Component.onCompleted: list.delegate.createObject(row, {
                "rowData": row.modelData,
                "rowIndex": row.index,
                "rowPicked": Qt.binding(function() { return row.picked; }),
                "width": Qt.binding(function() { return row.width; }),
                "height": Qt.binding(function() { return row.height; })
            })
        }
    }
}
