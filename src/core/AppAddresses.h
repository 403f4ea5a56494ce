#pragma once

#include <QString>
#include <QUrl>
#include <QUrlQuery>

// Every outside address the app opens or shows, in one place. The texts, the links of the
// information and consent screens and the app controller all read them from here.
struct AppAddresses {
    AppAddresses() = delete;

    // The phone store; an app's page there is StorePage(package).
    static inline const QString STORE = QStringLiteral("https://play.google.com");
    // The maker's web site: each app has its page under "/app/", with the privacy policy at
    // "#privacy" on it.
    static inline const QString MAKER = QStringLiteral("https://www.pelmora.es");
    // Where feedback and bug reports are written to.
    static inline const QString MAKER_EMAIL = QStringLiteral("apps@pelmora.es");
    // The maker's list of the advertising providers its apps may work with.
    static inline const QString AD_PROVIDERS = QStringLiteral("https://www.pelmora.es/adproviders");
    // The games service's own privacy policy.
    static inline const QString PRIVACY_GAMES_SERVICE =
        QStringLiteral("https://policies.google.com/privacy");

    // The store's page of the app with that package name.
    static QString StorePage(const QString& packageName) {
        QUrl url(STORE);
        url.setPath(QStringLiteral("/store/apps/details"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("id"), packageName);
        url.setQuery(query);
        return url.toString();
    }
    // The app's project page on the maker's site. The desktop build has no store, so this is
    // where its users rate it.
    static QString ProjectPage(const QString& appUrlPart) {
        return MAKER + QStringLiteral("/app/") + appUrlPart;
    }
    static QString PrivacyPolicy(const QString& appUrlPart) {
        return ProjectPage(appUrlPart) + QStringLiteral("#privacy");
    }
};
