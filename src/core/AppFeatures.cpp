/*
 * Keeps one process-wide factory, set by registration and called by creation, and turns a features
 * object's languages into bundle codes.
 */
#include "core/AppFeatures.h"

#include <algorithm>

#include "text/PelmoraLanguageTools.h"

namespace {
// Built on first use, so a registration during static initialisation still finds a constructed
// factory.
AppFeatures::Factory& SpecificFactory() {
    static AppFeatures::Factory factory;
    return factory;
}
}  // namespace

void AppFeatures::RegisterSpecificAppFeatures(Factory factory) {
    SpecificFactory() = std::move(factory);
}

std::unique_ptr<AppFeatures> AppFeatures::CreateSpecificAppFeatures() {
    const Factory& factory = SpecificFactory();
    // Calling an empty std::function would throw std::bad_function_call.
    return factory ? factory() : nullptr;
}

QStringList AppFeatures::GetCFBundleLocalizations() const {
    QStringList codes;
    for (PelmoraLanguage language : GetAvailableLanguages()) {
        const QString code = PelmoraLanguageTools::GetPListLanguageCode(language);
        // Languages sharing a code yield one entry: en, de, en gives en, de before the sort.
        if (!code.isEmpty() && !codes.contains(code)) {
            codes.append(code);
        }
    }
    // Ordinal order: by UTF-16 code units, as a plain string compare does.
    std::sort(codes.begin(), codes.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseSensitive) < 0; });
    return codes;
}
