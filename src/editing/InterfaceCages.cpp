/*
 * Runs the cage list screen: it builds the slots, opens the add and options overlays, handles the
 * back key and reorders cages by drag. Two lists hold the same slots: cageSlotControllers follows
 * the store's indexes and stays fixed after Start, while siblings follows the order on screen.
 * Start fills both, then LoadCages gives the slots their content and sorts siblings by the stored
 * order. A drop changes siblings first and then the store, and is undone if the store refuses it.
 * Drops and cancelled drags both end in RestoreLayout.
 */
#include "editing/InterfaceCages.h"

#include "cages/UserCage.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"
#include "core/Scenes.h"
#include "editing/CageSlotController.h"
#include "editing/OverlayAddCageController.h"
#include "editing/OverlayCageOptionsController.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "spin/HoldableDragScrollHelper.h"
#include "tools/PelmoraColorTools.h"

InterfaceCages::InterfaceCages(QObject* parent) : InterfaceScene(parent) {
    overlayAddNewCageController = new OverlayAddCageController(this);
    overlayCageOptionsController = new OverlayCageOptionsController(this);
    topDragScrollHelper = new HoldableDragScrollHelper(this);
    topDragScrollHelper->SetIsTop(true);
    bottomDragScrollHelper = new HoldableDragScrollHelper(this);
    bottomDragScrollHelper->SetIsTop(false);
    backgroundColor = CurrentBackgroundColor();
}

InterfaceCages::~InterfaceCages() = default;

Color InterfaceCages::CurrentBackgroundColor() const {
    const DrumvoltaApp* app = DrumvoltaApp::Instance();
    return app ? app->BackgroundColor()
               : PelmoraColorTools::StringToColor(DrumvoltaApp::DEFAULT_BACKGROUND_COLOR);
}

QColor InterfaceCages::BackgroundQColor() const {
    return QColor::fromRgbF(backgroundColor.r, backgroundColor.g, backgroundColor.b,
                            backgroundColor.a);
}

void InterfaceCages::Start() {
    InterfaceScene::Start();
    const UserCageManager* store = UserCageManager::Instance();
    const int n = store ? store->GetNumCages() : 0;
    // The loop runs once more than there are cages: 3 cages make slots 0 to 3, and slot 3 is the
    // add slot.
    for (int i = 0; i <= n; ++i) {
        // The screen is the slot's QObject parent and so deletes it; both lists hold plain
        // pointers to it.
        auto* slot = new CageSlotController(this);
        cageSlotControllers.append(slot);
        siblings.append(slot);
    }
    // With no cages stored, the add overlay opens at once; 0 is then also the add slot's own
    // index.
    if (n == 0) {
        OnAddCage(0);
    }
    LoadCages();
    HoldableDragScrollHelper::SetVerticalNormalizedPosition(scrollRect, 1.0f);
    for (int i = 0; i < cageSlotControllers.size(); ++i) {
        CageSlotController* slot = cageSlotControllers.at(i);
        // The captured i is the place in cageSlotControllers, not on screen, so dragging a slot
        // does not change the index it reports.
        slot->SetOnAdd([this, i] { OnAddCage(i); });
        slot->SetOnLoad([this, i] { OnSelectCage(i); });
    }
    backgroundColor = CurrentBackgroundColor();
    buttonImportVisible = true;
    emit appearanceChanged();
    emit slotsChanged();
    if (PelmoraApp* app = PelmoraApp::Instance()) {
        app->OnSceneStarted(this);
    }
}

void InterfaceCages::LoadCages() {
    const UserCageManager* store = UserCageManager::Instance();
    // The slots must exist before this runs: with an empty list n would be -1 and looking up the
    // add slot would be out of range.
    const int n = int(cageSlotControllers.size()) - 1;
    for (int i = 0; i < n && store; ++i) {
        // Each cage is read when its row is first shown.
        cageSlotControllers.at(i)->InitializeOnDemand([i] {
            const UserCageManager* cages = UserCageManager::Instance();
            return cages ? cages->GetCage(i) : nullptr;
        });
        cageSlotControllers.at(i)->ShowLoad();
    }
    cageSlotControllers.at(n)->ShowAdd();
    if (store) {
        // Placing the last position first leaves every earlier slot to move into place.
        for (int position = n - 1; position >= 0; --position) {
            const int index = store->GetCageIndexAtOrderedPosition(position);
            // The upper bound also keeps the add slot, at index n, from being moved among the
            // cages.
            if (index >= 0 && index < n) {
                MoveSibling(cageSlotControllers.at(index), position);
            }
        }
    }
    topDragScrollHelper->InitializeHoldableDragScrollHelper(n, DRAG_SCROLL_INTERVAL);
    bottomDragScrollHelper->InitializeHoldableDragScrollHelper(n, DRAG_SCROLL_INTERVAL);
}

void InterfaceCages::MoveSibling(CageSlotController* slot, int position) {
    const qsizetype from = siblings.indexOf(slot);
    // QList::move needs both indexes in range, so an unknown slot or a position outside the list
    // leaves the order alone.
    if (from < 0 || position < 0 || position >= siblings.size()) {
        return;
    }
    siblings.move(from, position);
}

void InterfaceCages::SetScrollRect(QObject* flickable) {
    if (scrollRect == flickable) {
        return;
    }
    // A QPointer, so it becomes null by itself when the flickable is destroyed.
    scrollRect = flickable;
    topDragScrollHelper->SetScrollRect(flickable);
    bottomDragScrollHelper->SetScrollRect(flickable);
    emit scrollRectChanged();
}

bool InterfaceCages::IsAddOverlayVisible() const {
    return overlayAddNewCageController->IsVisible();
}

bool InterfaceCages::IsOptionsOverlayVisible() const {
    return overlayCageOptionsController->IsVisible();
}

void InterfaceCages::Update() {
    // The overlays leave the back key to this screen; a pop-up the base did close (the delete
    // question) has had its back key.
    const PopUpController* topBefore = TopPopUp();
    InterfaceScene::Update();
    // Without the comparison, one press could close a pop-up and then also close the overlay under
    // it or leave the screen.
    if (!Input::BackKeyReleasedThisFrame() || TopPopUp() != topBefore) {
        return;
    }
    // One press goes back one level: the add overlay comes first, the screen is left only when
    // neither overlay is open, and the delete question is cancelled before the options overlay
    // closes.
    if (IsAddOverlayVisible()) {
        overlayAddNewCageController->OnClickBack();
    } else if (!IsOptionsOverlayVisible()) {
        ClickBack();
    } else if (overlayCageOptionsController->IsDeleteDialogVisible()) {
        overlayCageOptionsController->OnDeleteConfirmCancel();
    } else {
        ShowCageOptionsOverlay(false, -1);
    }
}

void InterfaceCages::ClickBack() {
    PelmoraApp::LoadAppScene(Scenes::START);
}

void InterfaceCages::OnAddCage(int index) {
    if (DrumvoltaApp* app = DrumvoltaApp::Instance()) {
        app->SetLastSelectedCageIndex(index);
    }
    ShowOverlayAddNewCage(true, CurrentBackgroundColor());
}

void InterfaceCages::SetOverlayBackgroundVisible(bool visible) {
    if (overlayBackgroundVisible != visible) {
        overlayBackgroundVisible = visible;
        emit overlaysChanged();
    }
}

void InterfaceCages::ShowOverlayAddNewCage(bool show, const Color& colour) {
    SetOverlayBackgroundVisible(show);
    if (show) {
        overlayAddNewCageController->TintButtons(colour);
        // A call while the overlay is already open only tints its buttons again.
        if (!overlayAddNewCageController->IsVisible()) {
            overlayAddNewCageController->ShowPopUp();
        }
    } else if (overlayAddNewCageController->IsVisible()) {
        overlayAddNewCageController->Close();
    }
    // Sent even when the background flag stayed the same; if the flag changed, the signal has
    // already gone out once, before the overlay opened or closed.
    emit overlaysChanged();
}

void InterfaceCages::OnSelectCage(int index) {
    if (IsAddOverlayVisible()) {
        return;
    }
    if (DrumvoltaApp* app = DrumvoltaApp::Instance()) {
        app->SetNumLoads(app->NumLoads() + 1);
    }
    ShowCageOptionsOverlay(true, index);
}

void InterfaceCages::ShowCageOptionsOverlay(bool show, int index) {
    // A repeated request does nothing, so an open overlay keeps the cage it was opened for.
    if (IsOptionsOverlayVisible() == show) {
        return;
    }
    SetOverlayBackgroundVisible(show);
    if (show) {
        // The closing calls pass -1 for no cage; a negative index skips the set-up.
        if (index >= 0) {
            overlayCageOptionsController->InitializeCageOptions(index, CurrentBackgroundColor());
        }
        overlayCageOptionsController->ShowPopUp();
    } else {
        overlayCageOptionsController->Close();
    }
    emit overlaysChanged();
}

void InterfaceCages::OnOverlayCageOptionsClickBack() {
    ShowCageOptionsOverlay(false, -1);
}

void InterfaceCages::UpdateDragScrollHelperItemCount(int numItems, int numColumns) {
    topDragScrollHelper->UpdateItemCount(numItems, numColumns);
    bottomDragScrollHelper->UpdateItemCount(numItems, numColumns);
}

CageSlotController* InterfaceCages::GetAddButton() const {
    // Taken from cageSlotControllers because the last entry of siblings can be a cage just after a
    // drop at the end.
    return cageSlotControllers.isEmpty() ? nullptr : cageSlotControllers.constLast();
}

void InterfaceCages::SetDragging(bool value) {
    if (dragging != value) {
        dragging = value;
        emit draggingChanged();
    }
}

void InterfaceCages::OnElementGrabbed(const ReorderableListEventData& data) {
    Q_UNUSED(data);
    topDragScrollHelper->SetIsDragging(true);
    bottomDragScrollHelper->SetIsDragging(true);
    if (CageSlotController* add = GetAddButton()) {
        add->SetAddImagesVisible(false);
    }
    SetDragging(true);
}

void InterfaceCages::OnDragCanceled() {
    RestoreLayout();
}

void InterfaceCages::OnElementDropped(const ReorderableListEventData& data) {
    const int count = int(siblings.size());
    const int addPosition = count - 1;
    // With 3 cages, a drag may start at 0 to 2 but end at 0 to 3, since a cage can be dropped on
    // the add slot's place.
    if (data.FromIndex < 0 || data.FromIndex >= addPosition || data.ToIndex < 0 ||
        data.ToIndex >= count) {
        // Only cages are picked up, and only within the list.
        qCWarning(lcCages) << "drop from" << data.FromIndex << "to" << data.ToIndex << "ignored";
        RestoreLayout();
        return;
    }
    // The list has moved the element where it was dropped; the store follows.
    siblings.move(data.FromIndex, data.ToIndex);
    // A drop on the add slot's place means last cage: moving 0 to 3 among 3 cages shows 1, 2, add,
    // 0, and the store is told 0 to 2. RestoreLayout then puts the add slot back at the end.
    const int to = data.ToIndex == addPosition ? data.ToIndex - 1 : data.ToIndex;
    UserCageManager* store = UserCageManager::Instance();
    // A missing store counts as a refusal, so the screen does not show an order that was not
    // stored.
    if (!store || !store->ReorderCage(data.FromIndex, to)) {
        // The store keeps the old order, so the list shows it again.
        siblings.move(data.ToIndex, data.FromIndex);
    }
    // This has to follow the undo above, which relies on the add slot still being where the drop
    // left it.
    RestoreLayout();
}

void InterfaceCages::OnElementGrabbed(int fromIndex) {
    // There is no target yet at the grab, so the start position stands in for both.
    OnElementGrabbed({fromIndex, fromIndex});
}

void InterfaceCages::OnElementDropped(int fromIndex, int toIndex) {
    OnElementDropped({fromIndex, toIndex});
}

void InterfaceCages::RestoreLayout() {
    topDragScrollHelper->SetIsDragging(false);
    bottomDragScrollHelper->SetIsDragging(false);
    if (CageSlotController* add = GetAddButton()) {
        add->SetAddImagesVisible(true);
        MoveSibling(add, int(siblings.size()) - 1);
    }
    // Stop a strip still held when the finger lifted over it.
    topDragScrollHelper->OnPointerUp();
    bottomDragScrollHelper->OnPointerUp();
    SetDragging(false);
    // Sent even when the order is unchanged, because the view may have moved its own elements
    // during the drag and has to read siblings again.
    emit slotsChanged();
}
