pragma ComponentBehavior: Bound
import QtQuick

// A scrolling list of equal rows in which a row can be picked up (the row's view calls
// beginDrag from a long press or its grip), follows the finger while the other rows make
// room, and drops into the place it is over. Only the rows in view are made, so a list of
// hundreds of rows stays smooth. The last `lockedTail` rows never move by themselves but are
// places to drop on; with `footerIsDropPlace` the footer is one more place, reported as
// `count`. It reports elementGrabbed(from), elementDropped(from, to) with list positions, and
// dragCanceled() when the finger leaves the list or the touch is taken away.
//
// Each row is made from `rowDelegate`, which fills its row and is given rowData (the element
// of `rows`), rowIndex and rowPicked as its required properties. `footerContent`, an item of
// the list's user, is shown as the footer, after the last row.
ListView {
    id: list

    // The rows to show (set this, not `model`): a new list of rows keeps the view where it
    // was, where a new model alone would send it back to the top.
    property var rows: []
    property Component rowDelegate
    property real rowHeight: 84
    property real rowSpacing: 10
    property int lockedTail: 0
    property bool footerIsDropPlace: false
    property Item footerContent: null

    // The drag in progress: the row picked up and its element, the finger in the list's own
    // coordinates and where on the row it took hold.
    property int dragFrom: -1
    property var dragData: null
    property real fingerX: 0
    property real fingerY: 0
    property real grabOffset: 0
    property bool dropping: false

    readonly property real step: rowHeight + rowSpacing
    readonly property bool dragging: dragFrom >= 0
    readonly property int places: count + (footerIsDropPlace ? 1 : 0)
    // The carried row's top, in the list's content coordinates.
    readonly property real draggedY: fingerY + contentY - grabOffset
    readonly property int dragTo: dragging
        ? Math.max(0, Math.min(places - 1, Math.round((draggedY - originY) / step))) : -1

    signal elementGrabbed(int from)
    signal elementDropped(int from, int to)
    signal dragCanceled()

    spacing: rowSpacing
    interactive: !dragging
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    // The row under the finger is the current one while it is carried: the list keeps its
    // delegate, and with it the touch, when it scrolls out of view.
    currentIndex: -1
    highlightFollowsCurrentItem: false
    keyNavigationEnabled: false

    // How far row `index` stands from its own place: in the middle of a drag the rows after
    // the picked-up one close up, and those from the drop place on move down to make room.
    function shiftOf(index) {
        if (!dragging || index === dragFrom) {
            return 0;
        }
        const q = index > dragFrom ? index - 1 : index;
        return ((q >= dragTo ? q + 1 : q) - index) * step;
    }

    function beginDrag(index, item, x, y) {
        if (dragging || index < 0 || index >= count - lockedTail) {
            return false;
        }
        const row = itemAtIndex(index);
        if (!row) {
            return false;
        }
        const p = item.mapToItem(list, x, y);
        fingerX = p.x;
        fingerY = p.y;
        grabOffset = p.y + contentY - row.y;
        dropping = false;
        dragData = row.modelData;
        currentIndex = index;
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
        finishDrag();
        dragCanceled();
    }

    function finishDrag() {
        dragFrom = -1;
        dragData = null;
        dropping = false;
        currentIndex = -1;
    }

    footer: footerContent !== null ? footerSource.host : null
    onFooterItemChanged: {
        if (footerItem && footerContent) {
            footerContent.parent = footerItem;
            footerItem.width = Qt.binding(function() { return list.footerContent.width; });
            footerItem.height = Qt.binding(function() { return list.footerContent.height; });
        }
    }

    ReorderableListFooter {
        id: footerSource
    }

    // New rows are the list after a drop or a change: any drag is over.
    onRowsChanged: {
        const kept = contentY;
        finishDrag();
        model = rows;
        forceLayout();
        const top = originY - topMargin;
        const bottom = originY + contentHeight + bottomMargin - height;
        contentY = Math.max(top, Math.min(kept, bottom));
    }

    delegate: Item {
        id: row

        required property var modelData
        required property int index
        readonly property bool picked: list.dragging && index === list.dragFrom

        width: list.width
        height: list.rowHeight
        // The carried copy below stands in for it.
        opacity: picked ? 0 : 1

        transform: Translate {
            y: list.shiftOf(row.index)
            Behavior on y {
                enabled: list.dragging
                NumberAnimation { duration: 140; easing.type: Easing.OutCubic }
            }
        }

        // Made with createObject, not a Loader: a Loader makes its item in a context of its
        // own, which a row view bound to the context of the file it is written in refuses.
        Component.onCompleted: list.rowDelegate.createObject(row, {
            "rowData": row.modelData,
            "rowIndex": Qt.binding(function() { return row.index; }),
            "rowPicked": Qt.binding(function() { return row.picked; }),
            "width": Qt.binding(function() { return row.width; }),
            "height": Qt.binding(function() { return row.height; })
        })
    }

    Item {
        // The row being carried, over the others, following the finger; made for each drag.
        id: carried
        objectName: "carriedRow"
        parent: list.contentItem
        visible: list.dragging
        z: 10
        width: list.width
        height: list.rowHeight
        y: list.dropping ? list.originY + list.dragTo * list.step : list.draggedY

        property var view: null

        Connections {
            target: list
            function onDraggingChanged() {
                if (carried.view) {
                    carried.view.destroy();
                    carried.view = null;
                }
                if (list.dragging) {
                    carried.view = list.rowDelegate.createObject(carried, {
                        "rowData": list.dragData,
                        "rowIndex": Qt.binding(function() { return list.dragFrom; }),
                        "rowPicked": true,
                        "width": Qt.binding(function() { return carried.width; }),
                        "height": Qt.binding(function() { return carried.height; })
                    });
                }
            }
        }
    }
}
