/*
 * Builds an app's entry by finding its id in a fixed table and deriving the text keys and the
 * store address from that row; for Drumvolta the texts are "AppNameDrumvolta" and
 * "AppDescDrumvolta".
 */
#include "screens/AppInfo.h"

#include "core/AppAddresses.h"
#include "screens/InterfaceApps.h"
#include "text/TextProvider.h"

namespace {

struct Listed {
    AppInfo::AppId id;
    const char* key;
    const char* androidPackage;
};

const Listed kApps[] = {
    {AppInfo::AppId::Drumvolta, "Drumvolta", "es.pelmora.drumvolta"},
};

}  // namespace

std::optional<AppInfo> AppInfo::Create(AppId id, const InterfaceApps& screen) {
    for (const Listed& listed : kApps) {
        if (listed.id != id) {
            continue;
        }
        const QString key = QString::fromUtf8(listed.key);
        // iosUrl is not filled here, so IsInIos() is false for what Create returns.
        AppInfo info;
        info.name = TextProvider::GetText(QStringLiteral("AppName") + key);
        info.description = TextProvider::GetText(QStringLiteral("AppDesc") + key);
        info.image = screen.IconFor(id);
        info.androidUrl = AppAddresses::StorePage(QString::fromUtf8(listed.androidPackage));
        return info;
    }
    return std::nullopt;
}
