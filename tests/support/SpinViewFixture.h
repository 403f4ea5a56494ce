#pragma once

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QStringList>
#include <QTest>
#include <functional>
#include <memory>

#include "ViewHarness.h"
#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"
#include "platform/Behaviour.h"
#include "platform/SceneManager.h"
#include "spin/InterfaceSpin.h"
#include "tools/Tools.h"

// How a cage a test stores and its balls look; the ball colours are the default ones in turn.
struct CageLook {
    QString name = QStringLiteral("Bingo night");
    QString cageColour = QStringLiteral("FFC107");
    QString textColour = QStringLiteral("212121");
    int textLines = 1;
};

// The app's window under a display with a cage to spin: stores and selects the cage, starts
// the spin screen and runs frames until the drum does what a test waits for.
class SpinViewFixture : public ::testing::Test {
protected:
    // "1", "2", … `count` numbers from `first`.
    static QStringList Numbers(int count, int first = 1) {
        QStringList texts;
        for (int i = 0; i < count; ++i) {
            texts.append(QString::number(first + i));
        }
        return texts;
    }

    // Adds a cage with a ball of each text to the store.
    void StoreCage(const QStringList& texts, const CageLook& look = {}) {
        UserCage::BallList balls;
        for (int i = 0; i < texts.size(); ++i) {
            balls.append(std::make_shared<UserCageBall>(
                texts[i], Tools::GetDefaultOptionColour(i), QString(), nullptr,
                ResultTextAlignment::Id::Middle, look.textLines, look.textColour));
        }
        ASSERT_TRUE(view.Services().CageStore().AddNewCage(
            std::make_shared<UserCage>(look.name, balls, QString(), look.cageColour)));
    }
    // The cage at `index` (the last stored one when negative) is the one to spin, with the
    // cage list to go back to.
    void SelectCage(int index = -1) {
        const int count = view.Services().CageStore().GetNumCages();
        view.Services().App().SetLastSelectedCageIndex(index < 0 ? count - 1 : index);
        view.Services().App().SetSceneToReturn(QStringLiteral("CageList"));
    }
    // An empty stand-in for the cage list, for a test that leaves the spin screen.
    void StandInForCageList() {
        view.Services().Scenes().Register(QStringLiteral("CageList"),
                                          [] { return new Behaviour(); });
    }
    void StartSpin() {
        ASSERT_TRUE(view.Start(QStringLiteral("Spin")));
        ASSERT_NE(Spin(), nullptr);
    }

    InterfaceSpin* Spin() {
        return qobject_cast<InterfaceSpin*>(view.Services().Scenes().CurrentController());
    }
    bool FramesUntil(const std::function<bool()>& condition, int maxFrames = 3600) {
        for (int i = 0; i < maxFrames && !condition(); ++i) {
            view.Frames(1);
        }
        return condition();
    }
    bool Spinning() {
        return FramesUntil([this] { return Spin()->GetCageState() == InterfaceSpin::SPINNING; });
    }
    bool ResultShown() {
        return FramesUntil([this] {
            return Spin()->GetCageState() == InterfaceSpin::STOPPED && !Spin()->IsResultPending();
        });
    }
    // Stops the spinning drum and waits for its result.
    bool Draw() {
        if (!Spinning()) {
            return false;
        }
        Spin()->OnButtonStartStop();
        return ResultShown();
    }
    // `count` draws in turn, the drum spun again between them; the last result stays shown.
    ::testing::AssertionResult Draws(int count) {
        for (int i = 0; i < count; ++i) {
            if (!Spinning()) {
                return ::testing::AssertionFailure() << "draw " << i << ": the drum never spins";
            }
            Spin()->OnButtonStartStop();
            if (!ResultShown()) {
                return ::testing::AssertionFailure() << "draw " << i << ": no result shown";
            }
            if (i + 1 < count) {
                view.Frames(1);
                Spin()->OnButtonStartStop();
            }
        }
        return ::testing::AssertionSuccess();
    }

    // The views' animations run on the wall clock: waits (settleMilliseconds unless told),
    // then renders settleFrames frames.
    void Settle(int milliseconds = -1) {
        QTest::qWait(milliseconds < 0 ? settleMilliseconds : milliseconds);
        view.Frames(settleFrames);
    }
    QQuickItem* Item(const char* name) const {
        return qobject_cast<QQuickItem*>(view.Find(QString::fromUtf8(name)));
    }
    void ExpectNoWarnings() const {
        EXPECT_TRUE(view.Warnings().isEmpty())
            << qPrintable(view.Warnings().join(QLatin1Char('\n')));
    }

    ViewHarness view;
    int settleMilliseconds = 600;
    int settleFrames = 1;
};
