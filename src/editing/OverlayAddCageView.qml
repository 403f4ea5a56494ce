pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Drumvolta

// The add overlay (OverlayAddCageController): the ways to make a new cage, one row each, with
// the icons in the app's colour.
OverlaySheet {
    id: root

    property OverlayAddCageController controller

    shown: root.controller !== null && root.controller.visible
    title: Texts.get("AddCageTitle", Texts.revision)
    onBackgroundClicked: root.controller.OnClickBack()

    component OptionRow: T.ItemDelegate {
        id: row

        property string iconName: ""

        width: parent ? parent.width : 400
        implicitHeight: Theme.rowHeight
        leftPadding: 8
        rightPadding: 8

        background: Rectangle {
            radius: Theme.radiusSmall
            color: row.down ? Theme.surfaceVariant : "transparent"
            Ripple {
                width: parent.width
                height: parent.height
                clipRadius: parent.radius
                pressed: row.pressed
                anchor: row
                active: row.down || row.hovered
                color: Qt.rgba(0, 0, 0, 0.06)
            }
        }

        // Given by id: an inline content item could not name its parts.
        contentItem: optionContent
        Item {
            id: optionContent
            Rectangle {
                id: badge
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: 46
                height: 46
                radius: 23
                color: root.controller ? root.controller.buttonColor : Theme.background
                CageIcon {
                    anchors.centerIn: parent
                    name: row.iconName
                    color: Theme.textOn(badge.color)
                }
            }
            Text {
                anchors.left: badge.right
                anchors.leftMargin: 16
                anchors.right: chevron.left
                anchors.verticalCenter: parent.verticalCenter
                text: row.text
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.fontBody + 1
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Icon {
                id: chevron
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron"
                color: Theme.textSecondary
            }
        }
    }

    OptionRow {
        objectName: "addCustomCage"
        iconName: "custom"
        text: Texts.get("AddCustomCage", Texts.revision)
        onClicked: root.controller.AddCustomCage()
    }
    OptionRow {
        objectName: "addStockCage"
        iconName: "stock"
        text: Texts.get("AddStockCage", Texts.revision)
        onClicked: root.controller.AddStockCage()
    }
    OptionRow {
        objectName: "addFastCageLines"
        iconName: "lines"
        text: Texts.get("AddListCage", Texts.revision)
        onClicked: root.controller.AddFastCageLines()
    }
    OptionRow {
        objectName: "addFastCageNumber"
        iconName: "numbers"
        text: Texts.get("AddNumbersCage", Texts.revision)
        onClicked: root.controller.AddFastCageNumber()
    }
    OptionRow {
        objectName: "addImportedCage"
        iconName: "import"
        text: Texts.get("AddImportedCage", Texts.revision)
        onClicked: root.controller.OnClickImport()
    }
}
