/*
 * Keeps the one share sheet the app talks to, falling back to the desktop one, which is created on
 * first need.
 */
#include "device/ShareSheet.h"

#include "device/DesktopShareSheet.h"

namespace {
ShareSheet*& Installed() {
    // Returned by reference, so SetInstance writes the same pointer that Instance reads.
    static ShareSheet* sheet = nullptr;
    return sheet;
}
}  // namespace

ShareSheet* ShareSheet::Instance() {
    ShareSheet* sheet = Installed();
    return sheet != nullptr ? sheet : DesktopShareSheet::Default();
}

void ShareSheet::SetInstance(ShareSheet* sheet) {
    Installed() = sheet;
}
