import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Drumvolta

// A sheet that slides up from the bottom of the screen over a DimLayer, for the overlays of
// the cage list. Its children stack in a column under the optional title.
Item {
    id: root

    property bool shown: false
    property bool dimmed: true
    property string title: ""
    default property alias content: column.data
    // Items for the sheet's top right corner.
    property alias corner: cornerRow.data

    signal backgroundClicked()

    anchors.fill: parent
    z: 50
    // Own properties only: `visible` of a child already depends on this item's.
    visible: dim.opacity > 0 || sheet.y < root.height

    DimLayer {
        id: dim
        shown: root.shown && root.dimmed
        onClicked: root.backgroundClicked()
    }

    Rectangle {
        id: sheet
        objectName: "sheet"
        z: 101
        width: parent.width
        // The rounded bottom corners lie below the screen.
        height: column.implicitHeight + 28 + 24 + radius
        y: root.shown ? root.height - height + radius : root.height
        radius: Theme.radiusLarge
        color: Theme.surface

        layer.enabled: root.shown
        layer.effect: ElevationEffect {
            elevation: 16
        }

        Behavior on y {
            NumberAnimation { duration: Theme.durationMedium; easing.type: Easing.OutCubic }
        }

        MouseArea {
            // Touches on the sheet stay on it.
            anchors.fill: parent
        }

        Rectangle {
            // The handle that says "this slides".
            anchors.horizontalCenter: parent.horizontalCenter
            y: 10
            width: 44
            height: 5
            radius: 2.5
            color: Theme.divider
        }

        Row {
            id: cornerRow
            z: 1
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 8
        }

        Column {
            id: column
            anchors.top: parent.top
            anchors.topMargin: 28
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: Theme.margin
            anchors.rightMargin: Theme.margin
            spacing: 8

            Text {
                id: titleText
                width: parent.width
                // Without a title the line stays, so that the corner's buttons keep off the
                // first entry.
                visible: text !== "" || cornerRow.children.length > 0
                text: root.title
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.family: Theme.titleFamily
                font.pixelSize: Theme.fontHeading
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                bottomPadding: 6
                // Clear of the corner's buttons on either side, so it stays centred.
                leftPadding: cornerRow.width
                rightPadding: cornerRow.width
            }
        }
    }
}
