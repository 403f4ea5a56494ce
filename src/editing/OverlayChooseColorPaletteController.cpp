#include "editing/OverlayChooseColorPaletteController.h"

#include "editing/OverlayChooseColorItem.h"
#include "editing/ToggleGroup.h"

OverlayChooseColorPaletteController::OverlayChooseColorPaletteController(QObject* parent)
    : QObject(parent), toggleGroupPaletteGrid(new ToggleGroup(this)) {
    // The user may untick the ticked entry; the chooser ticks it again at once.
    toggleGroupPaletteGrid->SetAllowSwitchOff(true);
}

void OverlayChooseColorPaletteController::Attach(OverlayChooseColorItem* item) {
    if (!item || items.contains(item)) {
        return;
    }
    item->setParent(this);
    items.append(item);
    connect(item, &QObject::destroyed, this, [this, item] {
        items.removeAll(item);
        emit itemsChanged();
    });
    emit itemsChanged();
}
