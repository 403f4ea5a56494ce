#include <gtest/gtest.h>

#include <QQuickWindow>

#include "ViewHarness.h"
#include "core/DrumvoltaApp.h"
#include "platform/SceneManager.h"

namespace {

TEST(StartView, LoadsWithoutQmlWarningsAndPlayAsksForTheCageList) {
    ViewHarness view;
    ASSERT_TRUE(view.Start("Start"));
    view.Frames(10);
    const QImage shot = view.Grab();
    ASSERT_FALSE(shot.isNull());
    // The background is the app's colour, not an error page.
    EXPECT_EQ(QColor(shot.pixel(5, 5)).name(), QColor("#009688").name());
    view.SaveShot(QStringLiteral("start-en"));

    ASSERT_TRUE(view.Click(QStringLiteral("playButton")));
    view.Frames(2);
    EXPECT_EQ(view.Services().App().SceneToReturn(), "Start");
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

}  // namespace
