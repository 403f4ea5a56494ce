#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include "FakeDeviceServices.h"
#include "TempDataDir.h"
#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "cages/UserCageManager.h"
#include "core/AppServices.h"
#include "core/DrumvoltaApp.h"
#include "platform/Behaviour.h"
#include "platform/SceneManager.h"
#include "tools/Tools.h"

// The app's services over a fresh data folder, with stand-ins for the screens the cage
// screens lead to, and helpers to store cages before a screen is shown.
class CageScreenFixture : public ::testing::Test {
protected:
    CageScreenFixture() {
        AppServices::Options options;
        options.dataFolder = data.Path();
        options.seed = 5;
        options.audioDevice = AudioDevice::Kind::Null;
        services = std::make_unique<AppServices>(options);
        for (const char* name : {"Spin", "FastCage"}) {
            services->Scenes().Register(name, [] { return new Behaviour(); });
        }
        services->LoadFirstScene("Start");
        services->Loop().RunFrames(3);
    }

    // A cage of `balls` balls named "<name> 1" …, each with `copies` copies.
    static std::shared_ptr<UserCage> MakeCage(const QString& name, int balls = 2, int copies = 1) {
        UserCage::BallList list;
        for (int i = 0; i < balls; ++i) {
            list.append(std::make_shared<UserCageBall>(name + QStringLiteral(" %1").arg(i + 1),
                                                       Tools::GetDefaultOptionColour(i), QString(),
                                                       nullptr, ResultTextAlignment::Id::Middle,
                                                       copies, QStringLiteral("000000")));
        }
        return std::make_shared<UserCage>(name, list, QString(), QStringLiteral("FFFFFF"));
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
        return qobject_cast<T*>(services->Scenes().CurrentController());
    }

    // Runs frames until a requested scene change has happened.
    void Frames(int n) { services->Loop().RunFrames(n); }
    QString Active() const { return services->Scenes().ActiveSceneName(); }
    UserCageManager& Store() { return services->CageStore(); }
    DrumvoltaApp& App() { return services->App(); }

    TempDataDir data;
    FakeDeviceServices device;
    std::unique_ptr<AppServices> services;
};
