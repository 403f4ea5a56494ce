import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import Drumvolta

// The app's window: a phone-shaped portrait screen that shows the current scene's view.
// The content is laid out for a 450-pixel-wide phone at least 800 pixels tall, and scaled to
// fit the window both ways; what is left over shows the background colour on either side.
// A full-screen window (the presenter view) leaves the phone's shape: the content then fills
// the whole display, at the scale of its shorter side.
ApplicationWindow {
    id: window

    readonly property real designWidth: 450
    readonly property real designHeight: 800
    readonly property bool wide: AppWindow.fullScreen
    readonly property real contentScale: wide
        ? Math.min(width, height) / designHeight
        : Math.min(width / designWidth, height / designHeight)

    width: 450
    height: 800
    minimumWidth: 270
    minimumHeight: 420
    visible: true
    title: "Drumvolta"
    color: DrumvoltaApp.backgroundColor
    // Stock controls (text fields, switches, sliders) take the app's colour too.
    Material.theme: Material.Light
    Material.accent: Theme.background
    Material.primary: Theme.background

    Binding {
        // Every view's look follows the app's background colour.
        target: Theme
        property: "background"
        value: DrumvoltaApp.backgroundColor
    }

    Item {
        id: content
        objectName: "windowContent"
        x: Math.round((window.width - width * scale) / 2)
        width: window.wide ? window.width / window.contentScale : window.designWidth
        height: window.height / window.contentScale
        scale: window.contentScale
        transformOrigin: Item.TopLeft

        Loader {
            id: sceneView
            anchors.fill: parent

            function show() {
                if (String(SceneManager.view) === "") {
                    source = "";
                    return;
                }
                setSource(SceneManager.view, { "controller": SceneManager.controller });
            }

            Connections {
                target: SceneManager
                // Views let go of the old controller before it is destroyed.
                function onSceneAboutToChange() { sceneView.source = ""; }
                function onSceneChanged() { sceneView.show(); }
            }

            Component.onCompleted: show()
        }

        OverlayLayer {
            // Choosers and other overlays of the current screen.
            anchors.fill: parent
        }

        Rectangle {
            // The fade between screens, in the app's background colour.
            anchors.fill: parent
            color: window.color
            opacity: DrumvoltaApp.fadeOpacity
            visible: opacity > 0
        }

        SharePanelView {
            // The desktop's share sheet, over everything but the toasts while it is open: a
            // toast may answer what was tapped on it.
            objectName: "sharePanel"
            anchors.fill: parent
            controller: SharePanelController
        }

        ToastView {
            source: PelmoraToast
        }
    }

    // The desktop's file picker: opened when the app asks the platform picker for a file.
    FileDialog {
        id: pickerDialog
        objectName: "pickerDialog"
        title: "Drumvolta"
        nameFilters: FilePicker.nameFilters
        onAccepted: FilePicker.Chosen(selectedFile)
        onRejected: FilePicker.Cancelled()
        // The picker opens it, once it knows that it can be shown.
        Component.onCompleted: FilePicker.AttachDialog(pickerDialog)
    }
}
