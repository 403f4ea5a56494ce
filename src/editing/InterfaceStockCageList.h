#pragma once

#include <QtQml/qqmlregistration.h>

#include <QList>
#include <memory>

#include "core/InterfaceScene.h"
#include "platform/QmlList.h"

class CageSlotController;
class UserCage;
Q_MOC_INCLUDE("editing/CageSlotController.h")

// The ready-made cages of the current language. Choosing one stores a copy of it as the
// user's last cage and spins it at once.
class InterfaceStockCageList : public InterfaceScene {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens are made by the scene manager")
    Q_PROPERTY(
        QQmlListProperty<CageSlotController> cageSlots READ ShownSlotList NOTIFY slotsChanged)
public:
    explicit InterfaceStockCageList(QObject* parent = nullptr);

    Q_INVOKABLE void OnLoadCage(int index);
    Q_INVOKABLE void ClickBack();
    void OnSceneBack() override { ClickBack(); }

    const QList<CageSlotController*>& CageSlots() const { return cageSlots; }
    const QList<std::shared_ptr<UserCage>>& UserCages() const { return userCages; }
    // The slots that show a cage, in order.
    QList<CageSlotController*> SlotObjects() const;
    QQmlListProperty<CageSlotController> ShownSlotList() {
        return ReadOnlyQmlList(this, &shownSlots);
    }

signals:
    void slotsChanged();

protected:
    void Start() override;

private:
    // One slot per catalogue entry.
    void MakeSlots();

    QList<std::shared_ptr<UserCage>> userCages;
    QList<CageSlotController*> cageSlots;
    QList<CageSlotController*> shownSlots;
};
