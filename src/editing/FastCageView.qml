import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Drumvolta

// The fast cage builder (InterfaceFastCage): the cage's name, then either the list of lines or
// the number range with its four holdable buttons, the ball counter, and the button that
// stores the cage and spins it.
Item {
    id: root
    required property InterfaceFastCage controller

    // A - or + of the range: holds repeat through the controller's HoldableButton.
    component RangeButton: Item {
        id: rangeButton

        required property HoldableButton button
        property string iconName: ""

        implicitWidth: Theme.touchSize
        implicitHeight: Theme.touchSize

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: rangeButton.button.buttonColor
            border.width: rangeButton.button.pressed ? 2 : 0
            border.color: rangeButton.button.iconColor
        }
        Icon {
            anchors.centerIn: parent
            name: rangeButton.iconName
            size: 28
            color: rangeButton.button.iconColor
        }
        MouseArea {
            anchors.fill: parent
            enabled: rangeButton.button.isButtonEnabled
            onPressed: rangeButton.button.OnPointerDown()
            onReleased: rangeButton.button.OnPointerUp()
            onCanceled: rangeButton.button.OnPointerExit()
            // Without hover, containsMouse changes only while the pointer is down.
            onContainsMouseChanged: containsMouse ? rangeButton.button.OnPointerEnter()
                                                  : rangeButton.button.OnPointerExit()
        }
    }

    // One end of the range: its label, - , the number, +.
    component RangeRow: RowLayout {
        id: rangeRow

        property string label: ""
        property string value: ""
        property string rowName: ""
        required property HoldableButton minus
        required property HoldableButton plus

        spacing: 10

        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: rangeRow.label
            color: Theme.textPrimary
            font.pixelSize: Theme.fontBody + 1
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
        RangeButton {
            objectName: rangeRow.rowName + "Minus"
            button: rangeRow.minus
            iconName: "minus"
        }
        Text {
            textFormat: Text.PlainText
            objectName: rangeRow.rowName + "Value"
            Layout.preferredWidth: 84
            text: rangeRow.value
            color: Theme.textPrimary
            font.family: Theme.titleFamily
            font.pixelSize: Theme.fontTitle
            horizontalAlignment: Text.AlignHCenter
        }
        RangeButton {
            objectName: rangeRow.rowName + "Plus"
            button: rangeRow.plus
            iconName: "add"
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    AppTitleBar {
        id: bar
        z: 2
        width: parent.width
        title: Texts.get("QuickCageTitle", Texts.revision)
        onBackClicked: root.controller.ClickBack()
    }

    Rectangle {
        // The card with the whole form.
        id: card
        anchors.top: bar.bottom
        // The list takes the whole height; the range only what it needs.
        anchors.bottom: root.controller.panelListVisible ? okButton.top : undefined
        height: root.controller.panelListVisible ? undefined
                                                 : form.implicitHeight + 2 * Theme.margin
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: Theme.margin - 8
        anchors.bottomMargin: 10
        radius: Theme.radius
        color: Theme.surface

        ColumnLayout {
            id: form
            anchors.fill: parent
            anchors.margins: Theme.margin
            spacing: 8

            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: Texts.get("ChoicesName", Texts.revision)
                color: Theme.textSecondary
                font.pixelSize: Theme.fontSmall
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            TextField {
                objectName: "inputTitle"
                Layout.fillWidth: true
                placeholderText: Texts.get("ChoicesNamePlaceholder", Texts.revision)
                font.pixelSize: Theme.fontBody
                text: root.controller.inputTitle
                onTextEdited: root.controller.inputTitle = text
            }

            RowLayout {
                // What the balls come from, and how many there are.
                Layout.fillWidth: true
                Layout.topMargin: 10
                spacing: 8

                Text {
                    textFormat: Text.PlainText
                    objectName: "panelTitle"
                    Layout.fillWidth: true
                    text: root.controller.panelListVisible
                          ? Texts.get("FastChoiceListTitle", Texts.revision)
                          : Texts.get("ChoicesTitle", Texts.revision)
                    color: Theme.textSecondary
                    font.pixelSize: Theme.fontSmall
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }
                Rectangle {
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: counterText.implicitWidth + 20
                    implicitHeight: counterText.implicitHeight + 6
                    radius: height / 2
                    color: Theme.background

                    Text {
                        textFormat: Text.PlainText
                        id: counterText
                        objectName: "ballCounter"
                        anchors.centerIn: parent
                        text: root.controller.ballCounterController.textTotal
                        color: Theme.backgroundInk
                        font.pixelSize: Theme.fontBody
                        font.weight: Font.Bold
                    }
                }
            }

            ScrollView {
                // The lines, one ball each. The controller follows the input's document and
                // counts only the lines an edit touches; the text itself is read on OK.
                id: panelList
                objectName: "panelList"
                visible: root.controller.panelListVisible
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true

                TextArea {
                    id: inputChoices
                    objectName: "inputChoices"
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    selectByMouse: true
                    placeholderText: Texts.get("FastChoicesPlaceholder", Texts.revision)
                    font.pixelSize: Theme.fontBody
                    Component.onCompleted: root.controller.FollowInputChoices(textDocument)
                }
            }

            ColumnLayout {
                id: panelNumbers
                objectName: "panelNumbers"
                visible: root.controller.panelNumbersVisible
                Layout.fillWidth: true
                spacing: 14

                RangeRow {
                    Layout.fillWidth: true
                    rowName: "from"
                    label: Texts.get("FastChoiceNumberFrom", Texts.revision)
                    value: root.controller.textFrom
                    minus: root.controller.buttonBallNumberMinusFrom
                    plus: root.controller.buttonBallNumberPlusFrom
                }
                RangeRow {
                    Layout.fillWidth: true
                    rowName: "to"
                    label: Texts.get("FastChoiceNumberTo", Texts.revision)
                    value: root.controller.textTo
                    minus: root.controller.buttonBallNumberMinusTo
                    plus: root.controller.buttonBallNumberPlusTo
                }
            }

            Text {
                // Turns red when the list holds more balls than the cage will take.
                objectName: "maximumHint"
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: Texts.get("ChoicesDescription", Texts.revision).replace("{0}", root.controller.maxBalls)
                color: root.controller.overMaximum ? "#c62828" : Theme.textSecondary
                font.weight: root.controller.overMaximum ? Font.Bold : Font.Normal
                font.pixelSize: Theme.fontSmall
                horizontalAlignment: Text.AlignRight
                elide: Text.ElideRight
            }
        }
    }

    PrimaryButton {
        id: okButton
        objectName: "okButton"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: Math.min(implicitWidth + 40, parent.width - 2 * Theme.margin)
        height: 72
        fillColor: "#ffffff"
        inkColor: Theme.background
        enabled: root.controller.okEnabled
        iconName: "play"
        text: Texts.get("CageOptionSpin", Texts.revision)
        onClicked: root.controller.ClickOk()
    }
}
