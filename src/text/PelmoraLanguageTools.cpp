/*
 * Translates between the language enumeration, the stored codes, the package codes, the names
 * shown and the device's locale. One constant table, indexed by the enumeration's value, answers
 * most questions through Info, which guards against values outside it. Convert works apart from
 * the table, with a switch over the locale's language. The last two functions use the app's
 * current language and refresh the texts on screen.
 */
#include "text/PelmoraLanguageTools.h"

#include <QMetaObject>
#include <QObject>

#include <array>

#include "core/PelmoraApp.h"

namespace {

// The rows have to stand in the order of the enumeration, since nothing in a row names its
// language. A language inserted in the middle of one and not of the other would shift all codes
// and names after it.
struct LanguageInfo {
    const char* code;        // stored code; "" when the language has none of its own
    const char* bundleCode;  // package metadata code; "" when none
    const char* name;        // name shown, in the language itself (UTF-8)
};

// Indexed by the enumeration's value.
constexpr std::array<LanguageInfo, PELMORA_LANGUAGE_COUNT> kLanguages = {{
    {"bn", "bn", "বাংলা"},
    {"bg", "", "Български"},
    {"ca", "ca", "Català"},
    {"zhHans", "zh-Hans", "中文（简体）"},
    {"zhHant", "zh-Hant", "中文（正體）"},
    {"hr", "hr", "Hrvatski"},
    {"cs", "cs", "Čeština"},
    {"nl", "nl", "Nederlands"},
    {"", "en", "English"},
    {"fr", "fr", "Français"},
    {"de", "de", "Deutsch"},
    {"el", "el", "Ελληνική"},
    {"hi", "hi", "हिन्दी"},
    {"hu", "hu", "Magyar"},
    {"id", "id", "Bahasa Indonesia"},
    {"it", "it", "Italiano"},
    {"ja", "ja", "日本語"},
    {"ko", "ko", "한국어"},
    {"", "", "English"},
    {"no", "nb", "Norsk"},
    {"pl", "pl", "Polski"},
    {"pt", "pt", "Português"},
    {"ro", "ro", "Română"},
    {"ru", "ru", "Русский"},
    {"sr", "", "Srpski"},
    {"sk", "sk", "Slovenčina"},
    {"es", "es", "Español"},
    {"th", "th", "ไทย"},
    {"tr", "tr", "Türkçe"},
    {"uk", "uk", "Українська"},
    {"", "", "English"},
    {"vi", "vi", "Tiếng Việt"},
}};

// Gives null for a number outside the table, for instance one cast from an integer, so each caller
// chooses its own fallback.
const LanguageInfo* Info(PelmoraLanguage language) {
    const int index = static_cast<int>(language);
    if (index < 0 || index >= PELMORA_LANGUAGE_COUNT) {
        return nullptr;
    }
    return &kLanguages[static_cast<size_t>(index)];
}

}  // namespace

QString PelmoraLanguageTools::LanguageToString(PelmoraLanguage language, const QString& defaultValue) {
    const LanguageInfo* info = Info(language);
    // An empty code means the caller's default: English with the default "en" gives "en", and with
    // an empty default it gives an empty string.
    if (!info || info->code[0] == '\0') {
        return defaultValue;
    }
    return QString::fromUtf8(info->code);
}

PelmoraLanguage PelmoraLanguageTools::StringToLanguage(const QString& language,
                                                       PelmoraLanguage defaultLanguage) {
    // Has to be handled apart, because the table holds only "zhHans" and "zhHant".
    if (language == QLatin1String("zh")) {
        return PelmoraLanguage::SimplifiedChinese;
    }
    if (language.isEmpty()) {
        return defaultLanguage;
    }
    for (int i = 0; i < PELMORA_LANGUAGE_COUNT; ++i) {
        const char* code = kLanguages[static_cast<size_t>(i)].code;
        // The comparison is exact and respects case: "zhHant" finds index 4, TraditionalChinese,
        // while "zh-Hant" finds nothing. "en" is in no row's stored code either, so it yields the
        // default language.
        if (code[0] != '\0' && language == QLatin1String(code)) {
            return static_cast<PelmoraLanguage>(i);
        }
    }
    return defaultLanguage;
}

QString PelmoraLanguageTools::GetPListLanguageCode(PelmoraLanguage language) {
    const LanguageInfo* info = Info(language);
    // A language without a package code, such as Bulgarian, and a value outside the table both end
    // as an empty string.
    return info ? QString::fromUtf8(info->bundleCode) : QString();
}

QString PelmoraLanguageTools::GetLanguageTag(PelmoraLanguage language) {
    const LanguageInfo* info = Info(language);
    if (!info) {
        return QStringLiteral("en");
    }
    // Languages without a package code of their own have a stored code that is a tag.
    if (*info->bundleCode) {
        // The package code goes first because a stored code need not be a valid tag: simplified
        // Chinese gives "zh-Hans" here, not "zhHans", and Norwegian gives "nb", not "no".
        return QString::fromUtf8(info->bundleCode);
    }
    // Bulgarian and Serbian arrive here and give "bg" and "sr"; Latvian and Unknown have neither
    // code and give "en".
    return *info->code ? QString::fromUtf8(info->code) : QStringLiteral("en");
}

QString PelmoraLanguageTools::GetLanguageName(PelmoraLanguage language) {
    const LanguageInfo* info = Info(language);
    return info ? QString::fromUtf8(info->name) : QStringLiteral("English");
}

PelmoraLanguage PelmoraLanguageTools::Convert(const QLocale& deviceLocale) {
    using L = PelmoraLanguage;
    switch (deviceLocale.language()) {
        case QLocale::Bulgarian: return L::Bulgarian;
        case QLocale::Catalan: return L::Catalan;
        case QLocale::Chinese:
            // The script decides, not the country. A Chinese locale with any script other than
            // traditional Han counts as simplified.
            return deviceLocale.script() == QLocale::TraditionalHanScript ? L::TraditionalChinese
                                                                          : L::SimplifiedChinese;
        case QLocale::Czech: return L::Czech;
        case QLocale::Dutch: return L::Dutch;
        case QLocale::English: return L::English;
        case QLocale::French: return L::French;
        case QLocale::German: return L::German;
        case QLocale::Greek: return L::Greek;
        case QLocale::Hungarian: return L::Hungarian;
        case QLocale::Indonesian: return L::Indonesian;
        case QLocale::Italian: return L::Italian;
        case QLocale::Japanese: return L::Japanese;
        case QLocale::Korean: return L::Korean;
        case QLocale::Latvian: return L::Latvian;
        case QLocale::NorwegianBokmal:
        // Both written forms of Norwegian share the one language the app has for them.
        case QLocale::NorwegianNynorsk: return L::Norwegian;
        case QLocale::Polish: return L::Polish;
        case QLocale::Portuguese: return L::Portuguese;
        case QLocale::Romanian: return L::Romanian;
        case QLocale::Russian: return L::Russian;
        case QLocale::Serbian: return L::Serbian;  // the device's Serbo-Croatian
        case QLocale::Slovak: return L::Slovak;
        case QLocale::Spanish: return L::Spanish;
        case QLocale::Thai: return L::Thai;
        case QLocale::Turkish: return L::Turkish;
        case QLocale::Ukrainian: return L::Ukrainian;
        case QLocale::Vietnamese: return L::Vietnamese;
        // Hindi and Croatian are recognised later by the device bridge's extended lookup;
        // Bengali and every other language are not offered by the device mapping.
        default: return L::Unknown;
    }
}

// Korean is not counted among these languages, so it gets false like the alphabetic ones.
bool PelmoraLanguageTools::IsIdeogram(PelmoraLanguage language) {
    return language == PelmoraLanguage::SimplifiedChinese ||
           language == PelmoraLanguage::TraditionalChinese || language == PelmoraLanguage::Japanese;
}

bool PelmoraLanguageTools::IsCurrentlyIdeogram() {
    PelmoraApp* app = PelmoraApp::Instance();
    // False as long as there is no app controller.
    return app && IsIdeogram(app->Language());
}

void PelmoraLanguageTools::ReloadSceneTexts(const QList<QObject*>& sceneTexts) {
    for (QObject* text : sceneTexts) {
        if (text) {
            // Called by name, so the components need no common base class, but renaming UpdateText
            // would break this without a compile error. The result is ignored, and an object
            // without such an invokable does not stop the loop.
            QMetaObject::invokeMethod(text, "UpdateText");
        }
    }
}
