/*
 * Opens a colour chooser for the cage being edited and carries its results back. Show takes the
 * starting colour from that cage; a change in the chooser only reaches the log, while the colour
 * confirmed with OK goes to the store through EditCageColor. Both objects serve once: when the
 * chooser is destroyed, this one destroys itself as well.
 */
#include "editing/OverlayChooseCageColor.h"

#include "cages/Colors.h"
#include "cages/UserCage.h"
#include "cages/UserCageManager.h"
#include "core/PelmoraApp.h"
#include "editing/OverlayChooseColour.h"
#include "platform/Log.h"
#include "text/TextProvider.h"
#include "tools/PelmoraColorTools.h"

OverlayChooseCageColor::OverlayChooseCageColor(QObject* parent)
    : Behaviour(parent), overlayChooseColour(new OverlayChooseColour(this)) {
    // The chooser goes when it closes; this wrapper has no use without it.
    connect(overlayChooseColour, &QObject::destroyed, this, [this] { DestroyLater(); });
}

bool OverlayChooseCageColor::Show() {
    UserCageManager* cages = UserCageManager::Instance();
    const std::shared_ptr<UserCage> cage = cages ? cages->GetCurrentEditingCage() : nullptr;
    // The QPointer turns null when the chooser is destroyed, so a late call made before this
    // object goes too returns false.
    if (!cage || !overlayChooseColour) {
        qCWarning(lcCages) << "No cage is being edited to choose a colour for";
        return false;
    }
    // The empty list and nullptr mean no excluded colours and no dimming layer.
    overlayChooseColour->ShowColorChooser(
        false, Colors::GetCageColors(), QString(),
        TextProvider::GetText(QStringLiteral("AdvancedSettingsCageColor")), cage->CageColor(),
        [this](const Color& c) { OnColorSelected(c); }, {}, nullptr,
        [this](const Color& c) { OnColorChanged(c); });
    return true;
}

void OverlayChooseCageColor::OnColorSelected(const Color& colour) {
    if (UserCageManager* cages = UserCageManager::Instance()) {
        cages->EditCageColor(colour);
    }
}

void OverlayChooseCageColor::OnColorChanged(const Color& colour) {
    if (PelmoraApp* app = PelmoraApp::Instance()) {
        app->AddLineToLog(QStringLiteral("new color: ") + PelmoraColorTools::ColorToString(colour));
    }
}
