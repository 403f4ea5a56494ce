import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Drumvolta

// The settings screen (InterfaceSettings): the language list, the spin speed, the start
// screen switch and the background colour, each card stored as soon as it changes.
Item {
    id: root
    required property InterfaceSettings controller

    // A white card with a small heading.
    component Card: Rectangle {
        id: card

        property string heading: ""
        default property alias content: column.data

        Layout.fillWidth: true
        implicitHeight: column.implicitHeight + 28
        radius: Theme.radius
        color: Theme.surface

        ColumnLayout {
            id: column
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 14
            anchors.leftMargin: 18
            anchors.rightMargin: 18
            spacing: 4

            Text {
                textFormat: Text.PlainText
                visible: card.heading !== ""
                Layout.fillWidth: true
                text: card.heading
                color: Theme.textSecondary
                font.pixelSize: Theme.fontSmall
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
        }
    }

    // A card holding one line: its label (tappable) and a control on the right.
    component SettingRow: Rectangle {
        id: row

        property string label: ""
        property string labelName: ""
        default property alias trailing: trailingItem.data

        signal labelClicked()

        Layout.fillWidth: true
        implicitHeight: Math.max(Theme.minTouchSize, line.implicitHeight) + 20
        radius: Theme.radius
        color: Theme.surface

        RowLayout {
            id: line
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 18
            anchors.rightMargin: 12
            spacing: 12

            Text {
                textFormat: Text.PlainText
                objectName: row.labelName
                Layout.fillWidth: true
                text: row.label
                color: Theme.textPrimary
                font.pixelSize: Theme.fontBody + 1
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap

                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -8
                    onClicked: row.labelClicked()
                }
            }
            Item {
                id: trailingItem
                implicitWidth: childrenRect.width
                implicitHeight: childrenRect.height
            }
        }
    }

    Rectangle {
        // The screen's background: the colour being chosen shows here at once.
        objectName: "settingsBackground"
        anchors.fill: parent
        color: root.controller.backgroundColor
    }

    AppTitleBar {
        id: bar
        z: 2
        width: parent.width
        color: root.controller.backgroundColor
        title: Texts.get("SettingsTitle", Texts.revision)
        onBackClicked: root.controller.ClickBack()
    }

    Flickable {
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        contentHeight: cards.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: cards
            x: Theme.margin - 8
            width: parent.width - 2 * x
            spacing: 10

            Card {
                heading: Texts.get("SettingsLanguage", Texts.revision)

                GridLayout {
                    // The offered languages in two columns, each under its own name.
                    objectName: "languageList"
                    Layout.fillWidth: true
                    columns: 2
                    columnSpacing: 6
                    rowSpacing: 0

                    Repeater {
                        model: root.controller.languageGroupController.rows

                        delegate: RadioButton {
                            required property LanguageToggleController modelData
                            objectName: "language_" + modelData.languageCode
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            // The row follows its controller; a tap asks it to switch on.
                            checkable: false
                            checked: modelData.isOn
                            text: modelData.languageLabel
                            Accessible.name: modelData.languageLabel
                            font.pixelSize: Theme.fontBody
                            onClicked: modelData.OnClickLabel()
                        }
                    }
                }
            }

            Card {
                heading: Texts.get("SettingsSpinAnimation", Texts.revision)

                Slider {
                    objectName: "sliderSpeed"
                    Accessible.name: Texts.get("SettingsSpinAnimation", Texts.revision)
                    Layout.fillWidth: true
                    from: 0
                    to: 1
                    stepSize: 1
                    snapMode: Slider.SnapAlways
                    value: root.controller.sliderSpeed
                    onMoved: root.controller.sliderSpeed = Math.round(value)
                }
                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        textFormat: Text.PlainText
                        objectName: "speedNormal"
                        Layout.fillWidth: true
                        text: Texts.get("SettingsSpinAnimationRegular", Texts.revision)
                        color: root.controller.sliderSpeed === 0 ? Theme.textPrimary
                                                                 : Theme.textSecondary
                        font.pixelSize: Theme.fontBody
                        font.weight: root.controller.sliderSpeed === 0 ? Font.Bold : Font.Normal
                        wrapMode: Text.Wrap
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "speedFast"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignRight
                        text: Texts.get("SettingsSpinAnimationFast", Texts.revision)
                        color: root.controller.sliderSpeed === 1 ? Theme.textPrimary
                                                                 : Theme.textSecondary
                        font.pixelSize: Theme.fontBody
                        font.weight: root.controller.sliderSpeed === 1 ? Font.Bold : Font.Normal
                        wrapMode: Text.Wrap
                    }
                }
            }

            SettingRow {
                label: Texts.get("SettingsStartup", Texts.revision)
                labelName: "startScreenLabel"
                onLabelClicked: root.controller.OnClickLabelShowStartup()

                Switch {
                    objectName: "toggleStartScreen"
                    Accessible.name: Texts.get("SettingsStartup", Texts.revision)
                    checked: root.controller.toggleStartScreen
                    onToggled: root.controller.toggleStartScreen = checked
                }
            }

            SettingRow {
                // Results read aloud; hidden where nothing can read them.
                visible: root.controller.voiceVisible
                label: Texts.get("SettingsVoice", Texts.revision)
                labelName: "voiceLabel"
                onLabelClicked: root.controller.OnClickLabelVoice()

                Switch {
                    objectName: "toggleVoice"
                    Accessible.name: Texts.get("SettingsVoice", Texts.revision)
                    checked: root.controller.toggleVoice
                    onToggled: root.controller.toggleVoice = checked
                }
            }

            SettingRow {
                label: Texts.get("SettingsBackground", Texts.revision)
                labelName: "backgroundLabel"
                onLabelClicked: root.controller.ClickShowPalette()

                RoundIconButton {
                    objectName: "backgroundButton"
                    Accessible.name: Texts.get("SettingsBackground", Texts.revision)
                    implicitWidth: 46
                    implicitHeight: 46
                    iconSize: 22
                    fillColor: root.controller.backgroundColor
                    iconName: "chevron"
                    iconColor: Theme.textOn(root.controller.backgroundColor)
                    onClicked: root.controller.ClickShowPalette()
                }
            }

            SecondaryButton {
                // The information screens; hidden while the build has none.
                objectName: "aboutButton"
                visible: root.controller.aboutVisible
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: cards.width
                text: Texts.get("AboutTitle", Texts.revision)
                accent: Theme.textOn(root.controller.backgroundColor)
                onClicked: root.controller.ClickAbout()
            }
        }
    }
}
