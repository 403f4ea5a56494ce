/*
 * Finds an app text by its id: a small map of composers is asked first, and an id it lacks is read
 * from the JSON table. Map and table are each built once, on first use, but the text is worked out
 * at every call, so a change of language shows at the next lookup.
 */
#include "text/AppTextProvider.h"

#include <QHash>

#include "cages/UserCageManager.h"
#include "core/PelmoraApp.h"
#include "text/TextProvider.h"
#include "text/TextTable.h"

namespace {

const QString kAppTablePath = QStringLiteral(":/assets/text/app.json");
const QString kAppName = QStringLiteral("Drumvolta");

PelmoraLanguage CurrentLanguage() {
    const PelmoraApp* app = PelmoraApp::Instance();
    // Until there is an app controller, texts are read in English.
    return app ? app->Language() : PelmoraLanguage::English;
}

QString TableText(const QString& id) {
    return AppTextProvider::Table().Text(id, CurrentLanguage());
}

QString WithMaxBalls(const QString& id) {
    return TableText(id).replace(QStringLiteral("{0}"),
                                 QString::number(UserCageManager::MAX_BALLS));
}

// The app texts that are another text, or are put together when asked for.
using Composer = QString (*)();

const QHash<QString, Composer>& Composers() {
    // The values are functions because stored strings would stay in the language of the first
    // call. A composer for an id that is also in the table must read it through TableText;
    // GetAppSpecificText would find the same composer again without end.
    static const QHash<QString, Composer> composers = {
        {QStringLiteral("AppName"), [] { return kAppName; }},
        {QStringLiteral("StartDescription"),
         [] { return WithMaxBalls(QStringLiteral("StartDescription")); }},
        {QStringLiteral("ChoicesDescription"),
         [] { return WithMaxBalls(QStringLiteral("ChoicesDescription")); }},
        {QStringLiteral("DeleteCageConfirmYes"),
         [] { return TextProvider::GetText(QStringLiteral("Yes")); }},
        {QStringLiteral("EditCageConfirmYes"),
         [] { return TextProvider::GetText(QStringLiteral("Yes")); }},
        {QStringLiteral("DeleteCageConfirmNo"),
         [] { return TextProvider::GetText(QStringLiteral("No")); }},
        {QStringLiteral("EditCageConfirmNo"),
         [] { return TableText(QStringLiteral("CageListDeleteCancel")); }},
        {QStringLiteral("SettingsPaletteTitle"),
         [] { return TableText(QStringLiteral("SettingsBackground")); }},
    };
    return composers;
}

}  // namespace

const TextTable& AppTextProvider::Table() {
    static const TextTable table = TextTable::FromFile(kAppTablePath);
    return table;
}

QString AppTextProvider::GetAppSpecificText(const QString& id) {
    // The map has to come first, or "StartDescription" would come from the table without its {0}
    // filled in.
    const auto composer = Composers().constFind(id);
    if (composer != Composers().constEnd()) {
        return (*composer)();
    }
    return TableText(id);
}
