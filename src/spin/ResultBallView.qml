import QtQuick
import Drumvolta

// A drawn ball as the result view shows it: two halves in the ball colour that open by
// `openAmount` (0 closed, 1 open) on a round label with the ball's picture and text. The label
// is the ball colour too, since that is what the user chose the text colour to stand on,
// unless the two do not read; `labelColor` is then the caller's readable colour. The spin
// screen animates it; the ball editor shows it open as its preview.
Item {
    id: ball

    property real openAmount: 1
    property color ballColor: "white"
    property color labelColor: "white"
    property string text: ""
    property color textColor: "black"
    // Text.AlignTop, Text.AlignVCenter or Text.AlignBottom.
    property int textVerticalAlignment: Text.AlignVCenter
    property url picture: ""
    property bool pictureVisible: false
    // The largest size of the text, which shrinks to fit the label, and the label's edge
    // around the text as a share of the label.
    property real textPixelSize: 72
    property real textMargin: 0.14
    // How far each half moves away from the middle when open, as a share of the ball.
    property real halfLift: 0.3

    // Gives the text the focus, so that a screen reader reads the ball as it shows.
    function focusText() {
        textItem.forceActiveFocus();
    }

    // One half of the ball: the upper one lifts as the ball opens, the lower one drops.
    component Half: Item {
        id: half

        property bool upper: true
        property real size: 0
        property real openAmount: 0
        property color ballColor: "white"
        property real lift: 0.3

        width: half.size
        height: half.size / 2
        y: (half.upper ? 0 : half.size / 2) + (half.upper ? -1 : 1) * half.openAmount * half.size * half.lift
        clip: true

        Rectangle {
            width: half.size
            height: half.size
            y: half.upper ? 0 : -half.size / 2
            radius: width / 2
            color: half.ballColor
            border.width: 2
            border.color: Qt.darker(half.ballColor, 1.25)

            Rectangle {
                // The shine.
                x: parent.width * 0.2
                y: parent.height * 0.12
                width: parent.width * 0.28
                height: parent.height * 0.16
                radius: height / 2
                rotation: -30
                color: Qt.rgba(1, 1, 1, 0.35)
                visible: half.upper
            }
        }
    }

    Half {
        objectName: "resultBallUpperHalf"
        upper: true
        size: ball.width
        openAmount: ball.openAmount
        ballColor: ball.ballColor
        lift: ball.halfLift
    }
    Half {
        objectName: "resultBallLowerHalf"
        upper: false
        size: ball.width
        openAmount: ball.openAmount
        ballColor: ball.ballColor
        lift: ball.halfLift
    }

    Rectangle {
        id: label
        objectName: "resultLabel"
        anchors.centerIn: parent
        width: parent.width * 0.86
        height: width
        radius: width / 2
        color: ball.labelColor
        border.width: 4
        // A light rim sets the label apart from the halves of the same colour.
        border.color: Qt.rgba(1, 1, 1, 0.6)
        opacity: Math.min(1, ball.openAmount * 2)
        scale: 0.35 + 0.65 * ball.openAmount

        Image {
            objectName: "imageResultObject"
            anchors.centerIn: parent
            width: parent.width * 0.62
            height: width
            visible: ball.pictureVisible
            source: ball.picture
            fillMode: Image.PreserveAspectFit
            asynchronous: false
            smooth: true
        }

        Text {
            id: textItem
            objectName: "textResult"
            // Screen readers: the drawn text, given the focus as it shows so that it is read.
            Accessible.role: Accessible.StaticText
            Accessible.name: ball.text
            anchors.fill: parent
            anchors.margins: parent.width * ball.textMargin
            text: ball.text
            textFormat: Text.PlainText
            color: ball.textColor
            verticalAlignment: ball.textVerticalAlignment
            horizontalAlignment: Text.AlignHCenter
            // Words stay whole while a smaller size still fits them ("Snow", not "Sno w").
            wrapMode: Text.WordWrap
            fontSizeMode: Text.Fit
            minimumPixelSize: 14
            // A text too long even at the smallest size ends in an ellipsis on the label.
            elide: Text.ElideRight
            font.pixelSize: ball.textPixelSize
            font.family: Theme.titleFamily
            // Over a picture the text keeps an edge of the colour it stands on.
            style: ball.pictureVisible ? Text.Outline : Text.Normal
            styleColor: ball.labelColor
        }
    }
}
