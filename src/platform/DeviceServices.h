#pragma once

#include <QLocale>
#include <QString>
#include <QUrl>

// The phone services the app asks for: the link opener, the clipboard and the device
// language. The default instance serves a desktop; tests and other platforms install
// their own with SetInstance.
class DeviceServices {
public:
    virtual ~DeviceServices() = default;

    // The installed services, or the process-wide desktop implementation when none is.
    static DeviceServices* Instance();
    // Installs `services` (not owned); nullptr goes back to the desktop implementation.
    static void SetInstance(DeviceServices* services);

    // Opens a web, store or "mailto:" link with the system's handler.
    virtual bool OpenUrl(const QUrl& url);
    virtual void CopyToClipboard(const QString& text);
    virtual QLocale SystemLocale() const;
    // ISO 639-2 code of the system language, such as "eng" or "spa".
    virtual QString SystemLanguageThreeLetterCode() const;
};
