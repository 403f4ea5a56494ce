#include "device/PelmoraToolsPlugin.h"

#include "platform/DeviceServices.h"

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
    if (code == QLatin1String("hrv")) {
        return PelmoraLanguage::Croatian;
    }
    return PelmoraLanguage::Unknown;
}

bool PelmoraToolsPlugin::DisableDeathOnFileUriExposure() {
    return false;
}
