import QtQuick
import Drumvolta

// The open overlays of the window, drawn over the screen, top last. Each overlay's view gets
// its controller as "controller".
Item {
    id: layer

    property alias host: overlayHost

    OverlayHost {
        id: overlayHost
    }

    Repeater {
        model: overlayHost

        delegate: Loader {
            required property url view
            required property QtObject controller

            anchors.fill: parent
            Component.onCompleted: setSource(view, { "controller": controller })
        }
    }
}
