/*
 * Pins how language values map to stored codes, bundle codes, display names and device locales,
 * and what the app declares in its bundle. The tests call static functions or a feature object
 * they make themselves, so they need no running app and no order among them.
 */
#include <gtest/gtest.h>

#include "core/DrumvoltaAppFeatures.h"
#include "text/PelmoraLanguageTools.h"

namespace {

using L = PelmoraLanguage;
using T = PelmoraLanguageTools;

TEST(PelmoraLanguageTools, EveryStoredCodeReadsBackAsItsLanguage) {
    int withCode = 0;
    // Walks the values by number, which relies on them running from 0 without gaps. A new language
    // with a code is covered at once; one without a code breaks the count at the end.
    for (int value = 0; value < PELMORA_LANGUAGE_COUNT; ++value) {
        const L language = static_cast<L>(value);
        const QString code = T::LanguageToString(language, "default");
        // The fallback comes back unchanged for a language without a code, so it serves as the
        // marker for skipping.
        if (code == "default") {
            continue;
        }
        ++withCode;
        EXPECT_EQ(T::StringToLanguage(code, L::Unknown), language) << qPrintable(code);
    }
    // English, Latvian and Unknown are the three without a code of their own.
    EXPECT_EQ(withCode, PELMORA_LANGUAGE_COUNT - 3);
}

TEST(PelmoraLanguageTools, CodesWithoutALanguageAndLanguagesWithoutACode) {
    // English has no code of its own, so the "en" here is the fallback passed in.
    EXPECT_EQ(T::LanguageToString(L::English, "en"), "en");
    EXPECT_EQ(T::LanguageToString(L::Latvian, "x"), "x");
    EXPECT_EQ(T::LanguageToString(L::Unknown, "x"), "x");
    EXPECT_EQ(T::LanguageToString(static_cast<L>(99), "x"), "x");
    EXPECT_EQ(T::LanguageToString(L::SimplifiedChinese, "en"), "zhHans");
    // "zh" is accepted when reading, while the same language is written as "zhHans".
    EXPECT_EQ(T::StringToLanguage("zh", L::English), L::SimplifiedChinese);
    EXPECT_EQ(T::StringToLanguage("en", L::English), L::English);
    EXPECT_EQ(T::StringToLanguage("ES", L::English), L::English);  // case-sensitive
    EXPECT_EQ(T::StringToLanguage("zhhans", L::Unknown), L::Unknown);
    EXPECT_EQ(T::StringToLanguage("", L::German), L::German);
}

TEST(PelmoraLanguageTools, NamesAndBundleCodes) {
    // Bundle codes are a separate set: Norwegian is "nb" there but "no" when stored, and Serbian
    // has none and gives an empty string.
    EXPECT_EQ(T::GetPListLanguageCode(L::Norwegian), "nb");
    EXPECT_EQ(T::LanguageToString(L::Norwegian, "en"), "no");
    EXPECT_EQ(T::GetPListLanguageCode(L::Serbian), "");
    EXPECT_EQ(T::GetPListLanguageCode(L::TraditionalChinese), "zh-Hant");
    EXPECT_EQ(T::GetLanguageName(L::Spanish), QString::fromUtf8("Español"));
    EXPECT_EQ(T::GetLanguageName(L::TraditionalChinese), QString::fromUtf8("中文（正體）"));
    EXPECT_EQ(T::GetLanguageName(L::Latvian), "English");
    EXPECT_EQ(T::GetLanguageName(static_cast<L>(-1)), "English");
    EXPECT_TRUE(T::IsIdeogram(L::Japanese));
    EXPECT_FALSE(T::IsIdeogram(L::Korean));
}

TEST(PelmoraLanguageTools, DeviceLanguages) {
    // Chinese is told apart by territory, with Taiwan and Hong Kong both giving the traditional
    // script. Bengali comes out as Unknown although the app has texts in it.
    struct Case {
        QLocale locale;
        L expected;
    } cases[] = {
        {QLocale(QLocale::Catalan), L::Catalan},
        {QLocale(QLocale::Chinese, QLocale::China), L::SimplifiedChinese},
        {QLocale(QLocale::Chinese, QLocale::Taiwan), L::TraditionalChinese},
        {QLocale(QLocale::Chinese, QLocale::HongKong), L::TraditionalChinese},
        {QLocale(QLocale::NorwegianBokmal), L::Norwegian},
        {QLocale(QLocale::Serbian), L::Serbian},
        {QLocale(QLocale::Portuguese, QLocale::Brazil), L::Portuguese},
        {QLocale(QLocale::Swedish), L::Unknown},
        {QLocale(QLocale::Hindi), L::Unknown},
        {QLocale(QLocale::Croatian), L::Unknown},
        {QLocale(QLocale::Bengali), L::Unknown},
        {QLocale(QLocale::Latvian), L::Latvian},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(T::Convert(c.locale), c.expected) << qPrintable(c.locale.name());
    }
}

TEST(PelmoraLanguageTools, TheAppsBundleLocalisationsAreSortedAndUnique) {
    DrumvoltaAppFeatures features;
    EXPECT_EQ(features.GetCFBundleLocalizations(),
              QStringList({"ca", "de", "en", "es", "fr", "it", "ja", "pl", "pt", "ru"}));
    QString typeName;
    QStringList types;
    EXPECT_TRUE(features.HasCFBundleDocumentTypes(typeName, types));
    EXPECT_EQ(typeName, "Drumvolta File");
    EXPECT_EQ(types, QStringList({"es.pelmora.drumvolta.data"}));
}

}  // namespace
