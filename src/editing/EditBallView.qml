import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Drumvolta

// The ball editor (InterfaceEditBall): the ball as a draw shows it, with the three places of
// its text beside it; then its text, its colours and picture, its result sound and its copies,
// each stored as soon as it changes; Save goes back to the cage editor.
Item {
    id: root
    required property InterfaceEditBall controller

    readonly property PictureSelectorController selector: root.controller.pictureSelector
    readonly property color ink: Theme.textOn(root.controller.backgroundColor)
    readonly property color buttonFill: Qt.darker(root.controller.backgroundColor, 1.45)

    // A white card with a small heading.
    component Card: Rectangle {
        id: card

        property string heading: ""
        default property alias content: body.data

        width: parent ? parent.width : 0
        implicitHeight: body.implicitHeight + (card.heading !== "" ? 44 : 24)
        radius: Theme.radius
        color: Theme.surface

        Text {
            id: headingText
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 12
            anchors.leftMargin: 18
            visible: card.heading !== ""
            text: card.heading
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.fontSmall
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
        Item {
            id: body
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: card.heading !== "" ? headingText.bottom : parent.top
            anchors.topMargin: card.heading !== "" ? 6 : 12
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            implicitHeight: childrenRect.height
        }
    }

    // A - or + of the copies: a hold repeats through the controller's HoldableButton.
    component CopiesButton: Item {
        id: copiesButton

        required property HoldableButton button
        property string iconName: ""
        property color imageColor: "white"
        property color fill: "black"

        width: Theme.touchSize
        height: Theme.touchSize

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: copiesButton.fill
            border.width: copiesButton.button.pressed ? 3 : 0
            border.color: Qt.rgba(1, 1, 1, 0.5)
        }
        Icon {
            anchors.centerIn: parent
            name: copiesButton.iconName
            size: 28
            color: copiesButton.imageColor
        }
        MouseArea {
            anchors.fill: parent
            onPressed: copiesButton.button.OnPointerDown()
            onReleased: copiesButton.button.OnPointerUp()
            onCanceled: copiesButton.button.OnPointerExit()
            // Without hover, containsMouse changes only while the pointer is down.
            onContainsMouseChanged: containsMouse ? copiesButton.button.OnPointerEnter()
                                                  : copiesButton.button.OnPointerExit()
        }
    }

    // Where the text sits in the result: a frame with a bar at the top, middle or bottom.
    component AlignmentButton: Item {
        id: alignmentButton

        property real barY: 0.5
        property color imageColor: "white"
        property color fill: "black"
        property bool chosen: false

        signal clicked()

        width: Theme.touchSize
        height: Theme.touchSize

        Rectangle {
            anchors.fill: parent
            radius: Theme.radiusSmall
            color: alignmentButton.fill
        }
        Rectangle {
            id: frame
            anchors.centerIn: parent
            width: 30
            height: 30
            radius: 6
            color: "transparent"
            border.width: 2.5
            border.color: alignmentButton.imageColor
            Rectangle {
                x: 6
                width: parent.width - 12
                height: 5
                radius: 2
                y: 5 + alignmentButton.barY * (parent.height - 15)
                color: alignmentButton.imageColor
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: alignmentButton.clicked()
        }
    }

    // A button with a swatch of the colour it chooses.
    component SwatchButton: SecondaryButton {
        id: swatchButton

        property color swatch: "white"

        accent: Theme.textPrimary
        leftPadding: 52
        Rectangle {
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            width: 28
            height: 28
            radius: 14
            color: swatchButton.swatch
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, 0.25)
        }
    }

    Rectangle {
        anchors.fill: parent
        color: root.controller.backgroundColor
    }

    AppTitleBar {
        id: bar
        z: 2
        width: parent.width
        color: root.controller.backgroundColor
        title: Texts.get("EditBallTitle", Texts.revision)
        onBackClicked: root.controller.OnClickSave()
    }

    Flickable {
        id: page
        anchors.top: bar.bottom
        anchors.bottom: saveButton.top
        anchors.bottomMargin: 6
        anchors.left: parent.left
        anchors.right: parent.right
        contentWidth: width
        contentHeight: cards.implicitHeight + 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: cards
            x: Theme.margin - 8
            width: parent.width - 2 * x
            spacing: 10

            Card {
                heading: Texts.get("EditBallPreview", Texts.revision)

                Item {
                    // The open ball's halves reach 0.3 of its size above and below it.
                    readonly property real ballSize: 170
                    width: parent.width
                    height: ballSize * 1.6

                    ResultBallView {
                        // Exactly the ball a draw shows, opened.
                        objectName: "ballPreview"
                        x: Math.max(0, (parent.width - 2 * Theme.touchSize - width) / 2)
                        y: parent.ballSize * 0.3
                        width: parent.ballSize
                        height: parent.ballSize
                        openAmount: 1
                        ballColor: root.controller.ballColor
                        labelColor: root.controller.labelColor
                        text: root.controller.previewText
                        textColor: root.controller.textColor
                        textVerticalAlignment: root.controller.previewTextVerticalAlignment
                        picture: root.selector.picture
                        pictureVisible: root.selector.pictureVisible
                    }

                    Column {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8

                        AlignmentButton {
                            objectName: "alignmentTop"
                            barY: 0
                            fill: root.buttonFill
                            imageColor: root.controller.alignmentTopColor
                            onClicked: root.controller.OnAlignmentTop()
                        }
                        AlignmentButton {
                            objectName: "alignmentMiddle"
                            barY: 0.5
                            fill: root.buttonFill
                            imageColor: root.controller.alignmentMiddleColor
                            onClicked: root.controller.OnAlignmentMiddle()
                        }
                        AlignmentButton {
                            objectName: "alignmentBottom"
                            barY: 1
                            fill: root.buttonFill
                            imageColor: root.controller.alignmentBottomColor
                            onClicked: root.controller.OnAlignmentBottom()
                        }
                    }
                }
            }

            Card {
                heading: Texts.get("EditBallText", Texts.revision)

                TextField {
                    objectName: "inputText"
                    width: parent.width
                    text: root.controller.inputText
                    placeholderText: Texts.get("EditBallTextPlaceholder", Texts.revision)
                    maximumLength: root.controller.maxTextLength
                    font.pixelSize: Theme.fontBody + 1
                    selectByMouse: true
                    onTextEdited: root.controller.SetInputText(text)
                }
            }

            Card {
                Item {
                    width: parent.width
                    height: Math.max(pictureSelector.height, colourButtons.height)

                    PictureSelectorView {
                        id: pictureSelector
                        objectName: "pictureSelector"
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        selector: root.selector
                        onRemoveClicked: root.controller.OnRemoveImage()
                    }

                    Column {
                        id: colourButtons
                        anchors.left: pictureSelector.right
                        anchors.leftMargin: 16
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4

                        SwatchButton {
                            objectName: "buttonBallColor"
                            width: parent.width
                            swatch: root.controller.ballColor
                            text: Texts.get("EditBallChangeColor", Texts.revision)
                            onClicked: root.controller.OnShowChangeColour()
                        }
                        SwatchButton {
                            objectName: "buttonTextColor"
                            width: parent.width
                            swatch: root.controller.textColor
                            text: Texts.get("TextColorTitle", Texts.revision)
                            onClicked: root.controller.OnShowTextOptions()
                        }
                    }
                }
            }

            Card {
                Item {
                    width: parent.width
                    height: Theme.touchSize

                    SecondaryButton {
                        // The result sound: its name, and a tap opens the sound chooser.
                        objectName: "buttonSound"
                        anchors.left: parent.left
                        anchors.right: copies.left
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        accent: Theme.textPrimary
                        leftPadding: 46
                        onClicked: root.controller.OnClickSelectSound()
                        contentItem: Text {
                            objectName: "textSound"
                            text: root.controller.textSound
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            verticalAlignment: Text.AlignVCenter
                            color: Theme.textPrimary
                            font.pixelSize: Theme.fontBody
                            font.weight: Font.DemiBold
                        }
                        Icon {
                            anchors.left: parent.left
                            anchors.leftMargin: 14
                            anchors.verticalCenter: parent.verticalCenter
                            name: "sound"
                            color: Theme.textPrimary
                        }
                    }

                    Row {
                        // The copies counter.
                        id: copies
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6

                        CopiesButton {
                            objectName: "buttonBallNumberMinus"
                            button: root.controller.buttonBallNumberMinus
                            iconName: "minus"
                            fill: root.buttonFill
                            imageColor: root.controller.imageButtonMinusColor
                        }
                        Text {
                            objectName: "textBallNumber"
                            width: 64
                            anchors.verticalCenter: parent.verticalCenter
                            horizontalAlignment: Text.AlignHCenter
                            text: root.controller.textBallNumber
                            textFormat: Text.PlainText
                            color: Theme.textPrimary
                            font.family: Theme.titleFamily
                            font.pixelSize: Theme.fontHeading
                        }
                        CopiesButton {
                            objectName: "buttonBallNumberPlus"
                            button: root.controller.buttonBallNumberPlus
                            iconName: "add"
                            fill: root.buttonFill
                            imageColor: root.controller.imageButtonPlusColor
                        }
                    }
                }
            }
        }
    }

    PrimaryButton {
        // Save: everything is stored already; back to the cage editor.
        id: saveButton
        objectName: "buttonSave"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 14
        width: 200
        implicitHeight: 64
        fillColor: Theme.surface
        inkColor: root.controller.backgroundColor
        iconName: "check"
        iconSize: 32
        onClicked: root.controller.OnClickSave()
    }

    DimLayer {
        objectName: "overlayBackground"
        shown: root.selector.overlayBackgroundVisible
    }

    BusyIndicator {
        // The picture's loading cover.
        objectName: "pictureLoadingOverlay"
        anchors.centerIn: parent
        z: 102
        running: root.selector.pictureLoadingOverlayVisible
        visible: running
        Material.accent: Theme.surface
    }
}
