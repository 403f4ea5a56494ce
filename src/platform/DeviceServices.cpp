/*
 * Keeps one process-wide pointer to the installed services and falls back to a built-in desktop
 * instance while it is null. The desktop methods work through Qt.
 */
#include "platform/DeviceServices.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

#include "platform/Log.h"

namespace {
// A function-local static is set up on first use, so installing services also works during static
// initialization.
DeviceServices*& Installed() {
    static DeviceServices* services = nullptr;
    return services;
}
}  // namespace

DeviceServices* DeviceServices::Instance() {
    static DeviceServices desktop;
    DeviceServices* services = Installed();
    return services ? services : &desktop;
}

void DeviceServices::SetInstance(DeviceServices* services) {
    Installed() = services;
}

bool DeviceServices::OpenUrl(const QUrl& url) {
    if (!url.isValid()) {
        qCWarning(lcPlatform) << "invalid link" << url.toString();
        return false;
    }
    if (!QDesktopServices::openUrl(url)) {
        qCWarning(lcPlatform) << "cannot open link" << url.toString();
        return false;
    }
    return true;
}

void DeviceServices::CopyToClipboard(const QString& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(text);
    } else {
        qCWarning(lcPlatform) << "no clipboard";
    }
}

QLocale DeviceServices::SystemLocale() const {
    return QLocale::system();
}

QString DeviceServices::SystemLanguageThreeLetterCode() const {
    // Goes through the virtual SystemLocale, so a subclass that overrides only the locale gets the
    // matching code.
    return QLocale::languageToCode(SystemLocale().language(), QLocale::ISO639Part2);
}
