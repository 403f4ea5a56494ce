#pragma once

#include <QString>

#include "platform/PreferenceStore.h"
#include "text/PelmoraLanguage.h"

// What the user is told about the preference store: why it could not be opened, that it
// came back from damage or opened read-only, and why a change was not kept.
class StoreMessages {
public:
    StoreMessages() = delete;

    // A change (or an imported cage) that the store refused, in the current language.
    static QString ChangeNotKept(PreferenceStore::Failure failure);
    // The toast after a damaged store was replaced; `cages` came back from it.
    static QString Recovered(int cages);
    // The toast for a store opened read-only for `failure` (read-only medium, full disk).
    static QString ReadOnlyNotice(PreferenceStore::Failure failure);

    // The heading and the reason of the window shown when no store could be opened. The
    // app's language is stored in the store itself, so these take the language explicitly.
    static QString OpenFailureTitle(PelmoraLanguage language);
    static QString OpenFailureReason(PreferenceStore::Failure failure, PelmoraLanguage language);
    // The language to tell a user whose settings cannot be read: the device's, or English.
    static PelmoraLanguage DeviceLanguage();
};
