#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

#include <optional>

class InterfaceApps;

// One of the maker's apps on the apps screen: its name and description in the current
// language, its icon and its store addresses (empty when it is not in that store).
class AppInfo {
    Q_GADGET
public:
    // The apps the list may name; an entry of the app controller's list holds one of these.
    enum class AppId { Drumvolta = 0 };
    Q_ENUM(AppId)

    QString iosUrl;
    QString androidUrl;
    QString name;
    QString description;
    // The name of the icon the apps screen holds for the app.
    QString image;

    bool IsInIos() const { return !iosUrl.isEmpty(); }
    bool IsInAndroid() const { return !androidUrl.isEmpty(); }

    // The texts "AppName" + key and "AppDesc" + key, the screen's icon and the addresses of
    // the app; none for an id that is not in the list.
    static std::optional<AppInfo> Create(AppId id, const InterfaceApps& screen);
};

Q_DECLARE_METATYPE(AppInfo::AppId)
