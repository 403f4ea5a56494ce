import QtQuick
import QtQuick.Layouts
import Drumvolta

// The start screen: the app's name in the party font over its colour, the drum, what the app
// does, play, settings and (from the fifth start on) the feedback heart.
Item {
    id: root
    required property InterfaceStart controller

    readonly property color ink: Theme.textOn(root.controller.backgroundColor)

    Rectangle {
        anchors.fill: parent
        color: root.controller.backgroundColor
    }

    Repeater {
        // Confetti behind the panel, lighter and darker than the background.
        model: [
            { x: -60, y: 40, d: 210, light: true }, { x: 330, y: -50, d: 190, light: false },
            { x: 360, y: 420, d: 160, light: true }, { x: -70, y: 560, d: 180, light: false },
            { x: 300, y: 690, d: 230, light: true }, { x: 60, y: 300, d: 36, light: true },
            { x: 390, y: 250, d: 26, light: false }, { x: 40, y: 470, d: 22, light: false }
        ]
        Rectangle {
            required property var modelData
            x: modelData.x
            y: modelData.y * root.height / 800
            width: modelData.d
            height: modelData.d
            radius: modelData.d / 2
            color: modelData.light ? Qt.lighter(root.controller.backgroundColor, 1.35)
                                   : Qt.darker(root.controller.backgroundColor, 1.3)
        }
    }

    Rectangle {
        // The panel behind the content, the background colour a little see-through.
        id: panel
        objectName: "safeAreaPanel"
        anchors.fill: parent
        color: root.controller.panelColor
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.topMargin: 80
        anchors.bottomMargin: 28
        anchors.leftMargin: Theme.margin + 8
        anchors.rightMargin: Theme.margin + 8
        spacing: 10

        Item {
            // The app's name with a drop shadow, tilted a little; the margin keeps the tilted
            // corners off the line below.
            Layout.fillWidth: true
            Layout.bottomMargin: 10
            implicitHeight: nameText.implicitHeight
            rotation: -4

            Text {
                x: nameText.x + 3
                y: nameText.y + 5
                width: nameText.width
                text: nameText.text
                textFormat: Text.PlainText
                font: nameText.font
                fontSizeMode: nameText.fontSizeMode
                minimumPixelSize: nameText.minimumPixelSize
                horizontalAlignment: Text.AlignHCenter
                color: Qt.darker(root.controller.backgroundColor, 1.8)
                opacity: 0.55
            }
            Text {
                id: nameText
                objectName: "appName"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, parent.width)
                text: Texts.get("AppName", Texts.revision)
                textFormat: Text.PlainText
                color: root.ink
                font.family: Theme.titleFamily
                font.pixelSize: Theme.fontDisplay
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 32
                horizontalAlignment: Text.AlignHCenter
            }
        }

        Text {
            objectName: "startTitle"
            Layout.fillWidth: true
            text: Texts.get("StartTitle", Texts.revision)
            textFormat: Text.PlainText
            color: root.ink
            font.family: Theme.titleFamily
            font.pixelSize: 25
            // Scripts the title font lacks fall back to the body font; half-bold keeps them
            // sturdy without making the title font itself fake-bold.
            font.weight: Font.DemiBold
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            horizontalAlignment: Text.AlignHCenter
        }

        DrumPicture {
            objectName: "drumPicture"
            Layout.alignment: Qt.AlignHCenter
            Layout.fillHeight: true
            Layout.minimumHeight: 120
            Layout.maximumHeight: 250
            Layout.preferredWidth: Layout.maximumHeight
            standColor: Qt.darker(root.controller.backgroundColor, 1.7)
            // Still while the cover hides the screen.
            running: root.controller.attracting && !cover.visible
        }

        Text {
            objectName: "startDescription"
            Layout.fillWidth: true
            Layout.maximumWidth: 380
            Layout.alignment: Qt.AlignHCenter
            text: Texts.get("StartDescription", Texts.revision)
            textFormat: Text.PlainText
            color: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.92)
            font.pixelSize: Theme.fontBody - 1
            lineHeight: 1.1
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }

        PrimaryButton {
            id: playButton
            objectName: "playButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            Layout.preferredWidth: 232
            Layout.preferredHeight: 80
            fillColor: "#ffffff"
            // The play button's image takes the background colour.
            inkColor: root.controller.backgroundColor
            iconName: "play"
            iconSize: 44
            Accessible.name: Texts.get("AccessiblePlay", Texts.revision)

            SequentialAnimation on scale {
                // A slow breath that invites the first touch.
                running: root.controller.attracting && !cover.visible && !playButton.down
                loops: Animation.Infinite
                NumberAnimation { to: 1.05; duration: 900; easing.type: Easing.InOutSine }
                NumberAnimation { to: 1.0; duration: 900; easing.type: Easing.InOutSine }
            }
            onClicked: root.controller.ClickPlay()
        }

        SecondaryButton {
            objectName: "settingsButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: content.width
            text: Texts.get("SettingsTitle", Texts.revision)
            iconName: "settings"
            accent: root.ink
            onClicked: root.controller.ClickSettings()
        }
    }

    RoundIconButton {
        objectName: "feedbackHeart"
        visible: root.controller.feedbackHeartVisible
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        fillColor: "#ffffff"
        iconName: "heart"
        iconColor: Theme.heart
        Accessible.name: Texts.get("AccessibleFeedback", Texts.revision)
        onClicked: root.controller.OnClickFeedback()
    }

    Rectangle {
        // The start cover: up while the app decides where to go, over everything else.
        id: cover
        objectName: "startCover"
        anchors.fill: parent
        visible: root.controller.cover !== null && root.controller.cover.visible
        color: root.controller.backgroundColor

        Text {
            anchors.centerIn: parent
            anchors.verticalCenterOffset: -20
            text: Texts.get("AppName", Texts.revision)
            textFormat: Text.PlainText
            color: root.ink
            font.family: Theme.titleFamily
            font.pixelSize: Theme.fontDisplay
        }

        MouseArea {
            // Touches wait until the cover is gone.
            anchors.fill: parent
        }
    }
}
