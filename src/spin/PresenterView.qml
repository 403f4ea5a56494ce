pragma ComponentBehavior: Bound
import QtQuick
import Drumvolta

// The presenter view of the spin screen (PresenterViewController): beside the drum, which the
// spin screen lays out on the left, the drawn ball large, the bingo board of a cage of
// numbers, and the results so far as a strip of balls. Every size is a share of the screen's
// height, so that the view reads the same on a laptop and from the back of a room.
Item {
    id: presenter
    objectName: "presenterView"

    required property InterfaceSpin controller
    readonly property PresenterViewController view: controller.presenter
    // The left part of the screen, which the drum fills.
    property real drumWidth: width / 4

    // One hundredth of the screen's height.
    readonly property real u: height / 100
    readonly property color ink: Theme.textOn(controller.backgroundColor)
    readonly property color softInk: Qt.rgba(ink.r, ink.g, ink.b, 0.72)
    readonly property real margin: 3 * u

    // Gives the result's text the focus, so that a screen reader reads the ball as it shows.
    function focusResult() {
        resultBall.focusText();
    }

    Rectangle {
        // The right of the screen is a shade darker, so that the drum stands in a room of its own.
        x: presenter.drumWidth
        width: presenter.width - x
        height: presenter.height
        color: Qt.rgba(0, 0, 0, 0.10)

        Rectangle {
            width: Math.max(1, 0.25 * presenter.u)
            height: parent.height
            color: Qt.rgba(0, 0, 0, 0.12)
        }
    }

    Item {
        // Everything right of the drum.
        id: side
        x: presenter.drumWidth + presenter.margin
        width: presenter.width - x - presenter.margin
        height: presenter.height

        Text {
            id: cageName
            objectName: "presenterCageName"
            x: 0
            y: presenter.margin
            width: side.width - counts.width - presenter.margin
            text: presenter.controller.titleText
            textFormat: Text.PlainText
            color: presenter.ink
            font.family: Theme.titleFamily
            font.pixelSize: 6 * presenter.u
            elide: Text.ElideRight
        }
        Row {
            id: counts
            objectName: "presenterCounts"
            anchors.right: side.right
            anchors.baseline: cageName.baseline
            spacing: 3 * presenter.u

            Text {
                // The end of the game shows large under the drum.
                text: presenter.controller.ballsLeftText
                textFormat: Text.PlainText
                color: presenter.softInk
                font.pixelSize: 3.6 * presenter.u
                font.weight: Font.DemiBold
            }
            Text {
                text: presenter.controller.ballsDrawnText
                textFormat: Text.PlainText
                color: presenter.ink
                font.pixelSize: 3.6 * presenter.u
                font.weight: Font.Bold
            }
        }

        Item {
            // Between the heading and the strip: the drawn ball, and the board beside it.
            id: stage
            y: cageName.y + 9 * presenter.u
            width: side.width
            height: strip.y - y - 2 * presenter.u

            // The open ball is a little taller than the ball: its halves part around the label.
            readonly property real halfLift: 0.08
            readonly property real ballSize: presenter.view.boardVisible
                ? Math.min(height / (1 + 2 * halfLift), 60 * presenter.u, width * 0.4)
                : Math.min(height / (1 + 2 * halfLift), 72 * presenter.u, width * 0.6)

            Item {
                id: resultSlot
                width: presenter.view.boardVisible ? stage.ballSize : stage.width
                height: stage.height

                Rectangle {
                    // Where the drawn ball will show, before the first draw.
                    objectName: "presenterResultPlaceholder"
                    anchors.centerIn: parent
                    width: stage.ballSize * 0.9
                    height: width
                    radius: width / 2
                    color: Qt.rgba(0, 0, 0, 0.10)
                    border.width: 0.6 * presenter.u
                    border.color: Qt.rgba(presenter.ink.r, presenter.ink.g, presenter.ink.b, 0.25)
                    visible: !presenter.view.hasResult
                }

                ResultBallView {
                    id: resultBall
                    objectName: "presenterResult"
                    anchors.centerIn: parent
                    width: stage.ballSize
                    height: stage.ballSize
                    visible: presenter.view.hasResult
                    ballColor: presenter.controller.resultBallColor
                    labelColor: presenter.controller.resultLabelColor
                    text: presenter.controller.resultText
                    textColor: presenter.controller.resultTextColor
                    textVerticalAlignment: presenter.controller.resultTextVerticalAlignment
                    picture: presenter.controller.resultPicture
                    pictureVisible: presenter.controller.resultPictureVisible
                    // Two digits fill the label: a fifth of the screen's height and more.
                    textPixelSize: stage.ballSize * 0.66
                    textMargin: 0.04
                    halfLift: stage.halfLift

                    NumberAnimation on scale {
                        id: popIn
                        running: false
                        from: 0.3
                        to: 1
                        duration: 450
                        easing.type: Easing.OutBack
                    }
                    NumberAnimation on openAmount {
                        id: openUp
                        running: false
                        from: 0
                        to: 1
                        duration: 700
                        easing.type: Easing.InOutCubic
                    }
                }
            }

            Rectangle {
                // The bingo board: every number of the cage, the drawn ones lit in their colour.
                id: boardCard
                objectName: "bingoBoard"
                visible: presenter.view.boardVisible
                anchors.right: stage.right
                anchors.verticalCenter: stage.verticalCenter
                width: stage.width - stage.ballSize - 3 * presenter.u
                height: Math.min(stage.height,
                                 grid.rows * cellSize + 2 * padding)
                radius: 2 * presenter.u
                color: Qt.rgba(0, 0, 0, 0.16)

                readonly property real padding: 1.6 * presenter.u
                readonly property real cellSize: Math.min(
                    (width - 2 * padding) / grid.columns,
                    (stage.height - 2 * padding) / Math.max(1, grid.rows))

                Grid {
                    id: grid
                    anchors.centerIn: parent
                    columns: presenter.view.board.columns
                    rows: presenter.view.board.rows

                    Repeater {
                        model: presenter.view.board

                        delegate: Item {
                            id: cell
                            required property string number
                            required property bool lit
                            required property color ballColor
                            required property color inkColor
                            required property bool last
                            objectName: "boardCell" + number
                            width: boardCard.cellSize
                            height: boardCard.cellSize

                            Rectangle {
                                anchors.fill: parent
                                anchors.margins: boardCard.cellSize * 0.06
                                radius: width / 2
                                color: cell.lit ? cell.ballColor : Qt.rgba(1, 1, 1, 0.07)
                                border.width: cell.last ? Math.max(2, boardCard.cellSize * 0.1) : 0
                                border.color: presenter.ink
                                scale: cell.last ? 1.1 : 1

                                Text {
                                    anchors.fill: parent
                                    text: cell.number
                                    textFormat: Text.PlainText
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    color: cell.lit ? cell.inkColor : presenter.ink
                                    opacity: cell.lit ? 1 : 0.45
                                    fontSizeMode: Text.HorizontalFit
                                    minimumPixelSize: 6
                                    font.pixelSize: boardCard.cellSize * 0.5
                                    font.weight: cell.lit ? Font.Black : Font.DemiBold
                                }
                            }
                        }
                    }
                }
            }
        }

        ListView {
            // The results so far, oldest first, the newest always in sight at the right.
            id: strip
            objectName: "presenterStrip"
            // As many whole balls as fit, against the right edge.
            readonly property real ballSize: height * 0.86
            readonly property int fitting: Math.max(1, Math.floor((side.width + spacing) / (ballSize + spacing)))
            x: side.width - width
            y: presenter.height - height - presenter.margin
            width: fitting * (ballSize + spacing) - spacing
            height: 12 * presenter.u
            orientation: ListView.Horizontal
            spacing: 1.2 * presenter.u
            interactive: false
            clip: true
            model: presenter.controller.resultOverlay.items
            onCountChanged: positionViewAtEnd()
            onWidthChanged: positionViewAtEnd()

            delegate: Rectangle {
                id: drawn
                required property ResultItem modelData
                required property int index
                readonly property bool newest: index === strip.count - 1
                width: strip.ballSize
                height: width
                y: (strip.height - height) / 2
                radius: width / 2
                color: drawn.modelData.ballImageColor
                border.width: drawn.newest ? 0.5 * presenter.u : 0.2 * presenter.u
                border.color: drawn.newest ? presenter.ink : Qt.darker(drawn.modelData.ballImageColor, 1.3)

                Text {
                    anchors.fill: parent
                    anchors.margins: parent.width * 0.14
                    text: drawn.modelData.ballText
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: Theme.textOn(drawn.modelData.ballImageColor)
                    fontSizeMode: Text.Fit
                    minimumPixelSize: 6
                    font.pixelSize: parent.height * 0.5
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                }
            }
        }
    }

    Text {
        // Under the drum: the touch to stop while it spins.
        objectName: "presenterTouchToStop"
        x: presenter.margin
        width: presenter.drumWidth - 2 * presenter.margin
        y: presenter.height - height - 7 * presenter.u
        visible: presenter.controller.touchToStopVisible
        text: Texts.get("SpinTouchToStop", Texts.revision)
        textFormat: Text.PlainText
        color: presenter.ink
        font.pixelSize: 3.2 * presenter.u
        font.weight: Font.DemiBold
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    Text {
        // Over the empty drum once every ball is drawn, level with the cage's name: the end of
        // the game, as large as the room above the drum lets it be in any language.
        objectName: "presenterAllBallsDrawn"
        x: presenter.margin
        y: presenter.margin
        width: presenter.drumWidth - 2 * presenter.margin
        height: 14 * presenter.u
        visible: presenter.controller.allBallsDrawn
        text: Texts.get("SpinAllBallsDrawn", Texts.revision)
        textFormat: Text.PlainText
        color: presenter.ink
        font.family: Theme.titleFamily
        font.pixelSize: 5 * presenter.u
        fontSizeMode: Text.Fit
        minimumPixelSize: Math.max(6, 2.4 * presenter.u)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignTop
        wrapMode: Text.Wrap
        maximumLineCount: 3
    }

    Column {
        // Under the empty drum then: the next game, with the button or N; it opens in this
        // view too.
        id: gameOver
        objectName: "presenterGameOver"
        x: presenter.margin
        width: presenter.drumWidth - 2 * presenter.margin
        y: presenter.height - height - 6.6 * presenter.u
        spacing: 1.6 * presenter.u
        visible: presenter.controller.allBallsDrawn

        PrimaryButton {
            id: refill
            objectName: "presenterRefill"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, gameOver.width)
            topInset: 0
            bottomInset: 0
            topPadding: 2.4 * presenter.u
            bottomPadding: 2.4 * presenter.u
            leftPadding: 2.4 * presenter.u
            rightPadding: 2.4 * presenter.u
            // As large as the column lets the text be in any language, never cut; a little
            // room is left for the hinting of the smaller size.
            font.pixelSize: Math.min(4 * presenter.u,
                0.96 * (gameOver.width - leftPadding - rightPadding)
                * refillMetrics.font.pixelSize / refillMetrics.advanceWidth)
            fillColor: "#ffffff"
            inkColor: presenter.controller.backgroundColor
            text: Texts.get("SpinNewGame", Texts.revision)
            onClicked: presenter.controller.OnButtonRefill()

            TextMetrics {
                id: refillMetrics
                font.family: refill.font.family
                font.weight: refill.font.weight
                font.pixelSize: 100
                text: refill.text
            }
        }

        Rectangle {
            // Its key, for a caller at the keyboard.
            objectName: "presenterRefillKey"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.max(height, refillKey.implicitWidth + 2 * presenter.u)
            height: refillKey.implicitHeight + presenter.u
            radius: 0.8 * presenter.u
            color: Qt.rgba(0, 0, 0, 0.10)
            border.width: Math.max(1, 0.2 * presenter.u)
            border.color: Qt.rgba(presenter.ink.r, presenter.ink.g, presenter.ink.b, 0.35)

            Text {
                id: refillKey
                anchors.centerIn: parent
                text: "N"
                textFormat: Text.PlainText
                color: presenter.softInk
                font.pixelSize: 2.4 * presenter.u
                font.weight: Font.DemiBold
            }
        }
    }

    Text {
        objectName: "presenterLeaveHint"
        x: presenter.margin
        width: presenter.drumWidth - 2 * presenter.margin
        y: presenter.height - height - 2.4 * presenter.u
        text: Texts.get("SpinPresenterLeave", Texts.revision)
        textFormat: Text.PlainText
        color: presenter.softInk
        opacity: 0.8
        font.pixelSize: 2.2 * presenter.u
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
    }

    Connections {
        target: presenter.controller
        // The last ball stays up while the drum spins again; the next one pops in over it.
        function onResultAnimation(trigger) {
            if (trigger === InterfaceSpin.Open) {
                popIn.restart();
                openUp.restart();
                presenter.focusResult();
            }
        }
    }
}
