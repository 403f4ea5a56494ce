pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Drumvolta

// The colour chooser (an OverlayChooseColour): palette grid or HSV picker in a tab frame.
Item {
    id: root
    objectName: "overlayChooseColour"

    required property OverlayChooseColour controller

    OverlayTabFrame {
        id: frame
        anchors.fill: parent
        tabController: root.controller.tabController
        lowerSheet: root.controller.livePreview
        tabIcon: Component {
            Item {
                id: tabIconItem
                // The tab comes from the frame's tab button.
                required property TabInfo modelData
                readonly property string iconName: modelData.iconName
                readonly property color iconColor: modelData.activeImageColor
                implicitWidth: 30
                implicitHeight: 30
                Grid {
                    visible: tabIconItem.iconName === "palette"
                    anchors.centerIn: parent
                    columns: 2
                    spacing: 4
                    Repeater {
                        model: 4
                        Rectangle {
                            width: 12
                            height: 12
                            radius: 6
                            color: tabIconItem.iconColor
                        }
                    }
                }
                Rectangle {
                    // A hue ring for the free picker.
                    visible: tabIconItem.iconName === "picker"
                    anchors.centerIn: parent
                    width: 28
                    height: 28
                    radius: 14
                    opacity: tabIconItem.iconColor.a
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0.0; color: "#ff3b3b" }
                        GradientStop { position: 0.33; color: "#ffe53b" }
                        GradientStop { position: 0.66; color: "#3bd1ff" }
                        GradientStop { position: 1.0; color: "#c43bff" }
                    }
                    border.width: 3
                    border.color: tabIconItem.iconColor
                }
            }
        }

        ColorPaletteGrid {
            objectName: "paletteGrid"
            anchors.fill: parent
            visible: palette !== null
            palette: root.controller.paletteContent
            // The lower sheet is shallow: smaller swatches keep the palette in sight.
            columns: root.controller.livePreview ? 7 : 5
            interactive: root.controller.verticalScrollEnabled
        }

        HsvColorPicker {
            objectName: "CustomColorPicker"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: Theme.margin
            visible: picker !== null
            picker: root.controller.customColorPicker
        }
    }
}
