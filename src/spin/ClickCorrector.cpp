/*
 * Derives Qt's start-drag distance from the screen's density and stores it in the application-wide
 * style hints. The first object built claims a file-local pointer, which the destructor clears
 * only for that object, so a duplicate going away leaves the first in place.
 */
#include "spin/ClickCorrector.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStyleHints>

#include "platform/Log.h"
#include "platform/Screen.h"

namespace {

ClickCorrector* clickCorrectorInstance = nullptr;

}  // namespace

ClickCorrector::ClickCorrector(QObject* parent) : Behaviour(parent) {
    if (clickCorrectorInstance) {
        duplicate = true;
        DestroyLater();
        return;
    }
    clickCorrectorInstance = this;
}

ClickCorrector::~ClickCorrector() {
    if (clickCorrectorInstance == this) {
        clickCorrectorInstance = nullptr;
    }
}

ClickCorrector* ClickCorrector::Instance() {
    return clickCorrectorInstance;
}

int ClickCorrector::DragThresholdForDpi(float dpi) {
    // Written as a negation so that NaN gives 0 too. For 160 dpi the result is 160 × 6 / 210 = 4.
    if (!(dpi > 0.0f)) {
        return 0;
    }
    return int(dpi) * 6 / 210;
}

void ClickCorrector::Initialize() {
    // Qt Quick's handlers and flickables read the start-drag distance of the style hints.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return;
    }
    dragThreshold = DragThresholdForDpi(Screen::Dpi());
    QGuiApplication::styleHints()->setStartDragDistance(dragThreshold);
    qCDebug(lcApp) << "drag threshold" << dragThreshold << "px for" << Screen::Dpi() << "dpi";
}
