/*
 * Checks the ready-made cages that StockCageManager builds for the chosen language: how many there
 * are, their names, balls and colours. Each test starts a headless app through StartIn, which
 * stores the language before it runs a frame and hands back the manager. The last one switches the
 * language in the running app and calls Initialize to build the cages again.
 */
#include <gtest/gtest.h>

#include <memory>

#include "HeadlessApp.h"
#include "TempDataDir.h"
#include "audio/AudioElement.h"
#include "cages/StockCageManager.h"
#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "core/DrumvoltaApp.h"
#include "platform/PreferenceStore.h"
#include "tools/PelmoraColorTools.h"

namespace {

using L = PelmoraLanguage;

class StockCageTest : public ::testing::Test {
protected:
    // The manager is reached through services, so use the reference only until services is reset
    // or StartIn is called again. The app starts with a fixed seed and without scenes, and keeps
    // its files in the test's own folder.
    StockCageManager& StartIn(const char* languageCode) {
        HeadlessApp::Options options;
        options.seed = 5;
        options.firstScene.clear();
        options.dataFolder = data.Path();
        options.registerScenes = false;
        services = std::make_unique<HeadlessApp>(options);
        services->Store()->SetString("settings/language", languageCode);
        services->Frames(1);
        return services->StockCages();
    }
    TempDataDir data;
    // Declared after data and so destroyed before it: the app is gone while its folder object
    // still exists.
    std::unique_ptr<HeadlessApp> services;
};

TEST_F(StockCageTest, TheCatalogueDependsOnTheLanguage) {
    struct Case {
        // A null name or text means that the row does not check it, unlike the empty
        // truthOrDareName, which demands that the lookup gives null. Rows without that cage count
        // 4 instead of 5.
        const char* code;
        int count;
        const char* numbersName;
        const char* truthOrDareName;  // "" when the catalogue has none
        const char* firstBall;
    } cases[] = {
        {"en", 5, "Numbers 1-50", "Truth or Dare", "Did you ever pee in a swimming pool / in the sea?"},
        {"fr", 4, nullptr, "", nullptr},
        {"ja", 4, nullptr, "", nullptr},
        {"pl", 4, nullptr, "", nullptr},
        {"ko", 5, "Numbers 1-50", "Truth or Dare", "Did you ever pee in a swimming pool / in the sea?"},
        {"es", 5, nullptr, "Verdad o reto", "¿Has orinado en el mar o en la piscina?"},
        {"de", 5, nullptr, "Wahrheit oder Pflicht", nullptr},
        {"ru", 5, nullptr, "Правда или действие", nullptr},
        {"ca", 5, nullptr, "Veritat o Repte", nullptr},
        {"it", 5, nullptr, "Obbligo o verità", nullptr},
        {"pt", 5, nullptr, "Verdade ou desafio", nullptr},
    };
    for (const Case& c : cases) {
        // Ends the old app first; the assignment in StartIn would otherwise build the new one
        // while the old still used the same folder.
        services.reset();
        StockCageManager& stock = StartIn(c.code);
        ASSERT_EQ(stock.GetNumStockCages(), c.count) << c.code;
        if (c.numbersName) {
            EXPECT_EQ(stock.GetStockCage(0)->Name(), QString::fromUtf8(c.numbersName)) << c.code;
        }
        std::shared_ptr<UserCage> tod = stock.GetStockCage(StockCage::TruthOrDare);
        if (QByteArray(c.truthOrDareName).isEmpty()) {
            EXPECT_EQ(tod, nullptr) << c.code;
            continue;
        }
        ASSERT_NE(tod, nullptr) << c.code;
        EXPECT_EQ(tod->Name(), QString::fromUtf8(c.truthOrDareName));
        ASSERT_EQ(tod->GetNumberOfBalls(), 20) << c.code;
        if (c.firstBall) {
            EXPECT_EQ(tod->GetBallAt(0)->Text(), QString::fromUtf8(c.firstBall));
        }
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(PelmoraColorTools::ColorToString(tod->GetBallAt(i)->Colour()),
                      i % 2 == 0 ? "FF0000" : "AF421C")
                << c.code << " ball " << i;
        }
        EXPECT_EQ(PelmoraColorTools::ColorToString(tod->CageColor()), "FFFFFF");
        EXPECT_EQ(tod->GetOrderString(), "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19");
    }
}

TEST_F(StockCageTest, Numbers300) {
    StockCageManager& stock = StartIn("en");
    std::shared_ptr<UserCage> cage = stock.GetStockCage(StockCage::Numbers300);
    ASSERT_NE(cage, nullptr);
    EXPECT_EQ(cage->Name(), "Numbers 1-300");
    ASSERT_EQ(cage->GetNumberOfBalls(), 300);
    EXPECT_EQ(cage->GetNumBalls(true), 300);
    for (int i = 0; i < 300; ++i) {
        const auto ball = cage->GetBallAt(i);
        // Texts count from 1 and balls from 0, so ball 299 reads 300. ASSERT stops at the first
        // wrong ball instead of reporting hundreds.
        ASSERT_EQ(ball->Text(), QString::number(i + 1));
        ASSERT_EQ(PelmoraColorTools::ColorToString(ball->Colour()), "FF0000");
        ASSERT_EQ(PelmoraColorTools::ColorToString(ball->TextColour()), "000000");
        ASSERT_NE(ball->ResultSound(), nullptr);  // the default result sound
        ASSERT_FALSE(ball->HasPicture());
    }
    EXPECT_EQ(cage->GetBallAt(0)->ResultSound()->Id(), "Stock/Tada");
}

TEST_F(StockCageTest, RebuildingAfterALanguageChangeMakesNewCages) {
    StockCageManager& stock = StartIn("en");
    // Holding the old cage keeps its memory in use, so the rebuilt cage cannot get the same
    // address and make the pointer comparison below fail by chance.
    const std::shared_ptr<UserCage> before = stock.GetStockCage(0);
    services->App().SetLanguage(L::Spanish);
    stock.Initialize();
    EXPECT_NE(stock.GetStockCage(0), before);
    EXPECT_TRUE(stock.GetStockCage(0)->Name().endsWith(" 1-50"));
    EXPECT_NE(stock.GetStockCage(0)->Name(), before->Name());
    EXPECT_EQ(stock.GetStockCage(StockCage::TruthOrDare)->GetBallAt(1)->Text(), "Cuenta un chiste");
}

}  // namespace
