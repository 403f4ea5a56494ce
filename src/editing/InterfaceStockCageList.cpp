/*
 * Fills one slot per ready-made cage and, when one is chosen, saves a copy and opens the spin
 * screen. Slots are made empty first and filled in Start; cageSlots follows the catalogue's
 * indices, while userCages and shownSlots hold just the entries that gave a cage. OnLoadCage takes
 * an index into userCages, so the callbacks set in Start must use that numbering.
 */
#include "editing/InterfaceStockCageList.h"

#include "cages/StockCageManager.h"
#include "cages/UserCage.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"
#include "core/Scenes.h"
#include "editing/CageSlotController.h"
#include "platform/Log.h"

InterfaceStockCageList::InterfaceStockCageList(QObject* parent) : InterfaceScene(parent) {
    MakeSlots();
}

// Only adds the slots still lacking, so the second call from Start keeps those the constructor
// made. Without a catalogue it adds none.
void InterfaceStockCageList::MakeSlots() {
    const StockCageManager* stock = StockCageManager::Instance();
    const int count = stock ? stock->GetNumStockCages() : 0;
    while (cageSlots.size() < count) {
        auto* slot = new CageSlotController(this);
        slot->ShowNothing();
        cageSlots.append(slot);
    }
}

void InterfaceStockCageList::Start() {
    InterfaceScene::Start();
    // As the first scene of a run the list is made before the catalogue's first build.
    MakeSlots();
    const StockCageManager* stock = StockCageManager::Instance();
    for (int i = 0; i < cageSlots.size(); ++i) {
        std::shared_ptr<UserCage> cage = stock ? stock->GetStockCage(i) : nullptr;
        if (!cage) {
            // The slot stays empty and, never having been given its load button, is left out of
            // SlotObjects.
            continue;
        }
        // userCages[k] goes with the k-th slot that shows a cage.
        const int k = int(userCages.size());
        userCages.append(cage);
        CageSlotController* slot = cageSlots.at(i);
        slot->Initialize(cage);
        slot->SetDragHandlerVisible(false);
        slot->ShowLoad();
        // k is captured by value and can differ from i: if entry 1 of 0 to 2 has no cage, slot 2
        // loads userCages[1].
        slot->SetOnLoad([this, k] { OnLoadCage(k); });
    }
    // Refreshed before the signal, because the view's list property reads shownSlots directly.
    shownSlots = SlotObjects();
    emit slotsChanged();
    if (PelmoraApp* app = PelmoraApp::Instance()) {
        app->OnSceneStarted(this);
    }
}

QList<CageSlotController*> InterfaceStockCageList::SlotObjects() const {
    QList<CageSlotController*> objects;
    for (CageSlotController* slot : cageSlots) {
        if (slot->LoadVisible()) {
            objects.append(slot);
        }
    }
    return objects;
}

void InterfaceStockCageList::OnLoadCage(int index) {
    UserCageManager* store = UserCageManager::Instance();
    // Callable from the view with any number, hence the range check before userCages is read.
    if (!store || index < 0 || index >= userCages.size()) {
        qCWarning(lcCages) << "no stock cage" << index << "to load";
        return;
    }
    const int newIndex = store->GetNumCages();
    // A copy, so that later edits never reach the catalogue.
    if (!store->Save(newIndex, userCages.at(index)->GetCopy())) {
        qCWarning(lcStore) << "the stock cage could not be stored";
        return;
    }
    // Set before the scene change, so that the spin screen finds the new cage selected and its way
    // back set to the list.
    if (DrumvoltaApp* app = DrumvoltaApp::Instance()) {
        app->SetLastSelectedCageIndex(newIndex);
        app->SetSceneToReturn(Scenes::CAGELIST);
    }
    PelmoraApp::LoadAppScene(Scenes::SPIN);
}

void InterfaceStockCageList::ClickBack() {
    const UserCageManager* store = UserCageManager::Instance();
    PelmoraApp::LoadAppScene(store && store->GetNumCages() > 0 ? Scenes::CAGELIST : Scenes::START);
}
