/*
 * Checks the drag threshold that ClickCorrector derives from the screen density and hands to Qt's
 * style hints, and that a second instance removes itself while the first stays.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QStyleHints>

#include "platform/FrameLoop.h"
#include "platform/Screen.h"
#include "spin/ClickCorrector.h"

namespace {

TEST(ClickCorrector, SetsTheDragThresholdFromTheScreenDensity) {
    const int before = QGuiApplication::styleHints()->startDragDistance();
    const float dpi = Screen::Dpi();
    ClickCorrector corrector;
    // The expected values fit a division by 35 rounded down: 96 / 35 = 2.74 gives 2, and 30 gives
    // 0.
    struct Case {
        float dpi;
        int pixels;
    } cases[] = {{420.0f, 12}, {420.9f, 12}, {160.0f, 4}, {96.0f, 2}, {640.0f, 18}, {30.0f, 0}};
    for (const Case& c : cases) {
        Screen::SetDpi(c.dpi);
        corrector.Initialize();
        EXPECT_EQ(corrector.DragThreshold(), c.pixels) << c.dpi;
        EXPECT_EQ(QGuiApplication::styleHints()->startDragDistance(), c.pixels) << c.dpi;
    }
    // Density and drag distance are shared by the whole process, so both are put back.
    Screen::SetDpi(dpi);
    QGuiApplication::styleHints()->setStartDragDistance(before);
}

TEST(ClickCorrector, TheFirstOneIsTheInstanceAndASecondEndsItself) {
    FrameLoop loop;
    ClickCorrector first;
    // On the heap because it gets deleted during the next frame; the QPointer turns null when that
    // happens.
    auto* second = new ClickCorrector;
    EXPECT_EQ(ClickCorrector::Instance(), &first);
    EXPECT_TRUE(second->IsDuplicate());
    QPointer<ClickCorrector> watch(second);
    loop.RunFrames(1);
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(ClickCorrector::Instance(), &first);
}

}  // namespace
