/*
 * Turns the app's mixed list into slot objects for the view, choosing the slot's class by the type
 * stored in each entry. AppInfo::Create supplies the content of an app slot and calls back into
 * IconFor for its icon. The slots are children of the screen, which deletes them; slotObjects only
 * records their order.
 */
#include "screens/InterfaceApps.h"

#include "core/DrumvoltaApp.h"

InterfaceApps::InterfaceApps(QObject* parent)
    : InterfaceScene(parent),
      backgroundColor(QColor(QLatin1Char('#') + DrumvoltaApp::DEFAULT_BACKGROUND_COLOR)) {
    if (const DrumvoltaApp* app = DrumvoltaApp::Instance()) {
        backgroundColor = app->BackgroundQColor();
    }
}

void InterfaceApps::Start() {
    InterfaceScene::Start();
    PelmoraApp* app = PelmoraApp::Instance();
    if (!app) {
        return;
    }
    for (const QVariant& entry : app->GetAppList()) {
        // The stored type must match exactly. An entry holding a plain int 0 is skipped, although
        // Drumvolta has the value 0.
        if (entry.metaType() == QMetaType::fromType<QString>()) {
            auto* slot = new SlotTextController(this);
            slot->InitializeSlotText(entry.toString());
            slotObjects.append(slot);
        } else if (entry.metaType() == QMetaType::fromType<AppInfo::AppId>()) {
            // An id the list does not know has nothing to show.
            if (const std::optional<AppInfo> info = AppInfo::Create(entry.value<AppInfo::AppId>(), *this)) {
                auto* slot = new SlotAppController(this);
                slot->InitializeSlotApp(*info);
                slotObjects.append(slot);
            }
        }
    }
    emit slotsChanged();
    app->OnSceneStarted(this);
}

QString InterfaceApps::IconFor(AppInfo::AppId id) const {
    // Without a default case, compilers that check enum switches can report a new AppId that has
    // no icon here. The return below covers values outside the enum.
    switch (id) {
        case AppInfo::AppId::Drumvolta:
            return QStringLiteral("drum");
    }
    return QString();
}

QQmlListProperty<QObject> InterfaceApps::SlotList() {
    return QQmlListProperty<QObject>(
        this, &slotObjects,
        [](QQmlListProperty<QObject>* list) -> qsizetype {
            return static_cast<QList<QObject*>*>(list->data)->size();
        },
        [](QQmlListProperty<QObject>* list, qsizetype i) {
            return static_cast<QList<QObject*>*>(list->data)->at(i);
        });
}

void InterfaceApps::ClickBack() {
    const PelmoraApp* app = PelmoraApp::Instance();
    const QString scene = app ? app->SceneToReturnFromApps() : QString();
    // A missing app and an empty scene name both lead to the start screen.
    PelmoraApp::LoadAppScene(scene.isEmpty() ? PelmoraApp::START_SCENE_NAME : scene);
}
