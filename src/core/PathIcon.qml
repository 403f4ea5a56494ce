import QtQuick

// One SVG path on a 24-unit grid, stroked (or filled) in `color` and scaled to the item's
// size: the drawing under Icon and CageIcon. It is painted once into an image at twice the
// size with smoothed edges, rather than through a multisampled layer, which costs a texture
// and a render pass per icon.
Canvas {
    id: canvas

    property string path: ""
    property bool fill: false
    property real strokeWidth: 2.4
    property color color: Theme.textPrimary

    visible: path !== ""
    // Painted at twice the size, shown at half, so edges stay smooth when the window scales.
    width: parent ? parent.width * 2 : 0
    height: parent ? parent.height * 2 : 0
    scale: 0.5
    transformOrigin: Item.TopLeft
    smooth: true
    antialiasing: true

    onPathChanged: requestPaint()
    onFillChanged: requestPaint()
    onStrokeWidthChanged: requestPaint()
    onColorChanged: requestPaint()
    onWidthChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d");
        ctx.reset();
        if (path === "" || width <= 0) {
            return;
        }
        ctx.scale(width / 24, height / 24);
        ctx.path = path;
        ctx.lineCap = "round";
        ctx.lineJoin = "round";
        if (fill) {
            ctx.fillRule = Qt.OddEvenFill;
            ctx.fillStyle = color;
            ctx.fill();
            ctx.lineWidth = 1;
        } else {
            ctx.lineWidth = strokeWidth;
        }
        ctx.strokeStyle = color;
        ctx.stroke();
    }
}
