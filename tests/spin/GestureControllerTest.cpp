#include <gtest/gtest.h>

#include <QVector2D>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/FrameLoop.h"
#include "platform/Input.h"
#include "platform/Screen.h"
#include "spin/GestureController.h"

namespace {

// A frame length exact in binary, so that sample times compare exactly.
constexpr double FRAME = 1.0 / 64.0;
constexpr float PI = 3.14159265f;

// A controller stepped by the frame loop, centred at window position `centre`, with
// recorders on every action.
class GestureFixture : public ::testing::Test {
protected:
    GestureFixture() : input(loop) {
        controller.SetCenterOnScreen(centre);
        step = loop.Subscribe(FrameStage::Screen, [this] { controller.RunFrame(); });
        controller.SetOnZoom([this](float pixels) { zooms.push_back(pixels); });
        controller.SetOnSlowDrag([this](float angle, QVector2D delta) {
            drags.push_back({angle, delta});
        });
        controller.SetOnFastSwipe([this](float strength) { swipes.push_back(strength); });
        controller.SetOnTouchEnd([this] { ++touchEnds; });
    }

    // A window position at `degrees` (counter-clockwise on screen) around the centre.
    QVector2D OnCircle(float degrees, float radius = 150.0f) const {
        const float radians = degrees * PI / 180.0f;
        return centre + QVector2D(radius * std::cos(radians), -radius * std::sin(radians));
    }

    void Touch(int finger, TouchPhase phase, QVector2D at, double seconds = FRAME) {
        input.PostTouch(finger, phase, at);
        loop.Tick(seconds);
    }

    struct Drag {
        float angle;
        QVector2D delta;
    };

    FrameLoop loop;
    Input input;
    GestureController controller;
    FrameLoop::Subscription step;
    const QVector2D centre{200.0f, 400.0f};
    std::vector<float> zooms;
    std::vector<Drag> drags;
    std::vector<float> swipes;
    int touchEnds = 0;
};

TEST_F(GestureFixture, SwipeStrengthFollowsTheTurnRateAroundTheCentre) {
    struct Case {
        float degreesPerSecond;
        std::optional<float> strength;
    } cases[] = {
        {900.0f, 1.0f},   {450.0f, 0.5f},         {-450.0f, -0.5f},
        {-900.0f, -1.0f}, {150.0f, std::nullopt}, {-150.0f, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degreesPerSecond);
        swipes.clear();
        float angle = 10.0f;
        Touch(0, TouchPhase::Began, OnCircle(angle));
        // Half a second of turning: longer than the 0.2 s the controller looks back.
        for (int frame = 0; frame < 30; ++frame) {
            angle += c.degreesPerSecond * float(FRAME);
            Touch(0, TouchPhase::Moved, OnCircle(angle));
        }
        // The lift comes at the instant of the last move, so the rate measured is the
        // finger's own.
        Touch(0, TouchPhase::Ended, OnCircle(angle), 0.0);
        EXPECT_FALSE(controller.IsPressed());
        if (c.strength) {
            ASSERT_EQ(swipes.size(), 1u);
            EXPECT_NEAR(swipes[0], *c.strength, 1e-3);
            EXPECT_TRUE(controller.GesturePoints().empty());  // a swipe resets the controller
        } else {
            EXPECT_TRUE(swipes.empty());
        }
        loop.Tick(FRAME);
    }
    EXPECT_EQ(touchEnds, 6);
}

TEST_F(GestureFixture, ATapIsNoSwipeAndOnlyRecentPointsCount) {
    // Fast at first, then held still for a while: the fast part is too old to count.
    float angle = 0.0f;
    Touch(0, TouchPhase::Began, OnCircle(angle));
    for (int frame = 0; frame < 10; ++frame) {
        angle += 15.0f;
        Touch(0, TouchPhase::Moved, OnCircle(angle));
    }
    for (int frame = 0; frame < 30; ++frame) {
        Touch(0, TouchPhase::Moved, OnCircle(angle));
        EXPECT_LE(loop.RealTimeSinceStartup() - controller.GesturePoints().front().time,
                  0.2 + 1e-9);
    }
    Touch(0, TouchPhase::Ended, OnCircle(angle));
    EXPECT_TRUE(swipes.empty());

    // Down and up with no move between: too few points for a speed.
    Touch(0, TouchPhase::Began, OnCircle(0.0f));
    Touch(0, TouchPhase::Ended, OnCircle(90.0f));
    EXPECT_TRUE(swipes.empty());
}

TEST_F(GestureFixture, PinchReportsChangesFromTheThresholdOnAndKeepsZooming) {
    controller.SetZoomMinThreshold(10.0f);
    const QVector2D left = centre - QVector2D(100.0f, 0.0f);
    const QVector2D right = centre + QVector2D(100.0f, 0.0f);
    input.PostTouch(0, TouchPhase::Began, left);
    Touch(1, TouchPhase::Began, right);
    EXPECT_EQ(controller.State(), GestureController::GestureState::DoingZoom);
    EXPECT_TRUE(zooms.empty());  // no change yet, below the threshold

    struct Case {
        float leftMove;  // the left finger moves right by this much
        std::optional<float> reported;
    } cases[] = {
        {4.0f, std::nullopt},  // 4 px closer: below the threshold
        {10.0f, 10.0f},        // at the threshold: reported, positive while closing
        {-25.0f, -25.0f},      // spreading
        {-9.5f, std::nullopt},
    };
    QVector2D at = left;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leftMove);
        zooms.clear();
        at += QVector2D(c.leftMove, 0.0f);
        Touch(0, TouchPhase::Moved, at);
        EXPECT_EQ(controller.State(), GestureController::GestureState::DoingZoom);
        if (c.reported) {
            ASSERT_EQ(zooms.size(), 1u);
            EXPECT_NEAR(zooms[0], *c.reported, 1e-3);
        } else {
            EXPECT_TRUE(zooms.empty());
        }
    }
    EXPECT_TRUE(drags.empty());
}

TEST_F(GestureFixture, DragResumesOnlyOnceEveryFingerOfAPinchIsLifted) {
    input.PostTouch(0, TouchPhase::Began, centre + QVector2D(-50, 0));
    Touch(1, TouchPhase::Began, centre + QVector2D(50, 0));
    Touch(1, TouchPhase::Moved, centre + QVector2D(80, 0));
    ASSERT_FALSE(zooms.empty());

    // One finger lifts; the other goes on moving as if it were a drag.
    Touch(1, TouchPhase::Ended, centre + QVector2D(80, 0));
    QVector2D at = centre + QVector2D(-50, 0);
    for (int frame = 0; frame < 5; ++frame) {
        at += QVector2D(0, -20);
        Touch(0, TouchPhase::Moved, at);
        EXPECT_EQ(controller.State(), GestureController::GestureState::CleaningZoom);
    }
    Touch(0, TouchPhase::Ended, at);
    EXPECT_TRUE(drags.empty());
    EXPECT_TRUE(swipes.empty());
    EXPECT_EQ(touchEnds, 0);

    loop.Tick(FRAME);  // no finger left
    EXPECT_EQ(controller.State(), GestureController::GestureState::Other);

    // A fresh touch drags again: up on the window is up in the world.
    Touch(0, TouchPhase::Began, centre + QVector2D(60, 0));
    Touch(0, TouchPhase::Moved, centre + QVector2D(60, -30));
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0].delta, QVector2D(0, 30));
    EXPECT_NEAR(drags[0].angle, std::atan2(30.0f, 60.0f) * 180.0f / PI, 1e-3);
}

TEST_F(GestureFixture, SlowDragReportsStepsAboveTheThreshold) {
    controller.SetDragMinThreshold(5.0f);
    Touch(0, TouchPhase::Began, centre + QVector2D(100, 0));
    Touch(0, TouchPhase::Moved, centre + QVector2D(103, 0));  // 3: too small
    Touch(0, TouchPhase::Moved, centre + QVector2D(103, 0));  // still
    Touch(0, TouchPhase::Moved, centre + QVector2D(110, 0));  // 7
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0].delta, QVector2D(7, 0));
    EXPECT_EQ(controller.CurrentPosition(), QVector2D(110, 0));
}

TEST_F(GestureFixture, WorkingZonesBoundWhereADragMayGoOn) {
    struct Case {
        GestureController::WorkingZoneType type;
        QVector2D position;  // relative to the centre, world axes
        bool inside;
    } cases[] = {
        {GestureController::WorkingZoneType::Round, {60, 80}, true},     // length 100
        {GestureController::WorkingZoneType::Round, {30, 30}, false},    // inside the hole
        {GestureController::WorkingZoneType::Round, {150, 150}, false},  // beyond the edge
        {GestureController::WorkingZoneType::Round, {50, 0}, false},     // on the bound: out
        {GestureController::WorkingZoneType::Square, {100, -100}, true},
        {GestureController::WorkingZoneType::Square, {100, 10}, false},  // |y| too small
        {GestureController::WorkingZoneType::Square, {-100, 210}, false},
        {GestureController::WorkingZoneType::Square, {150, 150}, true},  // length beyond 200
    };
    controller.SetWorkingZoneMin(50.0f);
    controller.SetWorkingZoneMax(200.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.type) << " " << c.position.x() << "," << c.position.y());
        controller.SetZoneType(c.type);
        drags.clear();
        const QVector2D window = centre + QVector2D(c.position.x(), -c.position.y());
        Touch(0, TouchPhase::Began, window);
        EXPECT_EQ(controller.IsCurrentPositionInDragZone(), c.inside);
        Touch(0, TouchPhase::Moved, window + QVector2D(1, 1));
        Touch(0, TouchPhase::Moved, window + QVector2D(2, 2));
        // Outside, the first step already resets the controller and nothing is reported.
        EXPECT_EQ(controller.IsPressed(), c.inside);
        EXPECT_EQ(drags.size(), c.inside ? 2u : 0u);
        Touch(0, TouchPhase::Ended, window);
    }
}

TEST_F(GestureFixture, AWheelOrTrackpadPinchZoomsAsTwoFingers) {
    input.PostPinch(centre, 40.0f);  // spread by 40 px
    loop.Tick(FRAME);                // the fingers touch down
    loop.Tick(FRAME);                // and spread
    ASSERT_EQ(zooms.size(), 2u);
    EXPECT_FLOAT_EQ(zooms[1], -40.0f);
    input.PostPinch(centre, -15.0f);
    loop.Tick(FRAME);
    EXPECT_FLOAT_EQ(zooms.back(), 15.0f);

    loop.Tick(FRAME);  // a frame without pinching lifts the fingers
    loop.Tick(FRAME);  // they are gone
    EXPECT_EQ(controller.State(), GestureController::GestureState::CleaningZoom);
    loop.Tick(FRAME);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(controller.State(), GestureController::GestureState::Other);
}

}  // namespace
