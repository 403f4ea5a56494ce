#pragma once

#include <QList>
#include <QLocale>
#include <QStringList>
#include <QUrl>

#include "platform/DeviceServices.h"

// Device services with a chosen language that record what the app asks of them.
// Installed for its lifetime.
class FakeDeviceServices : public DeviceServices {
public:
    explicit FakeDeviceServices(QLocale locale = QLocale(QLocale::English),
                                QString threeLetterCode = QStringLiteral("eng"))
        : locale(std::move(locale)), threeLetterCode(std::move(threeLetterCode)) {
        DeviceServices::SetInstance(this);
    }
    ~FakeDeviceServices() override { DeviceServices::SetInstance(nullptr); }

    // Records the link; false when `opensUrls` is off, as on a desktop with no handler.
    bool OpenUrl(const QUrl& url) override {
        if (!opensUrls) {
            return false;
        }
        openedUrls.append(url);
        return true;
    }
    void CopyToClipboard(const QString& text) override { clipboard.append(text); }
    QLocale SystemLocale() const override { return locale; }
    QString SystemLanguageThreeLetterCode() const override { return threeLetterCode; }

    QLocale locale;
    QString threeLetterCode;
    bool opensUrls = true;
    QList<QUrl> openedUrls;
    QStringList clipboard;
};
