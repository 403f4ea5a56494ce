#pragma once

#include <QList>
#include <memory>

#include "core/InterfaceScene.h"

class CageSlotController;
class UserCage;

// The ready-made cages of the current language. Choosing one stores a copy of it as the
// user's last cage and spins it at once.
class InterfaceStockCageList : public InterfaceScene {
    Q_OBJECT
    Q_PROPERTY(QList<QObject*> cageSlots READ SlotObjects NOTIFY slotsChanged)
public:
    explicit InterfaceStockCageList(QObject* parent = nullptr);

    Q_INVOKABLE void OnLoadCage(int index);
    Q_INVOKABLE void ClickBack();
    void OnSceneBack() override { ClickBack(); }

    const QList<CageSlotController*>& CageSlots() const { return cageSlots; }
    const QList<std::shared_ptr<UserCage>>& UserCages() const { return userCages; }
    QList<QObject*> SlotObjects() const;

signals:
    void slotsChanged();

protected:
    void Start() override;

private:
    // One slot per catalogue entry.
    void MakeSlots();

    QList<std::shared_ptr<UserCage>> userCages;
    QList<CageSlotController*> cageSlots;
};
