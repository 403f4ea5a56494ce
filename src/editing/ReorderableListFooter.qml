import QtQuick

// The footer component of a ReorderableList, in a file of its own: a list view makes its
// footer in a context of its own, which a component bound to the file it is written in (as
// the list's are) refuses. The footer it makes is an empty place that the list fills with its
// footer content.
QtObject {
    readonly property Component host: Component {
        Item {}
    }
}
