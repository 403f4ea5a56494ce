/*
 * Runs one row of a sound chooser by turning touches and switch changes into callbacks that carry
 * the row's sound. Selecting goes through the Toggle: its valueChanged signal leads to
 * OnValueChanged, which reports the sound only when the switch comes on. Every callback also
 * depends on isEnabled, which Initialize sets and InitializeHidden clears.
 */
#include "audio/SoundChooserToggleController.h"

#include "audio/AudioElement.h"
#include "editing/Toggle.h"
#include "editing/ToggleGroup.h"

SoundChooserToggleController::SoundChooserToggleController(QObject* parent)
    : QObject(parent), toggleSound(new Toggle(this)) {
    connect(toggleSound, &Toggle::valueChanged, this, [this](bool value) {
        // Emitted for every change, even with callbacks disabled, so that the view keeps showing
        // the real state of the switch.
        emit isOnChanged();
        OnValueChanged(value);
    });
}

SoundChooserToggleController::~SoundChooserToggleController() = default;

void SoundChooserToggleController::Initialize(ToggleGroup* toggleGroup, const QString& label,
                                              bool isOn,
                                              std::shared_ptr<AudioElement> soundElement,
                                              SoundAction onSoundSelected,
                                              SoundAction onExternalSoundDeleted) {
    toggleSound->SetGroup(toggleGroup);
    // Set before the callbacks: the switch of the chosen sound comes on without playing it.
    toggleSound->SetIsOn(isOn);
    text = label;
    resultSound = std::move(soundElement);
    onSoundSelectedCallback = std::move(onSoundSelected);
    onExternalSoundDeletedCallback = std::move(onExternalSoundDeleted);
    isEnabled = true;
    // A missing sound counts as not available, so exactly one of switch and lock is visible.
    const bool available = resultSound && resultSound->IsAvailable();
    toggleVisible = available;
    lockVisible = !available;
    trashBinVisible = resultSound && resultSound->IsLoadTypeDynamicExternal();
    emit changed();
}

void SoundChooserToggleController::InitializeHidden(ToggleGroup* toggleGroup) {
    toggleSound->SetGroup(toggleGroup);
    toggleSound->SetIsOn(true);
    text.clear();
    toggleVisible = false;
    lockVisible = false;
    trashBinVisible = false;
    isEnabled = false;
    emit changed();
}

bool SoundChooserToggleController::IsOn() const {
    return toggleSound->IsOn();
}

void SoundChooserToggleController::OnValueChanged(bool newValue) {
    // A switch going off stays silent, so moving from one row to another reports only the newly
    // chosen sound.
    if (isEnabled && newValue && onSoundSelectedCallback) {
        onSoundSelectedCallback(resultSound);
    }
}

void SoundChooserToggleController::OnClickLabel() {
    if (!toggleSound->IsOn()) {
        // Selects and plays through OnValueChanged.
        toggleSound->SetIsOn(true);
    } else if (isEnabled && onSoundSelectedCallback) {
        // The chosen row's label plays its sound again.
        onSoundSelectedCallback(resultSound);
    }
}

void SoundChooserToggleController::OnClickToggle() {
    // In a group that must keep one switch on, tapping the one that is on changes nothing.
    toggleSound->Click();
}

// Reports the sound without touching the switch, so the selection in the group stays as it is.
void SoundChooserToggleController::OnClickLock() {
    if (isEnabled && onSoundSelectedCallback) {
        onSoundSelectedCallback(resultSound);
    }
}

// The row only passes the request on; its own state does not change here.
void SoundChooserToggleController::OnClickDelete() {
    if (isEnabled && onExternalSoundDeletedCallback) {
        onExternalSoundDeletedCallback(resultSound);
    }
}
