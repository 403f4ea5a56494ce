#pragma once

#include <gtest/gtest.h>

#include <QQuickWindow>
#include <QTest>
#include <functional>
#include <memory>

#include "ViewHarness.h"
#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"
#include "platform/SceneManager.h"
#include "spin/InterfaceSpin.h"
#include "tools/Tools.h"

// The app's window with the display's focus, for tests that use it as a person would: with
// keys, or through a screen reader.
class ActiveWindowTest : public ::testing::Test {
protected:
    // `count` cages "Cage 1" … of `balls` balls numbered from `firstNumber`.
    void StoreCages(int count, int balls = 4, int firstNumber = 1) {
        for (int c = 0; c < count; ++c) {
            UserCage::BallList list;
            for (int i = 0; i < balls; ++i) {
                list.append(std::make_shared<UserCageBall>(
                    QString::number(firstNumber + i), Tools::GetDefaultOptionColour(i), QString(),
                    nullptr, ResultTextAlignment::Id::Middle, 1, QStringLiteral("000000")));
            }
            ASSERT_TRUE(view.Services().CageStore().AddNewCage(std::make_shared<UserCage>(
                QStringLiteral("Cage %1").arg(c + 1), list, QString(), QStringLiteral("FFEB3B"))));
        }
    }
    // The first cage is the one to spin, with the cage list to go back to.
    void SelectFirstCage() {
        view.Services().App().SetLastSelectedCageIndex(0);
        view.Services().App().SetSceneToReturn(QStringLiteral("CageList"));
    }
    bool StartOn(const char* scene) {
        if (!view.Start(QString::fromLatin1(scene))) {
            return false;
        }
        view.Window()->requestActivate();
        return QTest::qWaitForWindowActive(view.Window());
    }
    // The views' animations run on the wall clock.
    void Settle() {
        view.Frames(3);
        QTest::qWait(500);
        view.Frames(3);
    }
    InterfaceSpin* Spin() {
        return qobject_cast<InterfaceSpin*>(view.Services().Scenes().CurrentController());
    }
    bool FramesUntil(const std::function<bool()>& condition) {
        for (int i = 0; i < 3600 && !condition(); ++i) {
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

    ViewHarness view;
};
