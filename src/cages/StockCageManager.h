#pragma once

#include <QList>
#include <QPair>

#include <memory>

#include "cages/StockCage.h"
#include "platform/Behaviour.h"

class UserCage;

// The ready-made cages of the current language. They are never stored as such: the stock
// cage list stores copies.
class StockCageManager : public Behaviour {
    Q_OBJECT
public:
    using Entry = QPair<StockCage, std::shared_ptr<UserCage>>;

    // The first manager becomes Instance; a later one destroys itself.
    explicit StockCageManager(QObject* parent = nullptr);
    ~StockCageManager() override;
    static StockCageManager* Instance();

    // Rebuilds the catalogue for the current language (new cage objects).
    void Initialize();
    int GetNumStockCages() const { return static_cast<int>(stockCages.size()); }
    // Callers stay within 0..GetNumStockCages()-1.
    std::shared_ptr<UserCage> GetStockCage(int index) const;
    // None when the catalogue has no such cage.
    std::shared_ptr<UserCage> GetStockCage(StockCage id) const;
    StockCage GetStockCageId(int index) const { return stockCages.at(index).first; }

signals:
    void catalogueChanged();

protected:
    // The catalogue is first built when the object first starts, after the app controller
    // has resolved the language.
    void Start() override;

private:
    QList<Entry> stockCages;
    bool duplicate = false;
};
