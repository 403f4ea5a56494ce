/*
 * Checks that back-key releases posted between frames are handed to the screens one per frame, and
 * that the window filter produces them from the right key events only. The filter is never given
 * the Input object, and screens ask through a static call.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "platform/BackKeyFilter.h"
#include "platform/FrameLoop.h"
#include "platform/Input.h"

namespace {

// Frames in which screens saw a back-key release, over `frames` frames.
QList<int> ReleaseFrames(FrameLoop& loop, int frames) {
    QList<int> seen;
    auto probe = loop.Subscribe(FrameStage::Screen, [&] {
        if (Input::BackKeyReleasedThisFrame()) {
            seen.append(int(loop.FrameCount()));
        }
    });
    loop.RunFrames(frames);
    return seen;
}

TEST(Input, EachBackReleaseReachesExactlyOneFrame) {
    FrameLoop loop;
    Input input(loop);
    EXPECT_TRUE(ReleaseFrames(loop, 3).isEmpty());

    input.PostBackKeyReleased();
    // Three frames have already run and the count is raised before the Screen stage, so the next
    // frame reports 4. Frames 5 and 6 see nothing, which puts the following pair at 7 and 8.
    EXPECT_EQ(ReleaseFrames(loop, 3), QList<int>({4}));

    // Two quick releases between frames become two frames with one release each.
    input.PostBackKeyReleased();
    input.PostBackKeyReleased();
    EXPECT_EQ(ReleaseFrames(loop, 4), QList<int>({7, 8}));
}

TEST(Input, TheWindowFilterTurnsEscapeAndBackReleasesIntoBackKeys) {
    FrameLoop loop;
    Input input(loop);
    BackKeyFilter filter;
    QObject window;
    struct Case {
        QEvent::Type type;
        int key;
        bool autoRepeat;
        bool counts;
    } cases[] = {
        {QEvent::KeyRelease, Qt::Key_Escape, false, true},
        {QEvent::KeyRelease, Qt::Key_Back, false, true},
        {QEvent::KeyPress, Qt::Key_Escape, false, false},
        {QEvent::KeyRelease, Qt::Key_Escape, true, false},  // a held key repeating
        {QEvent::KeyRelease, Qt::Key_Space, false, false},
    };
    for (const Case& c : cases) {
        QKeyEvent event(c.type, c.key, Qt::NoModifier, QString(), c.autoRepeat);
        filter.eventFilter(&window, &event);
        // One frame per case uses up the release, so none carries over into the next case.
        EXPECT_EQ(ReleaseFrames(loop, 1).size(), c.counts ? 1 : 0) << c.key << " " << c.type;
    }
}

}  // namespace
