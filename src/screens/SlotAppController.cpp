/*
 * Holds one app record for QML and opens its store address on a click, but only when the record's
 * IsInAndroid() is true.
 */
#include "screens/SlotAppController.h"

#include <QUrl>

#include "platform/DeviceServices.h"

SlotAppController::SlotAppController(QObject* parent) : QObject(parent) {}

void SlotAppController::InitializeSlotApp(const AppInfo& info) {
    appInfo = info;
    emit appInfoChanged();
}

void SlotAppController::OnClick() {
    if (appInfo.IsInAndroid()) {
        DeviceServices::Instance()->OpenUrl(QUrl(appInfo.androidUrl));
    }
}
