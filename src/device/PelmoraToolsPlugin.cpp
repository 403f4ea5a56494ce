/*
 * Answers questions about the device and passes requests on to DeviceServices, with fixed answers
 * for what a desktop lacks. The language and clipboard calls work without a DeviceServices
 * instance: the first gives Unknown, the second does nothing. Orientation is worked out afresh
 * from the screen size on each call.
 */
#include "device/PelmoraToolsPlugin.h"

#include "platform/DeviceServices.h"
#include "platform/Screen.h"

PelmoraLanguage PelmoraToolsPlugin::GetExtendedSystemLanguage() {
    DeviceServices* services = DeviceServices::Instance();
    if (!services) {
        return PelmoraLanguage::Unknown;
    }
    return LanguageFromThreeLetterCode(services->SystemLanguageThreeLetterCode());
}

PelmoraLanguage PelmoraToolsPlugin::LanguageFromThreeLetterCode(const QString& code) {
    // Exact, case-sensitive comparison: "HIN" or "hi" are not recognised.
    if (code == QLatin1String("hin")) {
        return PelmoraLanguage::Hindi;
    }
    // Codes other than these two give Unknown, so a caller must be ready for it even when the
    // system reports a valid language.
    if (code == QLatin1String("hrv")) {
        return PelmoraLanguage::Croatian;
    }
    return PelmoraLanguage::Unknown;
}

bool PelmoraToolsPlugin::DisableDeathOnFileUriExposure() {
    return false;
}

void PelmoraToolsPlugin::CopyToClipboard(const QString& text) {
    if (DeviceServices* services = DeviceServices::Instance()) {
        services->CopyToClipboard(text);
    }
}

bool PelmoraToolsPlugin::IsAutoRotateEnabledInDevice() {
    return false;
}

bool PelmoraToolsPlugin::IsCurrentlyPortrait() {
    return IsOrientationCurrently(true);
}

bool PelmoraToolsPlugin::IsCurrentlyLandscape() {
    return IsOrientationCurrently(false);
}

bool PelmoraToolsPlugin::IsOrientationCurrently(bool portrait) {
    const float width = Screen::Width();
    const float height = Screen::Height();
    // Strict in both directions: 800 by 600 is landscape, 600 by 800 is portrait, and 600 by 600
    // answers false to both questions.
    return portrait ? height > width : width > height;
}

void PelmoraToolsPlugin::Vibrate(std::int64_t milliseconds) {
    // Desktops have no vibration motor; the request is dropped, as on a phone without one.
    Q_UNUSED(milliseconds);
}
