/*
 * Chooses the text that matches what happened to the preference store. Messages for a running app
 * go through TextProvider, while those for a store that could not be opened read the app's text
 * table in a language passed in. Each choice by failure has a fallback text, so a failure without
 * a case of its own still gets a message.
 */
#include "core/StoreMessages.h"

#include <QLocale>

#include "text/AppTextProvider.h"
#include "text/PelmoraLanguageTools.h"
#include "text/TextProvider.h"
#include "text/TextTable.h"

namespace {

using Failure = PreferenceStore::Failure;

QString Text(const char* id) {
    return TextProvider::GetText(QString::fromLatin1(id));
}

// Bypasses TextProvider, so the result depends only on the language given and not on the app's
// current one.
QString Text(const char* id, PelmoraLanguage language) {
    return AppTextProvider::Table().Text(QString::fromLatin1(id), language);
}

}  // namespace

QString StoreMessages::ChangeNotKept(Failure failure) {
    switch (failure) {
        case Failure::ReadOnly: return Text("StoreChangeNotKeptReadOnly");
        case Failure::NoSpace: return Text("StoreChangeNotKeptNoSpace");
        default: return Text("StoreChangeNotKeptOther");
    }
}

QString StoreMessages::Recovered(int cages) {
    // Zero or less gets a sentence without a number; 3 puts "3" in place of "{0}" in the other
    // text.
    if (cages <= 0) {
        return Text("StoreRecoveredNone");
    }
    return Text("StoreRecovered").replace(QStringLiteral("{0}"), QString::number(cages));
}

QString StoreMessages::ReadOnlyNotice(Failure failure) {
    // Any failure but NoSpace gets the read-only text.
    return Text(failure == Failure::NoSpace ? "StoreNoSpaceNotice" : "StoreReadOnlyNotice");
}

QString StoreMessages::OpenFailureTitle(PelmoraLanguage language) {
    return Text("StoreErrorTitle", language);
}

QString StoreMessages::OpenFailureReason(Failure failure, PelmoraLanguage language) {
    switch (failure) {
        case Failure::FolderInTheWay: return Text("StoreErrorFolderInTheWay", language);
        case Failure::ReadOnly: return Text("StoreErrorReadOnly", language);
        case Failure::NoSpace: return Text("StoreErrorNoSpace", language);
        case Failure::Damaged: return Text("StoreErrorDamaged", language);
        default: return Text("StoreErrorOther", language);
    }
}

PelmoraLanguage StoreMessages::DeviceLanguage() {
    // Unknown has to be replaced here, because the result is used directly to look up texts.
    const PelmoraLanguage language = PelmoraLanguageTools::Convert(QLocale::system());
    return language == PelmoraLanguage::Unknown ? PelmoraLanguage::English : language;
}
