/*
 * Holds its toggles through guarded pointers that turn null when a toggle is destroyed, so walks
 * over the list skip null entries.
 */
#include "editing/ToggleGroup.h"

#include "editing/Toggle.h"

ToggleGroup::ToggleGroup(QObject* parent) : QObject(parent) {}

bool ToggleGroup::AnyTogglesOn() const {
    for (const QPointer<Toggle>& toggle : toggles) {
        if (toggle && toggle->IsOn()) {
            return true;
        }
    }
    return false;
}

QList<Toggle*> ToggleGroup::Toggles() const {
    QList<Toggle*> result;
    for (const QPointer<Toggle>& toggle : toggles) {
        if (toggle) {
            result.append(toggle.data());
        }
    }
    return result;
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle) {
    // A copy: a change event may rebuild the group.
    const QList<Toggle*> current = Toggles();
    for (Toggle* other : current) {
        if (other != toggle && other->IsOn()) {
            // This calls back into AnyTogglesOn through the other toggle, which finds the new one
            // already on, so even a group that forbids being empty lets the old one go off.
            other->SetIsOn(false);
        }
    }
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (toggle && !toggles.contains(toggle)) {
        toggles.append(toggle);
    }
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    toggles.removeAll(toggle);
}
