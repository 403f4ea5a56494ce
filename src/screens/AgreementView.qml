import QtQuick
import QtQuick.Layouts
import Drumvolta

// The agreement screen (InterfaceAgreement): the app's icon and name over a dialog of three
// panels that explain the consent; the consent service's own form takes the choice over it.
Item {
    id: root
    required property InterfaceAgreement controller

    readonly property color ink: Theme.textOn(root.controller.backgroundColor)

    // A panel of the dialog: a white card of texts and buttons.
    component Panel: Rectangle {
        default property alias content: panelColumn.data

        Layout.fillWidth: true
        implicitHeight: panelColumn.implicitHeight + 36
        radius: Theme.radius
        color: Theme.surface

        ColumnLayout {
            id: panelColumn
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 18
            spacing: 12
        }
    }

    component PanelText: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        color: Theme.textPrimary
        font.pixelSize: Theme.fontBody
        lineHeight: 1.1
        wrapMode: Text.Wrap
    }

    // A tappable line in the link colour; long ones wrap rather than lose their end.
    component LinkButton: Text {
        id: link

        signal clicked()

        Layout.fillWidth: true
        Layout.minimumHeight: Theme.minTouchSize
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        color: linkArea.pressed ? Theme.textPrimary : "#00838f"
        font.pixelSize: Theme.fontBody
        font.weight: Font.DemiBold
        font.underline: true
        wrapMode: Text.Wrap

        MouseArea {
            id: linkArea
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: link.clicked()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: root.controller.backgroundColor
    }

    Rectangle {
        // The safe-area panel; the consent check hides it when the screen starts.
        objectName: "safeAreaPanel"
        anchors.fill: parent
        visible: root.controller.safeAreaPanelVisible
        color: Qt.darker(root.controller.backgroundColor, 1.2)
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: column
            x: Theme.margin
            y: 32
            width: parent.width - 2 * x
            spacing: 16

            Rectangle {
                // The app's icon.
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 112
                implicitHeight: 112
                radius: 28
                color: Qt.darker(root.controller.backgroundColor, 1.25)

                DrumPicture {
                    anchors.fill: parent
                    anchors.margins: 6
                    running: false
                }
            }

            Text {
                // The app's name.
                Layout.fillWidth: true
                text: Texts.get("AppName", Texts.revision)
                textFormat: Text.PlainText
                color: root.ink
                font.family: Theme.titleFamily
                font.pixelSize: Theme.fontTitle
                horizontalAlignment: Text.AlignHCenter
            }

            Panel {
                objectName: "panelChooseAds"
                visible: root.controller.panel === InterfaceAgreement.ChooseAds

                PanelText { text: Texts.get("ConsentPanelWeCare", Texts.revision) }
                PanelText {
                    visible: root.controller.personalizedOffered
                    text: Texts.get("ConsentPanelCanTailorAds", Texts.revision)
                    font.weight: Font.DemiBold
                }
                LinkButton {
                    objectName: "buttonPartners"
                    text: Texts.get("ConsentPanelDiscoverPartners", Texts.revision)
                    onClicked: root.controller.ClickPartners()
                }
                LinkButton {
                    objectName: "buttonNonPersonalized"
                    text: Texts.get("ConsentPanelAcceptNonPersonalized", Texts.revision)
                    onClicked: root.controller.ClickNonPersonalized()
                }
                PanelText {
                    text: Texts.get("ConsentPanelCanChangeChoice", Texts.revision)
                    color: Theme.textSecondary
                    font.pixelSize: Theme.fontSmall
                }
            }

            Panel {
                objectName: "panelPartners"
                visible: root.controller.panel === InterfaceAgreement.Partners

                PanelText { text: Texts.get("ConsentPanelPartnersDataUsage", Texts.revision) }
                LinkButton {
                    objectName: "buttonAdProviders"
                    text: Texts.get("ConsentPanelPartnersCheckAdproviderList", Texts.revision)
                    onClicked: root.controller.ClickAdProviders()
                }
                PanelText { text: Texts.get("ConsentPanelPartnersCanChange", Texts.revision) }
                LinkButton {
                    objectName: "buttonPrivacyPartners"
                    text: Texts.get("ConsentPanelPrivacyPolicy", Texts.revision)
                    onClicked: root.controller.ClickPrivacyPolicy()
                }
                PrimaryButton {
                    objectName: "buttonPartnersBack"
                    Layout.alignment: Qt.AlignHCenter
                    text: Texts.get("ConsentPanelPartnersBack", Texts.revision)
                    onClicked: root.controller.ClickPanelBack()
                }
            }

            Panel {
                objectName: "panelNonPersonalized"
                visible: root.controller.panel === InterfaceAgreement.NonPersonalized

                PanelText {
                    text: Texts.get("ConsentPanelNonPersonalizedDataUsage", Texts.revision)
                }
                PanelText {
                    text: Texts.get("ConsentPanelNonPersonalizedUniqueIdentifier", Texts.revision)
                }
                LinkButton {
                    objectName: "buttonPrivacyNonPersonalized"
                    text: Texts.get("ConsentPanelPrivacyPolicy", Texts.revision)
                    onClicked: root.controller.ClickPrivacyPolicy()
                }
                PrimaryButton {
                    objectName: "buttonNonPersonalizedBack"
                    Layout.alignment: Qt.AlignHCenter
                    text: Texts.get("ConsentPanelNonPersonalizedBack", Texts.revision)
                    onClicked: root.controller.ClickPanelBack()
                }
            }
        }
    }
}
