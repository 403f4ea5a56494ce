#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <memory>

#include "HeadlessApp.h"
#include "TempDataDir.h"
#include "cages/UserCage.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"
#include "platform/FrameLoop.h"
#include "platform/Random.h"
#include "spin/DrumRig.h"
#include "spin/InterfaceSpin.h"
#include "spin/ResultItem.h"
#include "spin/ResultOverlayController.h"
#include "tools/Tools.h"

// The app's services over a fresh data folder with the real spin screen (real physics, a
// manual 60 fps clock, a silent audio device) and stand-ins for the screens it leads to.
class SpinScreenFixture : public ::testing::Test {
protected:
    static constexpr int FRAMES_PER_SECOND = 60;

    // A cage of `balls` balls with texts "<name> 1" …, each with `copies` copies; stored, and
    // selected for the spin screen with "CageList" to return to.
    int StoreCage(const QString& name, int balls, int copies = 1) {
        return StoreCage(PlainCage(name, balls, name + QLatin1Char(' '), copies));
    }
    int StoreCage(std::shared_ptr<UserCage> cage) {
        EXPECT_TRUE(services->CageStore().AddNewCage(std::move(cage)));
        const int index = services->CageStore().GetNumCages() - 1;
        App().SetLastSelectedCageIndex(index);
        App().SetSceneToReturn(QStringLiteral("CageList"));
        return index;
    }

    // Opens the spin screen at once and runs its first frame.
    InterfaceSpin* ShowSpin(std::function<void(InterfaceSpin*)> beforeStart = {}) {
        EXPECT_TRUE(services->Scenes().LoadSceneNow(QStringLiteral("Spin")));
        auto* spin = qobject_cast<InterfaceSpin*>(services->Scenes().CurrentController());
        if (spin && beforeStart) {
            beforeStart(spin);
        }
        Frames(1);
        return spin;
    }

    void Frames(int n) { services->Frames(n); }
    // Runs frames until the condition holds; false after `maxFrames`.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames = 60 * FRAMES_PER_SECOND) {
        return services->RunUntil(condition, maxFrames);
    }
    static bool ResultShown(const InterfaceSpin* spin) {
        return spin->GetCageState() == InterfaceSpin::STOPPED && !spin->IsResultPending();
    }

    // From a spinning drum: a touch `touchAfterFrames` frames in, then the whole draw until
    // its result is shown. The drawn text; empty when the draw did not finish.
    QString Draw(InterfaceSpin* spin, int touchAfterFrames = 0) {
        if (!RunUntil([spin] { return spin->GetCageState() == InterfaceSpin::SPINNING; })) {
            ADD_FAILURE() << "the drum never spun";
            return QString();
        }
        Frames(touchAfterFrames);
        spin->OnButtonStartStop();
        if (!RunUntil([spin] { return ResultShown(spin); })) {
            ADD_FAILURE() << "the draw did not finish, state " << spin->CageStateValue();
            return QString();
        }
        return spin->LastResultText();
    }

    // Draws until the drum is empty; a touch after each result hides it and spins again.
    QStringList DrawAll(InterfaceSpin* spin, int maxDraws, int touchAfterFrames = 0) {
        QStringList drawn;
        for (int i = 0; i < maxDraws && spin->Rig()->NumBalls() > 0; ++i) {
            const QString text = Draw(spin, touchAfterFrames);
            if (text.isEmpty()) {
                break;
            }
            drawn.append(text);
            Frames(1);  // the drawn ball leaves the container at the end of its frame
            spin->OnButtonStartStop();
        }
        return drawn;
    }

    static QStringList HistoryTexts(const InterfaceSpin* spin) {
        QStringList texts;
        for (const ResultItem* item : spin->ResultOverlay()->Items()) {
            texts.append(item->BallText());
        }
        return texts;
    }

    QString Active() const { return services->Active(); }
    DrumvoltaApp& App() { return services->App(); }
    float TimeScale() { return services->Loop().TimeScale(); }

    TempDataDir data;
    std::unique_ptr<HeadlessApp> services = std::make_unique<HeadlessApp>(7, QStringList{"CageList", "EditCage"}, data.Path());
};
