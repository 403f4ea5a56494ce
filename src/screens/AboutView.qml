import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Drumvolta

// The About screen (InterfaceAbout): the blocks in a column of white cards over the app's
// colour; a block with details opens them in a sheet over the column.
Item {
    id: root
    required property InterfaceAbout controller

    readonly property AboutBlockManager manager: root.controller.aboutBlockManager

    Rectangle {
        anchors.fill: parent
        color: root.controller.backgroundColor
    }

    AppTitleBar {
        id: bar
        z: 2
        width: parent.width
        color: root.controller.backgroundColor
        title: Texts.get("AboutTitle", Texts.revision)
        onBackClicked: root.controller.OnClickBack()
    }

    Flickable {
        // The viewport: every block, scrolled as one column.
        id: viewport
        objectName: "aboutViewport"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        contentHeight: column.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: Theme.margin - 8
            width: parent.width - 2 * x
            spacing: 8

            Repeater {
                model: root.manager.blocks

                delegate: Rectangle {
                    id: card
                    required property AboutBlockController modelData
                    required property int index

                    objectName: "aboutBlock" + index
                    Layout.fillWidth: true
                    implicitHeight: label.implicitHeight + 28
                    radius: Theme.radiusSmall
                    color: area.pressed && card.modelData.tappable ? Theme.surfaceVariant
                                                                   : Theme.surface

                    Text {
                        // The block's own texts with their links coloured; the controller
                        // escapes every character of them.
                        id: label
                        objectName: "aboutBlockText" + card.index
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.leftMargin: 16
                        anchors.rightMargin: 16
                        text: card.modelData.styledText
                        textFormat: Text.StyledText
                        color: Theme.textPrimary
                        font.pixelSize: Theme.fontBody - 1
                        lineHeight: 1.1
                        wrapMode: Text.Wrap
                    }

                    MouseArea {
                        id: area
                        anchors.fill: parent
                        enabled: card.modelData.tappable
                        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                        onClicked: card.modelData.OnClick()
                    }
                }
            }
        }
    }

    DimLayer {
        anchors.fill: parent
        z: 3
        shown: root.manager.detailsVisible
        onClicked: root.manager.CloseDetailsOverlay()
    }

    Rectangle {
        // The details overlay: a block's long text (a licence) in a sheet of its own.
        id: detailsOverlay
        objectName: "detailsOverlay"
        z: 4
        visible: root.manager.detailsVisible
        anchors.fill: parent
        anchors.margins: 14
        anchors.topMargin: 30
        radius: Theme.radius
        color: Theme.surface

        onVisibleChanged: if (visible) scrollRectDetails.contentY = 0

        Flickable {
            id: scrollRectDetails
            objectName: "scrollRectDetails"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: buttonCloseDetails.top
            anchors.margins: 18
            anchors.bottomMargin: 8
            contentHeight: textDetails.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            ScrollBar.vertical: ScrollBar {}

            Text {
                id: textDetails
                objectName: "textDetails"
                width: scrollRectDetails.width - 8
                text: root.manager.detailsText
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.fontSmall
                wrapMode: Text.Wrap
            }
        }

        PrimaryButton {
            id: buttonCloseDetails
            objectName: "buttonCloseDetails"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 10
            iconName: "close"
            onClicked: root.manager.CloseDetailsOverlay()
        }
    }
}
