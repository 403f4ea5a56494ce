/*
 * Builds the list of ready-made cages for the current app language and hands out shared pointers
 * to them. Start fills the list through Initialize, which can be called again to rebuild it;
 * before the first build, lookups work on an empty list. The first object constructed holds the
 * global pointer until it is destroyed.
 */
#include "cages/StockCageManager.h"

#include "cages/UserCage.h"
#include "core/PelmoraApp.h"
#include "text/AppTextProvider.h"

namespace {
StockCageManager* stockInstance = nullptr;
}

StockCageManager::StockCageManager(QObject* parent) : Behaviour(parent) {
    if (stockInstance) {
        duplicate = true;
        DestroyLater();
        return;
    }
    stockInstance = this;
}

StockCageManager::~StockCageManager() {
    // A duplicate being destroyed must leave the first manager's pointer alone.
    if (stockInstance == this) {
        stockInstance = nullptr;
    }
}

StockCageManager* StockCageManager::Instance() { return stockInstance; }

void StockCageManager::Start() {
    if (!duplicate) {
        Initialize();
    }
}

void StockCageManager::Initialize() {
    using L = PelmoraLanguage;
    stockCages.clear();
    PelmoraApp* app = PelmoraApp::Instance();
    const L language = app ? app->Language() : L::English;
    QList<StockCage> ids = {StockCage::Numbers50, StockCage::Numbers100, StockCage::Numbers200,
                            StockCage::Numbers300};
    // The optional cage is appended last, so the four number cages keep indices 0 to 3 in every
    // language.
    if (language != L::French && language != L::Japanese && language != L::Polish) {
        ids.append(StockCage::TruthOrDare);
    }
    for (StockCage id : ids) {
        stockCages.append({id, AppTextProvider::GetStockCage(id)});
    }
    emit catalogueChanged();
}

std::shared_ptr<UserCage> StockCageManager::GetStockCage(int index) const {
    return stockCages.at(index).second;
}

std::shared_ptr<UserCage> StockCageManager::GetStockCage(StockCage id) const {
    for (const Entry& entry : stockCages) {
        if (entry.first == id) {
            return entry.second;
        }
    }
    return nullptr;
}
