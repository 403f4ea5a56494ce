#pragma once

#include <QtQml/qqmlregistration.h>

#include <QPointer>

#include "spin/HoldableButton.h"

// A holdable strip at the top or bottom of a reorderable list: while an element is being
// dragged over it, it scrolls the list a step at a time. The list is a Flickable (or a
// ListView); its vertical position is read as 0 at the bottom and 1 at the top.
class HoldableDragScrollHelper : public HoldableButton {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screens with reorderable lists")
    Q_PROPERTY(bool isTop READ IsTop WRITE SetIsTop NOTIFY isTopChanged)
    Q_PROPERTY(QObject* scrollRect READ ScrollRect WRITE SetScrollRect NOTIFY scrollRectChanged)
    Q_PROPERTY(bool isDragging READ IsDragging WRITE SetIsDragging NOTIFY isDraggingChanged)
    // Whether the strip's hit area takes pointer events: only while something is dragged.
    Q_PROPERTY(bool imageHitTarget READ IsDragging NOTIFY isDraggingChanged)
public:
    explicit HoldableDragScrollHelper(QObject* parent = nullptr);

    void InitializeHoldableDragScrollHelper(int numItems, float minTimeBetweenEvents);
    void UpdateItemCount(int numItems, int numColumns);
    // The pressed action: one scroll step, only while dragging.
    void OnDragScroll(float secondsHeld);
    // The position the next step moves by, from the item count and columns.
    float ScrollStep() const;

    bool IsTop() const { return isTop; }
    void SetIsTop(bool top);
    QObject* ScrollRect() const { return scrollRect; }
    void SetScrollRect(QObject* flickable);
    bool IsDragging() const { return isDragging; }
    void SetIsDragging(bool dragging);
    int NumItems() const { return numItems; }
    int NumColumns() const { return numColumns; }

    // The list's vertical position, 0 (bottom) to 1 (top); 1 without a list or when all
    // of it is in view.
    static float VerticalNormalizedPosition(const QObject* flickable);
    static void SetVerticalNormalizedPosition(QObject* flickable, float position);

signals:
    void isTopChanged();
    void scrollRectChanged();
    void isDraggingChanged();

private:
    bool isTop = false;
    QPointer<QObject> scrollRect;
    bool isDragging = false;
    int numItems = 0;
    int numColumns = 1;
};
