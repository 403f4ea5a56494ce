#pragma once

#include <gtest/gtest.h>

#include <QQuickWindow>
#include <QTest>

#include "SpinViewFixture.h"

// The app's window with the display's focus, for tests that use it as a person would: with
// keys, or through a screen reader.
class ActiveWindowTest : public SpinViewFixture {
protected:
    ActiveWindowTest() { settleFrames = 3; }

    // `count` cages "Cage 1" … of `balls` balls numbered from `firstNumber`.
    void StoreCages(int count, int balls = 4, int firstNumber = 1) {
        CageLook look;
        look.cageColour = QStringLiteral("FFEB3B");
        look.textColour = QStringLiteral("000000");
        for (int c = 0; c < count; ++c) {
            look.name = QStringLiteral("Cage %1").arg(c + 1);
            StoreCage(Numbers(balls, firstNumber), look);
        }
    }
    // The first cage is the one to spin, with the cage list to go back to.
    void SelectFirstCage() { SelectCage(0); }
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
        SpinViewFixture::Settle(500);
    }
};
