#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QList>
#include <QObject>
#include <QQmlListProperty>

#include "core/InterfaceScene.h"
#include "screens/AppInfo.h"
#include "screens/SlotAppController.h"
#include "screens/SlotTextController.h"

// The maker's other apps: the app controller's list, in its order, as text lines and app
// slots. This app's list is empty and no screen opens this one; the app controller's
// LoadKnowOurAppsScene does.
class InterfaceApps : public InterfaceScene {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the scene manager")
    Q_PROPERTY(QQmlListProperty<QObject> slotList READ SlotList NOTIFY slotsChanged)
    Q_PROPERTY(QColor backgroundColor READ BackgroundColor CONSTANT)
public:
    explicit InterfaceApps(QObject* parent = nullptr);

    Q_INVOKABLE void ClickBack();
    void OnSceneBack() override { ClickBack(); }

    // The icon the screen holds for an app of the list.
    QString IconFor(AppInfo::AppId id) const;

    // The slots in the list's order: each a SlotTextController or a SlotAppController.
    const QList<QObject*>& Slots() const { return slotObjects; }
    QQmlListProperty<QObject> SlotList();

    QColor BackgroundColor() const { return backgroundColor; }

signals:
    void slotsChanged();

protected:
    void Start() override;

private:
    QList<QObject*> slotObjects;
    QColor backgroundColor;
};
