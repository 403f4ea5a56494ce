import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Drumvolta

// The HSV colour picker over a ColorPickerController: a saturation-value square, a hue
// strip, a preview and a hex field for "RRGGBB". Finger and mouse both drag the square and
// the strip; the controller does the colour maths.
Item {
    id: root

    property ColorPickerController picker: null

    implicitHeight: column.implicitHeight

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 18

        Item {
            id: square
            objectName: "pickerSquare"
            width: parent.width
            height: Math.round(width * 0.72)

            Rectangle {
                anchors.fill: parent
                radius: Theme.radiusSmall
                color: root.picker ? root.picker.hueColor : "red"
            }
            Rectangle {
                anchors.fill: parent
                radius: Theme.radiusSmall
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: "#ffffffff" }
                    GradientStop { position: 1.0; color: "#00ffffff" }
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: Theme.radiusSmall
                gradient: Gradient {
                    GradientStop { position: 0.0; color: "#00000000" }
                    GradientStop { position: 1.0; color: "#ff000000" }
                }
            }
            Rectangle {
                // The marker: the colour itself in a white ring with a dark edge.
                objectName: "pickerSquareMarker"
                width: 30
                height: 30
                radius: 15
                x: (root.picker ? root.picker.saturation : 0) * square.width - width / 2
                y: (1 - (root.picker ? root.picker.value : 1)) * square.height - height / 2
                color: root.picker ? root.picker.color : "white"
                border.width: 4
                border.color: "white"
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: -1
                    radius: width / 2
                    color: "transparent"
                    border.width: 1
                    border.color: "#80000000"
                }
            }
            MouseArea {
                anchors.fill: parent
                preventStealing: true
                function apply(mouse) {
                    if (root.picker)
                        root.picker.SetSaturationValue(mouse.x / width, 1 - mouse.y / height);
                }
                onPressed: mouse => apply(mouse)
                onPositionChanged: mouse => apply(mouse)
            }
        }

        Item {
            id: strip
            objectName: "pickerHueStrip"
            width: parent.width
            height: 40

            Rectangle {
                anchors.fill: parent
                anchors.topMargin: 6
                anchors.bottomMargin: 6
                radius: height / 2
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0 / 6; color: "#ff0000" }
                    GradientStop { position: 1 / 6; color: "#ffff00" }
                    GradientStop { position: 2 / 6; color: "#00ff00" }
                    GradientStop { position: 3 / 6; color: "#00ffff" }
                    GradientStop { position: 4 / 6; color: "#0000ff" }
                    GradientStop { position: 5 / 6; color: "#ff00ff" }
                    GradientStop { position: 6 / 6; color: "#ff0000" }
                }
            }
            Rectangle {
                objectName: "pickerHueMarker"
                width: 22
                height: parent.height
                radius: 11
                x: (root.picker ? root.picker.hue : 0) * strip.width - width / 2
                color: root.picker ? root.picker.hueColor : "red"
                border.width: 4
                border.color: "white"
            }
            MouseArea {
                anchors.fill: parent
                preventStealing: true
                function apply(mouse) {
                    if (root.picker)
                        root.picker.SetHue(mouse.x / width);
                }
                onPressed: mouse => apply(mouse)
                onPositionChanged: mouse => apply(mouse)
            }
        }

        Row {
            width: parent.width
            height: Theme.touchSize
            spacing: Theme.spacing

            Rectangle {
                objectName: "pickerPreview"
                width: Theme.touchSize * 1.6
                height: parent.height
                radius: Theme.radiusSmall
                color: root.picker ? root.picker.color : "white"
                border.width: 1
                border.color: Theme.divider
            }

            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: "#"
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontHeading
                color: Theme.textSecondary
            }

            TextField {
                id: hexField
                objectName: "pickerHexField"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - x
                text: root.picker ? root.picker.hexText : ""
                maximumLength: 6
                font.pixelSize: Theme.fontHeading
                font.family: "monospace"
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhPreferUppercase
                placeholderText: "RRGGBB"
                readonly property bool valid: root.picker ? root.picker.hexValid : true
                color: valid ? Theme.textPrimary : "#d32f2f"
                Material.accent: valid ? Theme.backgroundDark : "#d32f2f"
                onTextEdited: if (root.picker) root.picker.SetHexText(text)
            }
        }
    }
}
