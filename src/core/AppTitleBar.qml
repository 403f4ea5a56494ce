import QtQuick
import Drumvolta

// The bar at the top of a screen: a back button, the screen's title in the title font, and
// room on the right for the screen's own buttons (children go there).
Rectangle {
    id: root

    property string title: ""
    property bool backVisible: true
    property color ink: Theme.textOn(color)
    default property alias actions: actionRow.data

    signal backClicked()

    implicitHeight: Theme.titleBarHeight
    color: Theme.background

    RoundIconButton {
        id: backButton
        objectName: "backButton"
        anchors.left: parent.left
        anchors.leftMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        visible: root.backVisible
        iconName: "back"
        iconColor: root.ink
        Accessible.name: Texts.get("AccessibleBack", Texts.revision)
        onClicked: root.backClicked()
    }

    Text {
        id: titleText
        anchors.left: root.backVisible ? backButton.right : parent.left
        anchors.leftMargin: root.backVisible ? 4 : Theme.margin
        anchors.right: actionRow.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        // The title font sits high in its line; nudge it to the optical centre.
        anchors.verticalCenterOffset: 2
        text: root.title
        textFormat: Text.PlainText
        color: root.ink
        font.family: Theme.titleFamily
        font.pixelSize: Theme.fontTitle - 4
        elide: Text.ElideRight
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 16
    }

    Row {
        id: actionRow
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0
    }
}
