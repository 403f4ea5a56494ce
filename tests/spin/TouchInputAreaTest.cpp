/*
 * Checks how single touch events become touches per frame, first posted straight to Input, then
 * produced by mouse and wheel events on a TouchInputArea in a shown window. A probe on the loop's
 * Screen stage records what Input reports in a frame. A test therefore posts its events, runs some
 * frames and reads the records by frame index, clearing them between scenarios.
 */
#include <gtest/gtest.h>

#include <QQuickWindow>
#include <QTest>
#include <vector>

#include "platform/FrameLoop.h"
#include "platform/Input.h"
#include "spin/GestureController.h"
#include "spin/TouchInputArea.h"

namespace {

// One frame as the probe saw it. With a count of 0 the other fields are fillers, so Stationary
// means nothing there.
struct Seen {
    int count;
    TouchPhase phase;
    QVector2D position;
    QVector2D delta;
};

class TouchFixture : public ::testing::Test {
protected:
    TouchFixture() : input(loop) {
        probe = loop.Subscribe(FrameStage::Screen, [this] {
            // A frame without touches is recorded too, which keeps seen[i] the i-th frame since
            // the last clear and lets a test check that a touch is gone.
            if (Input::TouchCount() == 0) {
                seen.push_back({0, TouchPhase::Stationary, {}, {}});
                return;
            }
            const Touch touch = Input::GetTouch(0);
            seen.push_back({Input::TouchCount(), touch.phase, touch.position, touch.deltaPosition});
        });
    }

    // Declared before input, whose constructor takes it; members are destroyed in reverse, so the
    // subscription goes before both.
    FrameLoop loop;
    Input input;
    FrameLoop::Subscription probe;
    std::vector<Seen> seen;
};

TEST_F(TouchFixture, EventsBetweenFramesBecomeOnePhasePerFrame) {
    // Down, two moves and up all before one frame: the touch-down still gets a frame of its
    // own, then the moves and the lift come together.
    input.PostTouch(7, TouchPhase::Began, {10, 10});
    input.PostTouch(7, TouchPhase::Moved, {15, 10});
    input.PostTouch(7, TouchPhase::Moved, {20, 12});
    input.PostTouch(7, TouchPhase::Ended, {22, 12});
    loop.RunFrames(3);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].phase, TouchPhase::Began);
    EXPECT_EQ(seen[0].position, QVector2D(10, 10));
    EXPECT_EQ(seen[0].delta, QVector2D());
    EXPECT_EQ(seen[1].phase, TouchPhase::Ended);
    EXPECT_EQ(seen[1].position, QVector2D(22, 12));
    // From the touch-down at (10, 10) to the lift at (22, 12): the delta covers both moves and the
    // lift, not just the last step of (2, 0).
    EXPECT_EQ(seen[1].delta, QVector2D(12, 2));
    EXPECT_EQ(seen[2].count, 0);

    // A lift and a new touch-down of the same finger before one frame stay two frames.
    seen.clear();
    input.PostTouch(1, TouchPhase::Began, {0, 0});
    loop.RunFrames(1);
    input.PostTouch(1, TouchPhase::Ended, {4, 0});
    input.PostTouch(1, TouchPhase::Began, {50, 50});
    loop.RunFrames(3);
    // One frame before the lift and three after it: Began, Ended, Began, Stationary.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1].phase, TouchPhase::Ended);
    EXPECT_EQ(seen[2].phase, TouchPhase::Began);
    EXPECT_EQ(seen[2].position, QVector2D(50, 50));
    EXPECT_EQ(seen[3].phase, TouchPhase::Stationary);
    input.PostTouch(1, TouchPhase::Ended, {50, 50});
    loop.RunFrames(2);

    // A finger that stays down is stationary; a cancel keeps its last position.
    seen.clear();
    input.PostTouch(3, TouchPhase::Began, {5, 5});
    loop.RunFrames(2);
    // The empty position posted here must not show up in the record.
    input.PostTouch(3, TouchPhase::Canceled, {});
    loop.RunFrames(2);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1].phase, TouchPhase::Stationary);
    EXPECT_EQ(seen[2].phase, TouchPhase::Canceled);
    EXPECT_EQ(seen[2].position, QVector2D(5, 5));
    EXPECT_EQ(seen[3].count, 0);

    EXPECT_EQ(Input::GetTouch(5).fingerId, 0);  // out of range: a default touch
}

TEST_F(TouchFixture, AMouseDragOnTheAreaIsOneFingerAndCtrlWheelIsAPinch) {
    QQuickWindow window;
    window.resize(400, 400);
    TouchInputArea area(window.contentItem());
    area.setPosition({100, 100});
    area.setSize({200, 200});
    GestureController controller;
    area.SetGestureControllerObject(&controller);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QTest::mousePress(&window, Qt::LeftButton, {}, {150, 160});
    loop.RunFrames(1);
    QTest::mouseMove(&window, {170, 160});
    loop.RunFrames(1);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, {170, 160});
    loop.RunFrames(2);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].count, 1);
    EXPECT_EQ(seen[0].phase, TouchPhase::Began);
    // Window coordinates: inside the area, which starts at (100, 100), the same press is at (50,
    // 60).
    EXPECT_EQ(seen[0].position, QVector2D(150, 160));
    EXPECT_EQ(seen[1].phase, TouchPhase::Moved);
    EXPECT_EQ(seen[1].delta, QVector2D(20, 0));
    EXPECT_EQ(seen[2].phase, TouchPhase::Ended);
    EXPECT_EQ(seen[3].count, 0);
    // Centred on the area's middle, window (200, 200).
    EXPECT_EQ(controller.ScreenToWorld({200, 200}), controller.Position());

    // A press outside the area does not reach the input.
    seen.clear();
    QTest::mouseClick(&window, Qt::LeftButton, {}, {20, 20});
    loop.RunFrames(1);
    EXPECT_EQ(seen[0].count, 0);

    seen.clear();
    QWheelEvent wheel({200, 200}, window.mapToGlobal(QPointF(200, 200)), {}, {0, 120}, Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&window, &wheel);
    loop.RunFrames(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].count, 2);
    // Read after RunFrames, so these are the touches of the second frame, the one in seen[1].
    const Touch a = Input::GetTouch(0);
    const Touch b = Input::GetTouch(1);
    EXPECT_FLOAT_EQ((a.position - b.position).length(),
                    Input::PINCH_START_DISTANCE + TouchInputArea::WHEEL_NOTCH_PIXELS);
    // Taking off each finger's delta gives its place one frame earlier, when the two were still
    // the start distance apart.
    EXPECT_FLOAT_EQ(((a.position - a.deltaPosition) - (b.position - b.deltaPosition)).length(),
                    Input::PINCH_START_DISTANCE);

    // Without Ctrl the wheel is not ours.
    loop.RunFrames(4);
    // The four frames above let the pinch's fingers go first; otherwise they would count in the
    // scroll's records.
    seen.clear();
    QWheelEvent scroll({200, 200}, window.mapToGlobal(QPointF(200, 200)), {}, {0, 120},
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&window, &scroll);
    loop.RunFrames(2);
    EXPECT_EQ(seen[0].count, 0);
    EXPECT_EQ(seen[1].count, 0);
}

}  // namespace
