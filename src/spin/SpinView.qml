pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes
import QtQuick.Templates as T
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Drumvolta

// The spin screen (InterfaceSpin): the 3D drum over the whole screen, the cage's name in the
// title bar with the menu button, the touch-to-stop text, the drawn ball opening in the
// middle with its text and picture, the shaking share button, and the menu and history.
// In the presenter view the drum moves to the left and PresenterView shows the rest.
Item {
    id: root
    objectName: "spinView"

    required property InterfaceSpin controller
    readonly property bool presenting: root.controller.presenter.active
    // The drum's share of the screen in the presenter view.
    readonly property real presenterDrumWidth: width * 0.25

    readonly property color ink: Theme.textOn(root.controller.backgroundColor)

    Rectangle {
        anchors.fill: parent
        color: root.controller.backgroundColor
    }

    DrumScene {
        objectName: "drumScene"
        width: root.presenting ? root.presenterDrumWidth : parent.width
        height: parent.height
        drum: root.controller.drumView
        backgroundColor: root.controller.backgroundColor
    }

    MouseArea {
        // The whole screen is the start/stop control; the pointer's shake over it tosses the
        // balls where there is no motion sensor.
        id: touchArea
        objectName: "spinTouchArea"
        anchors.fill: parent
        hoverEnabled: root.controller.desktopShake
        onPressed: function(mouse) { root.controller.OnDrumPointerPressed(mouse.x, mouse.y); }
        onPositionChanged: function(mouse) { root.controller.OnDrumPointerMoved(mouse.x, mouse.y); }
        onReleased: function(mouse) { root.controller.OnDrumPointerReleased(mouse.x, mouse.y); }
    }

    // The keyboard; the controller knows what each key does with what is open. Esc is the
    // window's back key.
    Shortcut {
        sequence: "S"
        onActivated: root.controller.OnKeyShake()
    }
    Shortcut {
        sequences: [ "Space", "Return", "Enter" ]
        onActivated: root.controller.OnKeyStartStop()
    }
    Shortcut {
        sequence: "H"
        onActivated: root.controller.OnKeyHistory()
    }
    Shortcut {
        sequence: "N"
        onActivated: root.controller.OnKeyRefill()
    }
    Shortcut {
        sequence: "?"
        onActivated: root.controller.OnKeyHelp()
    }
    Shortcut {
        sequence: "F11"
        onActivated: root.controller.OnKeyPresenter()
    }

    Repeater {
        // Made only while it shows: the phone's screen has no use for the board.
        model: root.presenting ? 1 : 0
        delegate: PresenterView {
            width: root.width
            height: root.height
            controller: root.controller
            drumWidth: root.presenterDrumWidth
        }
    }

    AppTitleBar {
        id: titleBar
        visible: !root.presenting
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        color: "transparent"
        ink: root.ink
        title: root.controller.titleText
        onBackClicked: root.controller.ClickBack()

        RoundIconButton {
            objectName: "buttonMenu"
            visible: root.controller.menuButtonVisible
            iconName: "more"
            iconColor: root.ink
            Accessible.name: Texts.get("AccessibleMenu", Texts.revision)
            onClicked: root.controller.OnButtonMenu()
        }
    }

    Column {
        // How the game stands: the balls still in the drum and those drawn; once none is
        // left, the way to fill the drum again for a new game.
        objectName: "gameState"
        visible: !root.presenting
        anchors.top: titleBar.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 2 * Theme.margin
        spacing: 4
        // Over the drawn ball where a short window brings the two together.
        z: 1

        Rectangle {
            objectName: "ballCounts"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, counts.implicitWidth + 28)
            height: counts.implicitHeight + 10
            radius: height / 2
            color: Qt.rgba(0, 0, 0, 0.16)

            Row {
                id: counts
                anchors.centerIn: parent
                spacing: 16

                Text {
                    objectName: "textBallsLeft"
                    visible: !root.controller.allBallsDrawn
                    text: root.controller.ballsLeftText
                    textFormat: Text.PlainText
                    color: root.ink
                    font.pixelSize: Theme.fontBody
                    font.weight: Font.DemiBold
                }
                Text {
                    objectName: "textAllBallsDrawn"
                    visible: root.controller.allBallsDrawn
                    text: Texts.get("SpinAllBallsDrawn", Texts.revision)
                    textFormat: Text.PlainText
                    color: root.ink
                    font.pixelSize: Theme.fontBody
                    font.weight: Font.Bold
                }
                Text {
                    objectName: "textBallsDrawn"
                    text: root.controller.ballsDrawnText
                    textFormat: Text.PlainText
                    color: root.ink
                    opacity: 0.85
                    font.pixelSize: Theme.fontBody
                }
            }
        }

        PrimaryButton {
            objectName: "buttonRefill"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.controller.allBallsDrawn
            // Compact, to stay clear of the drawn ball below it.
            implicitHeight: 40
            topInset: 0
            bottomInset: 0
            topPadding: 7
            bottomPadding: 7
            leftPadding: 20
            rightPadding: 20
            font.pixelSize: Theme.fontBody
            fillColor: "#ffffff"
            inkColor: root.controller.backgroundColor
            text: Texts.get("SpinRefill", Texts.revision)
            onClicked: root.controller.OnButtonRefill()
        }
    }

    Column {
        id: touchToStop
        objectName: "textTouchToStop"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 36
        anchors.leftMargin: Theme.margin
        anchors.rightMargin: Theme.margin
        spacing: 8
        visible: opacity > 0 && !root.presenting
        opacity: root.controller.touchToStopVisible ? 1 : 0

        Behavior on opacity {
            NumberAnimation { duration: Theme.durationMedium }
        }

        Text {
            width: parent.width
            text: Texts.get("SpinTouchToStop", Texts.revision)
            textFormat: Text.PlainText
            color: root.ink
            font.pixelSize: Theme.fontBody + 1
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            style: Text.Raised
            styleColor: Qt.rgba(0, 0, 0, 0.18)
        }
        Text {
            objectName: "textShakeHint"
            width: parent.width
            visible: root.controller.desktopShake
            text: root.controller.shakeHintText
            textFormat: Text.PlainText
            color: root.ink
            opacity: 0.75
            font.pixelSize: Theme.fontSmall
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }

    // The drawn ball: it comes up out of the drum and opens on its label (ResultBallView).
    Item {
        id: result
        objectName: "resultPanel"

        readonly property real size: Math.min(root.width - 2 * Theme.margin, 340)
        property real openAmount: 0

        width: size
        height: size
        anchors.horizontalCenter: parent.horizontalCenter
        y: (root.height - height) / 2 + 20
        // Its animation runs in the presenter view too, which shows the ball its own way.
        visible: opacity > 0 && !root.presenting
        opacity: 0
        scale: 0.2
        state: ""

        ResultBallView {
            id: resultBall
            anchors.fill: parent
            openAmount: result.openAmount
            ballColor: root.controller.resultBallColor
            labelColor: root.controller.resultLabelColor
            text: root.controller.resultText
            textColor: root.controller.resultTextColor
            textVerticalAlignment: root.controller.resultTextVerticalAlignment
            picture: root.controller.resultPicture
            pictureVisible: root.controller.resultPictureVisible
        }

        states: [
            State {
                name: "open"
                PropertyChanges { target: result; opacity: 1; scale: 1; openAmount: 1 }
            },
            State {
                name: "hidden"
                PropertyChanges { target: result; opacity: 0; scale: 0.6; openAmount: 1 }
            }
        ]
        transitions: [
            Transition {
                to: "open"
                SequentialAnimation {
                    PropertyAction { target: result; property: "openAmount"; value: 0 }
                    ParallelAnimation {
                        NumberAnimation { target: result; property: "opacity"; from: 0; to: 1; duration: 200 }
                        NumberAnimation {
                            target: result; property: "scale"; from: 0.2; to: 1; duration: 450
                            easing.type: Easing.OutBack
                        }
                    }
                    NumberAnimation {
                        target: result; property: "openAmount"; from: 0; to: 1; duration: 380
                        easing.type: Easing.InOutCubic
                    }
                    ScriptAction { script: root.controller.resultBall.OnAnimationEnd() }
                }
            },
            Transition {
                to: "hidden"
                ParallelAnimation {
                    NumberAnimation { target: result; property: "opacity"; duration: 250 }
                    NumberAnimation { target: result; property: "scale"; duration: 250; easing.type: Easing.InCubic }
                }
            }
        ]

        Connections {
            target: root.controller
            function onResultAnimation(trigger) {
                result.state = trigger === InterfaceSpin.Open ? "open" : "hidden";
                if (trigger === InterfaceSpin.Open && !root.presenting) {
                    resultBall.focusText();
                }
            }
        }
    }

    T.Button {
        // The share button (buttonShare): white with its "Text" in the background colour; it
        // shakes now and then while a result is shown.
        id: shareButton
        objectName: "buttonShare"

        // Tab reaches it; Space and Enter press it, before the screen's own keys.
        Keys.onReturnPressed: shareButton.clicked()
        Keys.onEnterPressed: shareButton.clicked()
        Keys.onShortcutOverride: function(event) {
            event.accepted = shareButton.visualFocus && (event.key === Qt.Key_Space
                || event.key === Qt.Key_Return || event.key === Qt.Key_Enter);
        }
        FocusRing {
            shown: shareButton.visualFocus
        }
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 40
        visible: root.controller.shareButtonVisible && !root.presenting
        implicitWidth: Math.max(150, shareRow.implicitWidth + 44)
        implicitHeight: Theme.touchSize
        transformOrigin: Item.Center
        onClicked: root.controller.ClickShare()

        // Given by id: the button is sized by the row inside it.
        contentItem: shareContent
        Item {
            id: shareContent
            Row {
                id: shareRow
                anchors.centerIn: parent
                spacing: 10
                Shape {
                    // Three dots joined: the share sign.
                    width: 22
                    height: 22
                    anchors.verticalCenter: parent.verticalCenter
                    layer.enabled: true
                    layer.samples: 4
                    ShapePath {
                        strokeColor: root.controller.backgroundColor
                        strokeWidth: 2.4
                        fillColor: "transparent"
                        capStyle: ShapePath.RoundCap
                        PathSvg { path: "M17 4.5 L6 11 L17 17.5" }
                    }
                    ShapePath {
                        strokeColor: "transparent"
                        fillColor: root.controller.backgroundColor
                        PathSvg {
                            path: "M20 4.5 A3 3 0 1 0 14 4.5 A3 3 0 1 0 20 4.5 Z "
                                + "M9 11 A3 3 0 1 0 3 11 A3 3 0 1 0 9 11 Z "
                                + "M20 17.5 A3 3 0 1 0 14 17.5 A3 3 0 1 0 20 17.5 Z"
                        }
                    }
                }
                Text {
                    objectName: "Text"
                    anchors.verticalCenter: parent.verticalCenter
                    text: Texts.get("Share", Texts.revision)
                    textFormat: Text.PlainText
                    color: root.controller.backgroundColor
                    font.pixelSize: Theme.fontButton
                    font.weight: Font.Bold
                }
            }
        }
        background: Rectangle {
            radius: height / 2
            color: "#ffffff"
            layer.enabled: true
            layer.effect: ElevationEffect { elevation: shareButton.down ? 8 : 4 }
            Ripple {
                width: parent.width
                height: parent.height
                clipRadius: height / 2
                pressed: shareButton.pressed
                anchor: shareButton
                active: shareButton.down || shareButton.hovered
                color: Qt.rgba(0, 0, 0, 0.1)
            }
        }

        SequentialAnimation on rotation {
            // "Shaking": a wiggle, then a pause.
            running: root.controller.shareButtonShaking && shareButton.visible
            loops: Animation.Infinite
            onRunningChanged: if (!running) shareButton.rotation = 0
            PauseAnimation { duration: 900 }
            NumberAnimation { to: -7; duration: 70 }
            NumberAnimation { to: 7; duration: 110 }
            NumberAnimation { to: -5; duration: 100 }
            NumberAnimation { to: 4; duration: 90 }
            NumberAnimation { to: 0; duration: 80 }
        }
    }

    // The menu (OverlaySpinMenuController).
    DimLayer {
        objectName: "spinMenuBackground"
        shown: root.controller.spinMenu.visible
        onClicked: root.controller.spinMenu.OnClickBack()
    }

    DialogFrame {
        id: menu
        objectName: "spinMenu"
        shown: root.controller.spinMenu.visible

        component MenuRow: T.Button {
            id: row
            property string label: ""
            default property alias trailing: trailingBox.data
            width: parent ? parent.width : 0
            implicitHeight: Theme.rowHeight
            Accessible.name: row.label
            // Tab reaches it; Space and Enter press it, before the screen's own keys.
            Keys.onReturnPressed: row.clicked()
            Keys.onEnterPressed: row.clicked()
            Keys.onShortcutOverride: function(event) {
                event.accepted = row.visualFocus && (event.key === Qt.Key_Space
                    || event.key === Qt.Key_Return || event.key === Qt.Key_Enter);
            }
            background: Rectangle {
                radius: Theme.radiusSmall
                color: row.down ? Theme.surfaceVariant : "transparent"
                FocusRing {
                    shown: row.visualFocus
                    controlRadius: Theme.radiusSmall
                }
            }
            // Given by id, and as data rather than a child: the row's own children go into it.
            contentItem: menuRowContent
            data: RowLayout {
                id: menuRowContent
                spacing: Theme.spacing
                Text {
                    Layout.fillWidth: true
                    text: row.label
                    textFormat: Text.PlainText
                    color: Theme.textPrimary
                    font.pixelSize: Theme.fontBody + 1
                    elide: Text.ElideRight
                    leftPadding: 8
                }
                Item {
                    id: trailingBox
                    implicitWidth: childrenRect.width
                    implicitHeight: childrenRect.height
                    Layout.rightMargin: 8
                }
            }
        }

        MenuRow {
            objectName: "menuSound"
            label: Texts.get("Sound", Texts.revision)
            onClicked: root.controller.spinMenu.OnClickSound()
            Rectangle {
                // The switch: exactly one of the two states shows.
                width: 52
                height: 30
                radius: 15
                color: root.controller.spinMenu.soundOnVisible ? Theme.background : Theme.divider
                Rectangle {
                    objectName: root.controller.spinMenu.soundOnVisible ? "soundOn" : "soundOff"
                    width: 24
                    height: 24
                    radius: 12
                    y: 3
                    x: root.controller.spinMenu.soundOnVisible ? parent.width - width - 3 : 3
                    color: "#ffffff"
                    Behavior on x { NumberAnimation { duration: Theme.durationShort } }
                }
            }
        }
        MenuRow {
            // Each result read aloud; only where something can read it.
            objectName: "menuVoice"
            visible: root.controller.spinMenu.voiceVisible
            label: Texts.get("SettingsVoice", Texts.revision)
            onClicked: root.controller.spinMenu.OnClickVoice()
            Rectangle {
                width: 52
                height: 30
                radius: 15
                color: root.controller.spinMenu.voiceOn ? Theme.background : Theme.divider
                Rectangle {
                    objectName: root.controller.spinMenu.voiceOn ? "voiceOn" : "voiceOff"
                    width: 24
                    height: 24
                    radius: 12
                    y: 3
                    x: root.controller.spinMenu.voiceOn ? parent.width - width - 3 : 3
                    color: "#ffffff"
                    Behavior on x { NumberAnimation { duration: Theme.durationShort } }
                }
            }
        }
        MenuRow {
            objectName: "menuCageColor"
            label: Texts.get("AdvancedSettingsCageColor", Texts.revision)
            onClicked: root.controller.spinMenu.OnChangeCageColor()
            Rectangle {
                width: 30
                height: 30
                radius: 15
                color: root.controller.drumView.cageColor
                border.color: Theme.divider
                border.width: 2
            }
        }
        MenuRow {
            objectName: "menuResults"
            label: Texts.get("SpinResultListTitle", Texts.revision)
            onClicked: root.controller.spinMenu.OnShowResults()
            Text {
                text: root.controller.resultOverlay.count
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.fontBody
            }
        }
        MenuRow {
            objectName: "menuKeys"
            label: Texts.get("SpinKeysTitle", Texts.revision)
            onClicked: root.controller.spinMenu.OnShowKeys()
            Text {
                text: "?"
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.fontBody
                font.weight: Font.Bold
            }
        }
        MenuRow {
            objectName: "menuPresenter"
            label: Texts.get("SpinPresenterView", Texts.revision)
            onClicked: root.controller.spinMenu.OnPresenterView()
            Text {
                text: "F11"
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.fontBody
                font.weight: Font.Bold
            }
        }
        MenuRow {
            objectName: "menuEditCage"
            label: Texts.get("CageOptionEdit", Texts.revision)
            onClicked: root.controller.spinMenu.OnEditCage()
            Icon { name: "chevron"; color: Theme.textSecondary; size: 22 }
        }
    }

    // The history of this visit (ResultOverlayController), oldest first.
    DimLayer {
        objectName: "overlayBackground"
        shown: root.controller.overlayBackgroundVisible
    }

    DialogFrame {
        id: history
        objectName: "historyOverlay"
        shown: root.controller.historyVisible
        title: Texts.get("SpinResultListTitle", Texts.revision)

        ListView {
            id: historyList
            objectName: "historyList"
            width: parent.width
            height: Math.min(contentHeight, root.height * 0.55)
            clip: true
            spacing: 6
            model: root.controller.resultOverlay.items
            boundsBehavior: Flickable.StopAtBounds
            onCountChanged: positionViewAtEnd()

            delegate: Item {
                id: item
                required property ResultItem modelData
                required property int index
                width: historyList.width
                height: 56

                Rectangle {
                    anchors.fill: parent
                    radius: Theme.radiusSmall
                    color: item.index % 2 === 0 ? Theme.surfaceVariant : "transparent"
                }
                Text {
                    // The draw's number.
                    id: number
                    anchors.left: parent.left
                    anchors.leftMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: 28
                    text: item.index + 1
                    textFormat: Text.PlainText
                    color: Theme.textSecondary
                    font.pixelSize: Theme.fontSmall
                }
                Rectangle {
                    // ballImage: a disc in the ball colour.
                    id: disc
                    anchors.left: number.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 36
                    height: 36
                    radius: 18
                    color: item.modelData.ballImageColor
                    border.color: Qt.darker(item.modelData.ballImageColor, 1.3)
                    border.width: 1
                }
                Text {
                    anchors.left: disc.right
                    anchors.leftMargin: 12
                    anchors.right: pictureBorder.visible ? pictureBorder.left : parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: item.modelData.ballText
                    textFormat: Text.PlainText
                    color: Theme.textPrimary
                    font.pixelSize: Theme.fontBody
                    elide: Text.ElideRight
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                }
                Rectangle {
                    id: pictureBorder
                    anchors.right: parent.right
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    width: 46
                    height: 46
                    radius: 8
                    color: "#ffffff"
                    border.color: Theme.divider
                    border.width: 2
                    visible: item.modelData.pictureBorderVisible
                    Image {
                        anchors.fill: parent
                        anchors.margins: 3
                        source: item.modelData.picture
                        fillMode: Image.PreserveAspectCrop
                    }
                }
            }
        }

        GridLayout {
            // "Export results" beside OK where both fit, above it where they do not.
            id: historyButtons
            width: parent.width
            columns: exportButton.implicitWidth + okButton.implicitWidth + columnSpacing <= width
                     ? 2 : 1
            columnSpacing: 12
            rowSpacing: 4

            SecondaryButton {
                id: exportButton
                objectName: "historyExport"
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: historyButtons.width
                iconName: "export"
                text: Texts.get("SpinExportResults", Texts.revision)
                enabled: root.controller.resultOverlay.exportEnabled
                onClicked: root.controller.resultOverlay.OnClickExport()
            }
            PrimaryButton {
                id: okButton
                objectName: "historyOk"
                Layout.alignment: Qt.AlignHCenter
                text: Texts.get("Ok", Texts.revision)
                onClicked: root.controller.resultOverlay.OnClickOk()
            }
        }
    }

    // The keys of this screen, shown by "?".
    DimLayer {
        objectName: "keysHelpBackground"
        shown: root.controller.keysHelpVisible
        onClicked: root.controller.CloseKeysHelp()
    }

    DialogFrame {
        objectName: "keysHelp"
        shown: root.controller.keysHelpVisible
        title: Texts.get("SpinKeysTitle", Texts.revision)

        GridLayout {
            // A key cap, then what it does, on each line.
            objectName: "keysList"
            width: parent.width
            columns: 2
            columnSpacing: 14
            rowSpacing: 10

            Repeater {
                model: [
                    { cap: true, text: Texts.get("SpinKeySpaceEnter", Texts.revision) },
                    { cap: false, text: Texts.get("SpinKeyStartStop", Texts.revision) },
                    { cap: true, text: "S" },
                    { cap: false, text: Texts.get("SpinKeyShake", Texts.revision) },
                    { cap: true, text: "H" },
                    { cap: false, text: Texts.get("SpinKeyHistory", Texts.revision) },
                    { cap: true, text: "N" },
                    { cap: false, text: Texts.get("SpinKeyRefill", Texts.revision) },
                    { cap: true, text: "F11" },
                    { cap: false, text: Texts.get("SpinKeyPresenter", Texts.revision) },
                    { cap: true, text: "Esc" },
                    { cap: false, text: Texts.get("SpinKeyBack", Texts.revision) },
                    { cap: true, text: "?" },
                    { cap: false, text: Texts.get("SpinKeyHelp", Texts.revision) }
                ]

                delegate: Rectangle {
                    id: cell
                    required property var modelData
                    readonly property bool cap: modelData.cap
                    Layout.fillWidth: !cap
                    Layout.preferredWidth: cap ? implicitWidth : 1
                    Layout.alignment: Qt.AlignVCenter
                    implicitWidth: cellText.implicitWidth + (cap ? 20 : 0)
                    implicitHeight: cellText.implicitHeight + (cap ? 10 : 0)
                    radius: 6
                    color: cap ? Theme.surfaceVariant : "transparent"
                    border.width: cap ? 1 : 0
                    border.color: Theme.divider

                    Text {
                        id: cellText
                        x: cell.cap ? 10 : 0
                        width: cell.cap ? implicitWidth : cell.width
                        anchors.verticalCenter: parent.verticalCenter
                        text: cell.modelData.text
                        textFormat: Text.PlainText
                        color: Theme.textPrimary
                        font.pixelSize: Theme.fontBody
                        font.weight: cell.cap ? Font.DemiBold : Font.Normal
                        wrapMode: cell.cap ? Text.NoWrap : Text.Wrap
                    }
                }
            }
        }

        PrimaryButton {
            objectName: "keysHelpOk"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "OK"
            onClicked: root.controller.CloseKeysHelp()
        }
    }
}
