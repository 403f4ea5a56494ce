#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include "HeadlessApp.h"
#include "TempDataDir.h"
#include "cages/UserCage.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"

// The app's services over a fresh data folder, with stand-ins for the screens the cage
// screens lead to, and helpers to store cages before a screen is shown.
class CageScreenFixture : public ::testing::Test {
protected:
    // A cage of `balls` balls named "<name> 1" …, each with `copies` copies.
    static std::shared_ptr<UserCage> MakeCage(const QString& name, int balls = 2, int copies = 1) {
        return PlainCage(name, balls, name + QLatin1Char(' '), copies);
    }

    void StoreCages(const QStringList& names) {
        for (const QString& name : names) {
            ASSERT_TRUE(Store().AddNewCage(MakeCage(name)));
        }
    }

    // Loads the scene at once and runs its first frame.
    template <typename T>
    T* Show(const QString& scene) {
        EXPECT_TRUE(services->Scenes().LoadSceneNow(scene));
        Frames(1);
        return services->Current<T>();
    }

    // Runs frames until a requested scene change has happened.
    void Frames(int n) { services->Frames(n); }
    QString Active() const { return services->Active(); }
    UserCageManager& Store() { return services->CageStore(); }
    DrumvoltaApp& App() { return services->App(); }

    TempDataDir data;
    std::unique_ptr<HeadlessApp> services = std::make_unique<HeadlessApp>(
        5, QStringList{"Spin", "FastCage"}, data.Path());
};
