/*
 * Keeps one replaceable pointer to the consent service and falls back to a provider without
 * advertising while it is null.
 */
#include "screens/ConsentProvider.h"

#include "screens/NoAdvertisingConsentProvider.h"

namespace {
ConsentProvider* installed = nullptr;
}

ConsentProvider* ConsentProvider::Instance() {
    if (installed) {
        return installed;
    }
    static NoAdvertisingConsentProvider buildsOwn;
    return &buildsOwn;
}

void ConsentProvider::SetInstance(ConsentProvider* provider) { installed = provider; }
