import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Drumvolta

// The import screen: a spinner while the file is read, then how the import went.
Item {
    id: root
    required property InterfaceImport controller

    Rectangle {
        anchors.fill: parent
        color: DrumvoltaApp.backgroundColor
    }

    AppTitleBar {
        id: bar
        width: parent.width
        title: Texts.get("ImportTitle", Texts.revision)
        onBackClicked: root.controller.ClickBack()
    }

    Pane {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 20
        Material.elevation: 4
        Material.background: "white"
        padding: 20

        ColumnLayout {
            width: parent.width
            spacing: 16

            Label {
                objectName: "cageName"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: root.controller.title
                textFormat: Text.PlainText
                font.pixelSize: 24
                font.bold: true
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                visible: text.length > 0
            }

            BusyIndicator {
                Layout.alignment: Qt.AlignHCenter
                running: root.controller.loading
                visible: root.controller.loading
            }

            // A long import shows how far it got: a bar and "120 / 500".
            ProgressBar {
                objectName: "importProgress"
                Layout.fillWidth: true
                visible: root.controller.loading && root.controller.ballsToRead > 1
                from: 0
                to: Math.max(1, root.controller.ballsToRead)
                value: root.controller.ballsRead
                Material.accent: DrumvoltaApp.backgroundColor
            }

            Label {
                Layout.alignment: Qt.AlignHCenter
                visible: root.controller.loading && root.controller.ballsToRead > 1
                text: root.controller.ballsRead + " / " + root.controller.ballsToRead
                textFormat: Text.PlainText
                color: "#616161"
            }

            ColumnLayout {
                objectName: "results"
                Layout.fillWidth: true
                visible: root.controller.resultsVisible
                spacing: 12

                Rectangle {
                    // The result's own green, yellow or red, on a panel dark enough for each
                    // of them to read (4.5:1 at least).
                    objectName: "resultPanel"
                    Layout.fillWidth: true
                    implicitHeight: resultColumn.implicitHeight + 40
                    radius: Theme.radius - 4
                    color: "#101216"

                    Column {
                        id: resultColumn
                        anchors.centerIn: parent
                        width: parent.width - 32
                        spacing: 12

                        Rectangle {
                            objectName: "resultIcon"
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 72
                            height: 72
                            radius: 36
                            color: "transparent"
                            border.width: 4
                            border.color: root.controller.resultColor
                            Label {
                                objectName: "resultIconMark"
                                anchors.centerIn: parent
                                text: ["\u2713", "!", "\u2715"][root.controller.result]
                                textFormat: Text.PlainText
                                font.pixelSize: 40
                                font.bold: true
                                color: root.controller.resultColor
                            }
                        }

                        Label {
                            objectName: "resultTitle"
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: root.controller.resultTitle
                            textFormat: Text.PlainText
                            font.pixelSize: 20
                            font.bold: true
                            color: root.controller.resultColor
                        }
                    }
                }

                Label {
                    objectName: "resultDetails"
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: root.controller.resultDetails
                    visible: text.length > 0
                    color: "#424242"
                }

                PrimaryButton {
                    objectName: "okButton"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 180
                    text: Texts.get("Ok", Texts.revision)
                    onClicked: root.controller.OnButtonOk()
                }
            }
        }
    }
}
