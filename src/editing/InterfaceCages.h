#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QList>
#include <QPointer>

#include "core/InterfaceScene.h"
#include "editing/ReorderableListEventData.h"
#include "platform/Color.h"
#include "platform/QmlList.h"

class CageSlotController;
class HoldableDragScrollHelper;
class OverlayAddCageController;
class OverlayCageOptionsController;
Q_MOC_INCLUDE("editing/CageSlotController.h")
Q_MOC_INCLUDE("editing/OverlayAddCageController.h")
Q_MOC_INCLUDE("editing/OverlayCageOptionsController.h")
Q_MOC_INCLUDE("spin/HoldableDragScrollHelper.h")

// The cage list, the app's home: every stored cage as a slot in the user's order, then the
// add slot. A touch on a cage opens its options, a touch on the add slot the add overlay;
// slots are dragged to reorder the cages. The view shows `slots` in their order (the
// reorderable list) and reports its drags through the OnElement... events.
class InterfaceCages : public InterfaceScene {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens are made by the scene manager")
    Q_PROPERTY(QQmlListProperty<CageSlotController> cageSlots READ SlotList NOTIFY slotsChanged)
    Q_PROPERTY(
        OverlayAddCageController* overlayAddNewCage READ OverlayAddNewCageController CONSTANT)
    Q_PROPERTY(OverlayCageOptionsController* overlayCageOptions READ
                   OverlayCageOptionsControllerObject CONSTANT)
    Q_PROPERTY(HoldableDragScrollHelper* topDragScrollHelper READ TopDragScrollHelper CONSTANT)
    Q_PROPERTY(
        HoldableDragScrollHelper* bottomDragScrollHelper READ BottomDragScrollHelper CONSTANT)
    Q_PROPERTY(QObject* scrollRect READ ScrollRect WRITE SetScrollRect NOTIFY scrollRectChanged)
    Q_PROPERTY(bool overlayBackgroundVisible READ OverlayBackgroundVisible NOTIFY overlaysChanged)
    Q_PROPERTY(bool buttonImportVisible READ ButtonImportVisible NOTIFY appearanceChanged)
    Q_PROPERTY(QColor backgroundColor READ BackgroundQColor NOTIFY appearanceChanged)
    Q_PROPERTY(bool dragging READ IsDragging NOTIFY draggingChanged)
public:
    static constexpr int ADS_FREQ = 4;
    static constexpr int ADS_FIRST = 2;
    // Seconds between two scroll steps of a drag-scroll strip.
    static constexpr float DRAG_SCROLL_INTERVAL = 0.1f;

    explicit InterfaceCages(QObject* parent = nullptr);
    ~InterfaceCages() override;

    Q_INVOKABLE void ClickBack();
    void OnAddCage(int index);
    void OnSelectCage(int index);
    void ShowOverlayAddNewCage(bool show, const Color& backgroundColor);
    void ShowCageOptionsOverlay(bool show, int index);
    Q_INVOKABLE void OnOverlayCageOptionsClickBack();
    Q_INVOKABLE void UpdateDragScrollHelperItemCount(int numItems, int numColumns);
    // The add part of the add slot (the last slot).
    CageSlotController* GetAddButton() const;

    void OnElementGrabbed(const ReorderableListEventData& data);
    void OnDragCanceled();
    void OnElementDropped(const ReorderableListEventData& data);
    // From the view's list, with list positions.
    Q_INVOKABLE void OnElementGrabbed(int fromIndex);
    Q_INVOKABLE void OnElementDropped(int fromIndex, int toIndex);
    Q_INVOKABLE void CancelDrag() { OnDragCanceled(); }

    // Slot i stands for stored cage i; the last one is the add slot.
    const QList<CageSlotController*>& CageSlotControllers() const { return cageSlotControllers; }
    // The slots in the order the list shows them.
    const QList<CageSlotController*>& SiblingOrder() const { return siblings; }
    QQmlListProperty<CageSlotController> SlotList() { return ReadOnlyQmlList(this, &siblings); }

    OverlayAddCageController* OverlayAddNewCageController() const {
        return overlayAddNewCageController;
    }
    OverlayCageOptionsController* OverlayCageOptionsControllerObject() const {
        return overlayCageOptionsController;
    }
    HoldableDragScrollHelper* TopDragScrollHelper() const { return topDragScrollHelper; }
    HoldableDragScrollHelper* BottomDragScrollHelper() const { return bottomDragScrollHelper; }
    QObject* ScrollRect() const { return scrollRect; }
    void SetScrollRect(QObject* flickable);

    bool IsAddOverlayVisible() const;
    bool IsOptionsOverlayVisible() const;
    bool OverlayBackgroundVisible() const { return overlayBackgroundVisible; }
    bool ButtonImportVisible() const { return buttonImportVisible; }
    bool IsDragging() const { return dragging; }
    QColor BackgroundQColor() const;

signals:
    void slotsChanged();
    void overlaysChanged();
    void appearanceChanged();
    void scrollRectChanged();
    void draggingChanged();

protected:
    void Start() override;
    void Update() override;

private:
    void LoadCages();
    void RestoreLayout();
    void MoveSibling(CageSlotController* slot, int position);
    void SetOverlayBackgroundVisible(bool visible);
    void SetDragging(bool value);
    Color CurrentBackgroundColor() const;

    QList<CageSlotController*> cageSlotControllers;
    QList<CageSlotController*> siblings;
    OverlayAddCageController* overlayAddNewCageController = nullptr;
    OverlayCageOptionsController* overlayCageOptionsController = nullptr;
    HoldableDragScrollHelper* topDragScrollHelper = nullptr;
    HoldableDragScrollHelper* bottomDragScrollHelper = nullptr;
    QPointer<QObject> scrollRect;
    bool overlayBackgroundVisible = false;
    bool buttonImportVisible = false;
    bool dragging = false;
    Color backgroundColor;
};
