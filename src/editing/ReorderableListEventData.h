#pragma once

// What a reorderable list reports about a drag: the list position the element was picked up
// from and the one it was dropped on (both counted over every element of the list).
struct ReorderableListEventData {
    int FromIndex = -1;
    int ToIndex = -1;
};
