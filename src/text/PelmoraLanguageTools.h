#pragma once

#include <QList>
#include <QLocale>
#include <QString>

#include "text/PelmoraLanguage.h"

class QObject;

class PelmoraLanguageTools {
public:
    PelmoraLanguageTools() = delete;

    // The stored code, or defaultValue for English, Latvian, Unknown and values outside the table.
    static QString LanguageToString(PelmoraLanguage language, const QString& defaultValue);
    // The language whose stored code equals the text exactly ("zh" also reads as simplified
    // Chinese); defaultLanguage otherwise.
    static PelmoraLanguage StringToLanguage(const QString& language, PelmoraLanguage defaultLanguage);
    // The localisation code for package metadata, or "".
    static QString GetPListLanguageCode(PelmoraLanguage language);
    // The language as a BCP 47 tag ("en", "es", "zh-Hans"), for engines outside the app such as
    // speech; "en" for values outside the table.
    static QString GetLanguageTag(PelmoraLanguage language);
    // The language's name in itself; "English" for values outside the table.
    static QString GetLanguageName(PelmoraLanguage language);
    // The language for the one the device reports, or Unknown.
    static PelmoraLanguage Convert(const QLocale& deviceLocale);
    static bool IsIdeogram(PelmoraLanguage language);
    // True when the app controller's current language is an ideogram language.
    static bool IsCurrentlyIdeogram();
    // Asks every given text component to look its text up again, in order. A component is
    // any object with an UpdateText() invokable.
    static void ReloadSceneTexts(const QList<QObject*>& sceneTexts);
};
