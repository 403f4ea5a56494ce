/*
 * Drives the spin screen's menu by mirroring app settings and its own visibility into flags, and
 * emitting a change signal when a flag changes. The click handlers write a setting first and then
 * run the matching update method, so the flags follow the app's state rather than the click. Most
 * of the other actions go through Close(), which gives the menu button back before hiding the
 * menu, and then hand over to the owning screen. The colour chooser outlives the closed menu and
 * reports back through two callbacks.
 */
#include "spin/OverlaySpinMenuController.h"

#include "cages/Colors.h"
#include "cages/UserCage.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"
#include "core/Scenes.h"
#include "editing/OverlayChooseColour.h"
#include "platform/Log.h"
#include "platform/SpeechOutput.h"
#include "spin/InterfaceSpin.h"
#include "text/TextProvider.h"

OverlaySpinMenuController::OverlaySpinMenuController(InterfaceSpin* owner)
    : Behaviour(owner), interfaceSpin(owner) {
    if (SpeechOutput* speech = SpeechOutput::Instance()) {
        // Speech output can come or go while the menu exists, so the voice flags are worked out
        // again on each change; the connection ends with this object.
        connect(speech, &SpeechOutput::availableChanged, this,
                &OverlaySpinMenuController::UpdateVoice);
    }
    UpdateVoice();
}

OverlaySpinMenuController::~OverlaySpinMenuController() = default;

void OverlaySpinMenuController::InitializeMenu() {
    SetVisible(true);
    UpdateSound();
    UpdateVoice();
    if (interfaceSpin) {
        interfaceSpin->SetMenuButtonVisible(false);
    }
}

void OverlaySpinMenuController::UpdateSound() {
    const PelmoraApp* app = PelmoraApp::Instance();
    const bool enabled = app && app->SoundEnabled();
    // Both flags start false, so the first call emits even when sound is off: soundOn already
    // equals false, but soundOff also equals false, which makes the second test true. Afterwards
    // exactly one of the two is true.
    if (soundOn != enabled || soundOff == enabled) {
        soundOn = enabled;
        soundOff = !enabled;
        emit soundChanged();
    }
}

void OverlaySpinMenuController::OnClickSound() {
    if (PelmoraApp* app = PelmoraApp::Instance()) {
        app->SetSoundEnabled(!app->SoundEnabled());
    }
    UpdateSound();
}

void OverlaySpinMenuController::UpdateVoice() {
    const DrumvoltaApp* app = DrumvoltaApp::Instance();
    const bool available = SpeechOutput::IsInstanceAvailable();
    const bool on = app && app->VoiceEnabled();
    if (voiceVisible != available || voiceOn != on) {
        voiceVisible = available;
        voiceOn = on;
        emit voiceChanged();
    }
}

void OverlaySpinMenuController::OnClickVoice() {
    // Without speech output the click must not change the stored setting.
    if (!voiceVisible) {
        return;
    }
    if (DrumvoltaApp* app = DrumvoltaApp::Instance()) {
        app->SetVoiceEnabled(!app->VoiceEnabled());
    }
    UpdateVoice();
}

void OverlaySpinMenuController::OnChangeCageColor() {
    const DrumvoltaApp* app = DrumvoltaApp::Instance();
    const UserCageManager* cages = UserCageManager::Instance();
    // GetCage is asked only when both the app and the manager exist; otherwise the cage stays null
    // and the menu just closes.
    const std::shared_ptr<UserCage> cage =
        app && cages ? cages->GetCage(app->LastSelectedCageIndex()) : nullptr;
    if (!cage || !interfaceSpin) {
        qCWarning(lcCages) << "No cage to choose a colour for";
        Close();
        return;
    }
    overlayChooseColour =
        new OverlayChooseColour(interfaceSpin->TransformParentOverlayChooseCageColor());
    // Trying a colour goes to OnColorChanged, which touches only the drum; OnColorSelected is what
    // stores it in the cage.
    overlayChooseColour->ShowColorChooser(
        false, Colors::GetCageColors(), QString(),
        TextProvider::GetText(QStringLiteral("AdvancedSettingsCageColor")), cage->CageColor(),
        [this](const Color& c) { OnColorSelected(c); }, {}, nullptr,
        [this](const Color& c) { OnColorChanged(c); });
    // This hides only the menu; overlayChooseColour still points to the chooser.
    Close();
}

bool OverlaySpinMenuController::IsShowingCageColorOverlay() const {
    // The guarded pointer becomes null when the chooser is destroyed or when OnColorSelected
    // clears it, so either ends the showing state.
    return !overlayChooseColour.isNull();
}

OverlayChooseColour* OverlaySpinMenuController::ColourChooser() const {
    return overlayChooseColour;
}

void OverlaySpinMenuController::OnColorChanged(const Color& colour) {
    // The drum shows the colour before it is confirmed.
    if (interfaceSpin) {
        interfaceSpin->SetCageColor(colour);
    }
}

void OverlaySpinMenuController::OnColorSelected(const Color& colour) {
    if (UserCageManager* cages = UserCageManager::Instance()) {
        cages->EditCageColor(colour);
    }
    // Clearing forgets the chooser without deleting it.
    overlayChooseColour.clear();
}

void OverlaySpinMenuController::OnShowResults() {
    Close();
    if (interfaceSpin) {
        interfaceSpin->OnShowPreviousResults();
    }
}

void OverlaySpinMenuController::OnEditCage() {
    Close();
    SetVisible(true);
    if (DrumvoltaApp* app = DrumvoltaApp::Instance()) {
        // The target scene is set before the screen is told to return.
        app->SetSceneToReturn(Scenes::EDITCAGE);
    }
    if (interfaceSpin) {
        interfaceSpin->ReturnToPreviousScene();
    }
}

void OverlaySpinMenuController::OnShowKeys() {
    Close();
    if (interfaceSpin) {
        interfaceSpin->ShowKeysHelp();
    }
}

void OverlaySpinMenuController::OnPresenterView() {
    Close();
    if (interfaceSpin) {
        interfaceSpin->OnKeyPresenter();
    }
}

void OverlaySpinMenuController::OnClickBack() {
    Close();
}

void OverlaySpinMenuController::Close() {
    Restore();
    SetVisible(false);
}

void OverlaySpinMenuController::Restore() {
    if (interfaceSpin) {
        interfaceSpin->SetMenuButtonVisible(true);
    }
}

void OverlaySpinMenuController::SetVisible(bool value) {
    if (visible != value) {
        visible = value;
        emit visibleChanged();
    }
}
