#pragma once

#include <QString>
#include <cstdint>

#include "text/PelmoraLanguage.h"

// Calls into the device's own services. On this desktop they are answered by the system
// directly; each falls back to its safe answer when the system cannot tell.
class PelmoraToolsPlugin {
public:
    PelmoraToolsPlugin() = delete;

    // Hindi for the three-letter code "hin", Croatian for "hrv", Unknown otherwise.
    static PelmoraLanguage GetExtendedSystemLanguage();
    static PelmoraLanguage LanguageFromThreeLetterCode(const QString& code);

    // Phones need to be told to allow handing plain file addresses to other apps; a desktop
    // always allows it, so there is nothing to switch off and the answer is false, as when
    // the device has no such switch.
    static bool DisableDeathOnFileUriExposure();

    static void CopyToClipboard(const QString& text);

    // A desktop window does not turn with the device, so auto-rotation is never on.
    static bool IsAutoRotateEnabledInDevice();
    // From the window's size; a square or not yet sized window is neither.
    static bool IsCurrentlyPortrait();
    static bool IsCurrentlyLandscape();

    static void Vibrate(std::int64_t milliseconds);

private:
    static bool IsOrientationCurrently(bool portrait);
};
