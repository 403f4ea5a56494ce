/*
 * Stores a new state first, lets the group react to it, and emits valueChanged last, so listeners
 * find the group already settled.
 */
#include "editing/Toggle.h"

#include "editing/ToggleGroup.h"

Toggle::Toggle(QObject* parent) : QObject(parent) {}

Toggle::~Toggle() {
    if (group) {
        group->UnregisterToggle(this);
    }
}

void Toggle::SetIsOn(bool value) {
    if (isOn == value) {
        return;
    }
    // Stored before the group is asked, because AnyTogglesOn reads it back: when B turns on and A
    // is turned off for it, B already counts as on.
    isOn = value;
    if (isOn && group) {
        group->NotifyToggleOn(this);
    } else if (!isOn && group && !group->AllowSwitchOff() && !group->AnyTogglesOn()) {
        // A group that may not be empty keeps its last toggle on.
        isOn = true;
        return;
    }
    emit valueChanged(isOn);
}

void Toggle::SetInteractable(bool value) {
    if (interactable != value) {
        interactable = value;
        emit interactableChanged();
    }
}

void Toggle::SetGroup(ToggleGroup* value) {
    if (group == value) {
        return;
    }
    if (group) {
        group->UnregisterToggle(this);
    }
    group = value;
    if (group) {
        group->RegisterToggle(this);
    }
}

void Toggle::Click() {
    if (interactable) {
        SetIsOn(!isOn);
    }
}
