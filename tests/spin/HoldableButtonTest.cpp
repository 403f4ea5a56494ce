/*
 * Runs a hold-to-repeat button on a simulated clock and checks when it fires, then checks the
 * helper that scrolls a QML list one step per event. In the fixture the pointer calls only change
 * the button's state; events come from the frames that follow, when the loop calls RunFrame and
 * the callback logs the clock next to the time the button reports. The scroll tests use neither
 * button nor loop: they call the handler from OnPressed() directly. Two helpers share one list
 * there, so the order of their steps matters.
 */
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <memory>
#include <vector>

#include "platform/FrameLoop.h"
#include "spin/HoldableButton.h"
#include "spin/HoldableDragScrollHelper.h"

namespace {

// A power of two, so sums of frame times are exact and the press time plus one frame can be
// compared without a tolerance.
constexpr double FRAME = 1.0 / 64.0;

struct Event {
    double at;      // real time of the call
    float seconds;  // what the button reported
};

// The subscription is declared after the loop and the button, so it is destroyed before both of
// them; its callback uses the button.
class HoldableFixture : public ::testing::Test {
protected:
    HoldableFixture() {
        step = loop.Subscribe(FrameStage::Screen, [this] { button.RunFrame(); });
        button.InitializeHoldableButton(
            [this](float seconds) {
                events.push_back({loop.RealTimeSinceStartup(), seconds});
            },
            0.1f);
        // Nothing is pressed during these frames, so the tests can count events from index 0.
        loop.RunFrames(10, FRAME);  // the app has been running for a while
    }

    FrameLoop loop;
    HoldableButton button;
    FrameLoop::Subscription step;
    std::vector<Event> events;
};

TEST_F(HoldableFixture, AHeldButtonFiresAtOnceThenAtMostEveryInterval) {
    button.OnPointerDown();
    const double pressedAt = loop.RealTimeSinceStartup();
    // 2.5 * 64 = 160 frames, with no rounding.
    const int frames = int(2.5 / FRAME);
    loop.RunFrames(frames, FRAME);
    button.OnPointerUp();
    loop.RunFrames(20, FRAME);

    ASSERT_FALSE(events.empty());
    EXPECT_DOUBLE_EQ(events[0].at, pressedAt + FRAME);  // the first frame after the press
    // Strictly more than 0.1 s apart: seven frames of 1/64 s.
    EXPECT_EQ(int(events.size()), (frames - 1) / 7 + 1);
    // Six frames are 0.09375 s, too short, and seven are 0.109375 s. So the button fires on frames
    // 1, 8, 15 and so on up to 155: (160 - 1) / 7 + 1 = 23 events. The reported time counts from
    // the press, not from the previous event.
    for (std::size_t i = 1; i < events.size(); ++i) {
        EXPECT_GT(events[i].at - events[i - 1].at, 0.1);
        EXPECT_GT(events[i].seconds, events[i - 1].seconds);
        EXPECT_NEAR(events[i].seconds, events[i].at - pressedAt, 1e-5);
    }
    int beyondOneSecond = 0;
    for (const Event& event : events) {
        if (event.at - pressedAt > 1.0) {
            EXPECT_GT(event.seconds, 1.0f);
            ++beyondOneSecond;
        }
    }
    // Makes sure the check in the loop really ran. Frame 64 is exactly one second and does not
    // count, which leaves frames 71 to 155: 13 events.
    EXPECT_GT(beyondOneSecond, 10);
    EXPECT_LE(events.back().at, pressedAt + 2.5);  // nothing after the release
}

TEST_F(HoldableFixture, ADisabledButtonIgnoresPressesAndStopsAtOnce) {
    button.EnableButton(false);
    button.OnPointerDown();
    button.OnPointerEnter();
    loop.RunFrames(20, FRAME);
    EXPECT_FALSE(button.IsPressed());
    EXPECT_TRUE(events.empty());

    button.EnableButton(true);
    button.OnPointerDown();
    loop.RunFrames(10, FRAME);
    const std::size_t fired = events.size();
    // Ten frames of holding cover the events on frames 1 and 8. Still held, the button would fire
    // next on frame 15, within the 20 frames run after it is disabled.
    ASSERT_EQ(fired, 2u);
    button.EnableButton(false);
    EXPECT_FALSE(button.IsPressed());
    loop.RunFrames(20, FRAME);
    EXPECT_EQ(events.size(), fired);

    // Enabled again, it waits for a new press.
    button.EnableButton(true);
    loop.RunFrames(20, FRAME);
    EXPECT_EQ(events.size(), fired);
}

TEST_F(HoldableFixture, SlidingOffAndBackOnRestartsTheHold) {
    button.OnPointerDown();
    loop.RunFrames(40, FRAME);
    button.OnPointerExit();
    loop.RunFrames(10, FRAME);
    // Counted after the frames spent off the button, so the one event added below can only come
    // from sliding back on.
    const std::size_t fired = events.size();
    button.OnPointerEnter();
    loop.RunFrames(1, FRAME);
    ASSERT_EQ(events.size(), fired + 1);
    // One frame, not 51: the time held starts again at the re-entry.
    EXPECT_FLOAT_EQ(events.back().seconds, float(FRAME));
}

TEST(HoldableButton, EnablingRepaintsWithTheFadeAlphas) {
    HoldableButton button;
    button.SetImageButton(Color(1.0f, 0.5f, 0.0f, 1.0f));
    button.SetImageIconButton(Color(0.2f, 0.4f, 0.6f, 1.0f));
    struct Case {
        bool enable;
        std::uint8_t buttonAlpha;
        std::uint8_t iconAlpha;
    } cases[] = {{false, 0x14, 0x28}, {true, 0x2D, 0xFF}, {false, 0x14, 0x28}};
    // The images start opaque and the disabled state comes up twice, so the alphas must be set
    // outright; scaling the current ones would drift on the way back.
    for (const Case& c : cases) {
        button.EnableButton(c.enable);
        EXPECT_EQ(button.IsButtonEnabled(), c.enable);
        // The colour goes through its six-digit text, so 0.5 becomes 0x7F.
        EXPECT_EQ(RoundToColor32(*button.ImageButton()), Color32(0xFF, 0x7F, 0x00, c.buttonAlpha));
        EXPECT_EQ(RoundToColor32(*button.ImageIconButton()),
                  Color32(0x33, 0x66, 0x99, c.iconAlpha));
    }
    HoldableButton bare;  // no images: enabling only stores the flag
    bare.EnableButton(false);
    EXPECT_FALSE(bare.ImageButton().has_value());
    EXPECT_FALSE(bare.IsButtonEnabled());
}

// A real list to scroll: 1000 px of content in a 100 px view.
std::unique_ptr<QObject> MakeFlickable(QQmlEngine& engine) {
    // The caller owns the object, and its engine has to outlive it. A QML error gives null and
    // only a non-fatal failure here, so the caller must assert before using the pointer.
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nFlickable { width: 100; height: 100; contentHeight: 1000 }",
                      QUrl());
    std::unique_ptr<QObject> flickable(component.create());
    EXPECT_TRUE(flickable) << component.errorString().toStdString();
    return flickable;
}

TEST(HoldableDragScrollHelper, StepsDependOnTheRowsOfTheList) {
    // The divisors fit items / columns - columns: 30 / 1 - 1 = 29 and 30 / 2 - 2 = 13. No items,
    // or a column count of zero or less, gives the fixed step 0.05.
    struct Case {
        int items;
        int columns;
        float step;
    } cases[] = {
        {30, 1, 0.1f / 29}, {30, 2, 0.1f / 13}, {5, 1, 0.1f / 4}, {4, 1, 0.1f / 3},
        {3, 1, 0.05f},      {0, 1, 0.05f},      {10, 0, 0.05f},   {10, -1, 0.05f},
    };
    HoldableDragScrollHelper helper;
    for (const Case& c : cases) {
        helper.UpdateItemCount(c.items, c.columns);
        EXPECT_FLOAT_EQ(helper.ScrollStep(), c.step) << c.items << " in " << c.columns;
    }
}

TEST(HoldableDragScrollHelper, ScrollsTheListOneStepPerEventOnlyWhileDragging) {
    // Declared before the list so that it is destroyed after it. The helpers come later still and
    // go first, as they are handed a raw pointer to the list.
    QQmlEngine engine;
    std::unique_ptr<QObject> list = MakeFlickable(engine);
    ASSERT_TRUE(list);
    HoldableDragScrollHelper bottom;
    bottom.InitializeHoldableDragScrollHelper(30, 0.1f);
    EXPECT_EQ(bottom.NumColumns(), 1);
    bottom.SetScrollRect(list.get());
    const float step = 0.1f / 29;

    // Position 1 is the top of the list and 0 the bottom, the reverse of contentY, which runs from
    // 0 to 1000 - 100 = 900.
    EXPECT_FLOAT_EQ(HoldableDragScrollHelper::VerticalNormalizedPosition(list.get()), 1.0f);
    bottom.OnPressed()(0.0f);  // not dragging: the strip does nothing
    EXPECT_DOUBLE_EQ(list->property("contentY").toDouble(), 0.0);

    bottom.SetIsDragging(true);
    EXPECT_TRUE(bottom.property("imageHitTarget").toBool());
    bottom.OnPressed()(0.0f);
    // A different hold time, yet the same single step. Two steps of 0.1 / 29 move the content by
    // about 6.2 px.
    bottom.OnPressed()(0.1f);
    EXPECT_NEAR(HoldableDragScrollHelper::VerticalNormalizedPosition(list.get()), 1.0f - 2 * step,
                1e-5);
    EXPECT_NEAR(list->property("contentY").toDouble(), 2 * step * 900.0, 1e-3);

    HoldableDragScrollHelper top;
    top.InitializeHoldableDragScrollHelper(30, 0.1f);
    top.SetIsTop(true);
    top.SetScrollRect(list.get());
    top.SetIsDragging(true);
    // The list is two steps below the top, so the first two calls reach it and the other three
    // must not go past 1.
    for (int i = 0; i < 5; ++i) {
        top.OnPressed()(0.0f);  // up, and held at the top
    }
    EXPECT_FLOAT_EQ(HoldableDragScrollHelper::VerticalNormalizedPosition(list.get()), 1.0f);

    // Less than one step (about 0.0034) from the bottom, so a full step would end below 0 if it
    // were not held there.
    HoldableDragScrollHelper::SetVerticalNormalizedPosition(list.get(), 0.002f);
    bottom.OnPressed()(0.0f);  // down, and held at the bottom
    EXPECT_FLOAT_EQ(HoldableDragScrollHelper::VerticalNormalizedPosition(list.get()), 0.0f);
    EXPECT_DOUBLE_EQ(list->property("contentY").toDouble(), 900.0);

    bottom.SetIsDragging(false);
    EXPECT_FALSE(bottom.property("imageHitTarget").toBool());
}

}  // namespace
