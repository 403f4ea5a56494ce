/*
 * Scrolls a list while a dragged element is held over the strip. The base button's Update calls
 * OnDragScroll at the set pace, which reads the list's normalized position, moves it by ScrollStep
 * and writes it back as contentY.
 */
#include "spin/HoldableDragScrollHelper.h"

#include <QVariant>
#include <algorithm>

#include "platform/Log.h"

namespace {

// A property the object lacks reads as 0.
double Read(const QObject* object, const char* name) {
    return object->property(name).toDouble();
}

// How far a Flickable's content can move vertically.
double ScrollRange(const QObject* flickable) {
    return Read(flickable, "contentHeight") - Read(flickable, "height");
}

}  // namespace

HoldableDragScrollHelper::HoldableDragScrollHelper(QObject* parent) : HoldableButton(parent) {}

void HoldableDragScrollHelper::InitializeHoldableDragScrollHelper(int items, float seconds) {
    numItems = items;
    // The action captures this object and is stored in it, so it does not outlive what it points
    // to.
    InitializeHoldableButton([this](float secondsHeld) { OnDragScroll(secondsHeld); }, seconds);
}

void HoldableDragScrollHelper::UpdateItemCount(int items, int columns) {
    numItems = items;
    numColumns = columns;
}

float HoldableDragScrollHelper::ScrollStep() const {
    int rows = 0;
    if (numColumns == -1) {
        rows = -numItems - 1;
    } else if (numColumns != 0) {
        // Whole rows only, by integer division. With 19 items in 2 columns this is 10 rows, so k
        // is 8 and a step is 0.0125 of the range. Short lists divide by 2, which makes 0.05 the
        // largest step.
        rows = (numItems + 1) / numColumns;
    }
    const int k = rows - 2;
    return 0.1f / float(k < 3 ? 2 : k);
}

void HoldableDragScrollHelper::OnDragScroll(float secondsHeld) {
    Q_UNUSED(secondsHeld);
    // The list is held by a QPointer, which turns null when the list is destroyed.
    if (!isDragging || !scrollRect) {
        return;
    }
    const float step = ScrollStep();
    const float now = VerticalNormalizedPosition(scrollRect);
    SetVerticalNormalizedPosition(scrollRect,
                                  std::clamp(isTop ? now + step : now - step, 0.0f, 1.0f));
}

void HoldableDragScrollHelper::SetIsTop(bool top) {
    if (isTop != top) {
        isTop = top;
        emit isTopChanged();
    }
}

void HoldableDragScrollHelper::SetScrollRect(QObject* flickable) {
    if (scrollRect == flickable) {
        return;
    }
    if (flickable && !flickable->property("contentY").isValid()) {
        qCWarning(lcApp) << "A drag-scroll strip needs a Flickable to scroll, not" << flickable;
    }
    scrollRect = flickable;
    emit scrollRectChanged();
}

void HoldableDragScrollHelper::SetIsDragging(bool dragging) {
    if (isDragging != dragging) {
        isDragging = dragging;
        emit isDraggingChanged();
    }
}

float HoldableDragScrollHelper::VerticalNormalizedPosition(const QObject* flickable) {
    if (!flickable) {
        return 1.0f;
    }
    const double range = ScrollRange(flickable);
    if (range <= 0.0) {
        return 1.0f;
    }
    // A ListView's originY can move away from 0, so the offset is taken from it. With content 1000
    // high in a view of 400 the range is 600, and an offset of 150 reads as 0.75.
    const double offset = Read(flickable, "contentY") - Read(flickable, "originY");
    return float(std::clamp(1.0 - offset / range, 0.0, 1.0));
}

void HoldableDragScrollHelper::SetVerticalNormalizedPosition(QObject* flickable, float position) {
    if (!flickable) {
        return;
    }
    const double range = ScrollRange(flickable);
    if (range <= 0.0) {
        return;  // everything is in view: nothing to scroll
    }
    const double clamped = std::clamp(double(position), 0.0, 1.0);
    // The inverse of the reading above: 0.75 over a range of 600 puts the content 150 below its
    // origin.
    flickable->setProperty("contentY", Read(flickable, "originY") + (1.0 - clamped) * range);
}
