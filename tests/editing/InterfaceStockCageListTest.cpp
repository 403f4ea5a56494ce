/*
 * Tests the list of ready-made stock cages, from which a cage is chosen, copied into the user's
 * store and spun. The tests show the list, compare its slots with the catalogue for a language, or
 * choose an entry by its index. After a choice they run a frame and look at the store, the
 * selected index and the scene to return to. Others follow the way back, either from the spin or
 * with the back key.
 */
#include <gtest/gtest.h>

#include "CageScreenFixture.h"
#include "cages/StockCageManager.h"
#include "editing/CageSlotController.h"
#include "editing/InterfaceCages.h"
#include "editing/InterfaceStockCageList.h"
#include "platform/Input.h"
#include "text/PelmoraLanguage.h"

namespace {

class StockCageListTest : public CageScreenFixture {
protected:
    InterfaceStockCageList* StockList() { return Show<InterfaceStockCageList>("StockCageList"); }
    // The list index of a catalogue cage.
    static int IndexOf(const InterfaceStockCageList& list, StockCage id) {
        // Looks up the catalogue's own cage among the listed ones, so tests name a cage by its id
        // and don't depend on the order of the list.
        return int(list.UserCages().indexOf(StockCageManager::Instance()->GetStockCage(id)));
    }
};

// The names are in the order shown. Comparing whole lists also catches a missing or extra cage:
// English has five entries, French four, without Truth or Dare.
struct LanguageCase {
    const char* name;
    PelmoraLanguage language;
    QStringList names;
};

class StockCageListLanguage : public StockCageListTest,
                              public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(StockCageListLanguage, ShowsTheCataloguesCagesWithoutGrips) {
    // The order matters: the language is set first, then the catalogue is initialised, and only
    // then is the list opened, so that its slots show names in that language.
    App().SetLanguage(GetParam().language);
    services->StockCages().Initialize();
    InterfaceStockCageList* list = StockList();
    ASSERT_NE(list, nullptr);
    QStringList names;
    for (QObject* object : list->SlotObjects()) {
        auto* slot = qobject_cast<CageSlotController*>(object);
        ASSERT_NE(slot, nullptr);
        EXPECT_TRUE(slot->LoadVisible());
        EXPECT_FALSE(slot->DragHandlerVisible());
        names.append(slot->TextName());
    }
    EXPECT_EQ(names, GetParam().names);
    // The second slot is the 1-100 cage in both languages, so one expectation serves both cases.
    EXPECT_EQ(list->CageSlots().at(1)->TextNumBalls(), "x 100");
}

INSTANTIATE_TEST_SUITE_P(Languages, StockCageListLanguage,
                         ::testing::Values(LanguageCase{"English",
                                                        PelmoraLanguage::English,
                                                        {"Numbers 1-50", "Numbers 1-100",
                                                         "Numbers 1-200", "Numbers 1-300",
                                                         "Truth or Dare"}},
                                           LanguageCase{"French",
                                                        PelmoraLanguage::French,
                                                        {"Nombres 1-50", "Nombres 1-100",
                                                         "Nombres 1-200", "Nombres 1-300"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StockCageListTest, ChoosingTheSameCageTwiceStoresTwoIndependentCopies) {
    StoreCages({"Mine"});
    for (int round = 0; round < 2; ++round) {
        // The list is opened anew in each round, since the choice before has moved the app on to
        // the spin screen.
        InterfaceStockCageList* list = StockList();
        ASSERT_NE(list, nullptr);
        list->OnLoadCage(IndexOf(*list, StockCage::Numbers100));
        Frames(1);
        EXPECT_EQ(Active(), "Spin");
        // Mine holds index 0, so the first copy lands at 1 and the second at 2.
        EXPECT_EQ(App().LastSelectedCageIndex(), 1 + round);
        EXPECT_EQ(App().SceneToReturn(), "CageList");
    }
    ASSERT_EQ(Store().GetNumCages(), 3);
    const std::shared_ptr<UserCage> first = Store().GetCage(1);
    const std::shared_ptr<UserCage> second = Store().GetCage(2);
    EXPECT_EQ(first->GetNumBalls(true), 100);
    EXPECT_EQ(second->GetNumBalls(true), 100);
    // Different cages could still share their balls, so the first balls are compared as well.
    // These are pointer comparisons, as both copies have equal contents at this point.
    EXPECT_NE(first, second);
    EXPECT_NE(first->GetBallAt(0), second->GetBallAt(0));

    // Editing one copy touches neither the other nor the catalogue.
    first->GetBallAt(0)->SetText("changed");
    first->SetName("changed");
    EXPECT_EQ(second->GetBallAt(0)->Text(), "1");
    const std::shared_ptr<UserCage> stock =
        services->StockCages().GetStockCage(StockCage::Numbers100);
    EXPECT_EQ(stock->GetBallAt(0)->Text(), "1");
    EXPECT_EQ(stock->Name(), "Numbers 1-100");
}

TEST_F(StockCageListTest, BackFromTheSpinGoesToTheListWhereTheCopyIsLast) {
    StoreCages({"Mine", "Other"});
    // Moves Other in front of Mine, so the list opened later has to show the stored order and not
    // the order in which the cages were added.
    ASSERT_TRUE(Store().ReorderCage(1, 0));
    InterfaceStockCageList* list = StockList();
    ASSERT_NE(list, nullptr);
    list->OnLoadCage(IndexOf(*list, StockCage::Numbers50));
    Frames(1);
    ASSERT_EQ(Active(), "Spin");
    // Loads the stored return scene directly, in place of pressing a button on the spin screen.
    PelmoraApp::LoadAppScene(App().SceneToReturn());
    Frames(2);
    auto* cages = qobject_cast<InterfaceCages*>(services->Scenes().CurrentController());
    ASSERT_NE(cages, nullptr);
    const auto& shown = cages->SiblingOrder();
    // Three cages and the entry for adding one make four. The size is asserted first because the
    // lines below read up to index 3.
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown.at(0)->TextName(), "Other");
    EXPECT_EQ(shown.at(2)->TextName(), "Numbers 1-50");
    EXPECT_EQ(shown.at(2)->TextNumBalls(), "x 50");
    EXPECT_TRUE(shown.at(3)->AddVisible());
}

TEST_F(StockCageListTest, BackGoesToTheCageListOnlyWhenThereAreCages) {
    // Without cages first, because a cage once stored stays for the next round.
    for (const bool withCages : {false, true}) {
        if (withCages) {
            StoreCages({"Mine"});
        }
        ASSERT_NE(StockList(), nullptr);
        services->InputState().PostBackKeyReleased();
        Frames(2);
        EXPECT_EQ(Active(), withCages ? "CageList" : "Start");
    }
}

}  // namespace
