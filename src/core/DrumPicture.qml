pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes

// A raffle drum on its stand, drawn with shapes: a wire cage that turns slowly with its crank,
// and coloured balls bobbing inside. Sized for 240 × 240 and scaled to the item.
Item {
    id: root

    property color standColor: Qt.darker(Theme.background, 1.7)
    property color wireColor: "#ffffff"
    property color knobColor: "#ffca28"
    // Turning and bobbing; off for a still picture.
    property bool running: true

    implicitWidth: 240
    implicitHeight: 240

    readonly property real cx: 120
    readonly property real cy: 110
    readonly property real drumRadius: 92

    function polygon(radius, sides, offset) {
        const points = [];
        for (let i = 0; i <= sides; ++i) {
            const a = offset + i * 2 * Math.PI / sides;
            points.push(Qt.point(cx + radius * Math.cos(a), cy + radius * Math.sin(a)));
        }
        return points;
    }

    Item {
        id: canvas
        width: 240
        height: 240
        scale: Math.min(root.width, root.height) / 240
        anchors.centerIn: parent
        layer.enabled: true
        layer.samples: 4
        layer.smooth: true
        layer.textureSize: "480x480"

        Shape {
            // The stand: two legs and a foot.
            anchors.fill: parent
            ShapePath {
                strokeColor: root.standColor
                strokeWidth: 13
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin
                PathSvg { path: "M120 110 L62 222 M120 110 L178 222 M40 224 H200" }
            }
        }

        Shape {
            // The inside of the cage, lightly tinted so the balls stand out.
            anchors.fill: parent
            ShapePath {
                strokeColor: "transparent"
                fillColor: Qt.rgba(1, 1, 1, 0.32)
                PathPolyline { path: root.polygon(root.drumRadius, 8, Math.PI / 8) }
            }
        }

        Repeater {
            model: [
                { x: -18, y: 60, c: "#f44336" }, { x: 18, y: 60, c: "#42a5f5" },
                { x: -37, y: 30, c: "#66bb6a" }, { x: 0, y: 29, c: "#ffeb3b" },
                { x: 37, y: 30, c: "#ab47bc" }, { x: -19, y: -1, c: "#ff9800" },
                { x: 19, y: -2, c: "#ec407a" }
            ]
            Rectangle {
                id: ball
                required property var modelData
                required property int index
                width: 34
                height: 34
                radius: 17
                x: root.cx + modelData.x - 17
                y: root.cy + modelData.y - 17 + bob
                color: modelData.c
                border.width: 2
                border.color: Qt.darker(modelData.c, 1.25)
                property real bob

                Rectangle {
                    // The shine.
                    x: 8
                    y: 6
                    width: 10
                    height: 7
                    radius: 4
                    rotation: -30
                    color: Qt.rgba(1, 1, 1, 0.7)
                }

                SequentialAnimation on bob {
                    running: root.running
                    loops: Animation.Infinite
                    PauseAnimation { duration: 180 * ball.index }
                    NumberAnimation { to: -4; duration: 520; easing.type: Easing.InOutSine }
                    NumberAnimation { to: 0; duration: 520; easing.type: Easing.InOutSine }
                    PauseAnimation { duration: 180 * (6 - ball.index) }
                }
            }
        }

        Item {
            // The wire cage and the crank, turning about the axle.
            anchors.fill: parent
            transformOrigin: Item.TopLeft
            transform: Rotation {
                origin.x: root.cx
                origin.y: root.cy
                NumberAnimation on angle {
                    running: root.running
                    from: 0
                    to: 360
                    duration: 9000
                    loops: Animation.Infinite
                }
            }

            Shape {
                anchors.fill: parent
                ShapePath {
                    // Spokes from the axle to every corner.
                    strokeColor: Qt.rgba(root.wireColor.r, root.wireColor.g, root.wireColor.b, 0.8)
                    strokeWidth: 3
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    PathSvg {
                        path: {
                            const corners = root.polygon(root.drumRadius - 3, 8, Math.PI / 8);
                            let d = "";
                            for (let i = 0; i < 8; ++i) {
                                d += "M" + root.cx + " " + root.cy + " L" + corners[i].x.toFixed(2)
                                   + " " + corners[i].y.toFixed(2) + " ";
                            }
                            return d;
                        }
                    }
                }
                ShapePath {
                    // The rim.
                    strokeColor: root.wireColor
                    strokeWidth: 8
                    fillColor: "transparent"
                    joinStyle: ShapePath.RoundJoin
                    PathPolyline { path: root.polygon(root.drumRadius, 8, Math.PI / 8) }
                }
                ShapePath {
                    // The crank arm, out past the rim.
                    strokeColor: root.standColor
                    strokeWidth: 7
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    PathSvg { path: "M120 110 L196 66" }
                }
            }

            Rectangle {
                // The crank's knob.
                x: 196 - 11
                y: 66 - 11
                width: 22
                height: 22
                radius: 11
                color: root.knobColor
                border.width: 3
                border.color: root.standColor
            }
        }

        Rectangle {
            // The axle's hub.
            x: root.cx - 13
            y: root.cy - 13
            width: 26
            height: 26
            radius: 13
            color: root.wireColor
            border.width: 6
            border.color: root.standColor
        }
    }
}
