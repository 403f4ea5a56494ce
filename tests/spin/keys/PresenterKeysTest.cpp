/*
 * Drives the presenter view with real key clicks on the app's window and checks that three things
 * change together: the presenter's active state, the window's full-screen state and geometry, and
 * the presence of the view's item. The window must be active before the first key, and a frame
 * runs after each one.
 */
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>

#include "SpinViewFixture.h"
#include "platform/AppWindow.h"
#include "spin/InterfaceSpin.h"
#include "spin/PresenterViewController.h"

namespace {

class PresenterKeys : public SpinViewFixture {};

// F11 puts the window on the whole display and F11 or Esc puts it back where it was, as
// large as it was; Esc leaves the view before it leaves the screen.
TEST_F(PresenterKeys, F11AndEscEnterAndLeaveTheFullScreen) {
    CageLook look;
    look.name = QStringLiteral("Keys");
    look.cageColour = QStringLiteral("FFEB3B");
    look.textColour = QStringLiteral("000000");
    StoreCage(Numbers(6), look);
    SelectCage(0);
    StandInForCageList();
    StartSpin();
    QQuickWindow* window = view.Window();
    window->setGeometry(40, 30, 450, 800);
    view.Frames(2);
    // Qt Quick gives items active focus only in an active window, so the keys wait for that.
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    InterfaceSpin* spin = Spin();
    ASSERT_NE(spin, nullptr);
    // Read back from the window once it has settled, so the return is compared with the geometry
    // it really got.
    const QRect phone = window->geometry();
    const QRect display = window->screen()->geometry();
    const auto press = [&](Qt::Key key) {
        QTest::keyClick(window, key);
        view.Frames(1);
    };
    // The geometry can change some time after the request, so this polls for up to 100 rounds of
    // 20 ms, with a frame in each, and then compares once more.
    const auto windowIs = [&](const QRect& rect) {
        for (int i = 0; i < 100 && window->geometry() != rect; ++i) {
            QTest::qWait(20);
            view.Frames(1);
        }
        return window->geometry() == rect;
    };
    // Looked up afresh on each call, because the item is expected to exist only while the view is
    // open; a pointer kept across a leave could dangle.
    const auto presenterView = [&] {
        return qobject_cast<QQuickItem*>(view.Find(QStringLiteral("presenterView")));
    };
    EXPECT_EQ(presenterView(), nullptr);

    // The second pass enters again from the state the first one restored, so it also covers a
    // repeated entry.
    for (const Qt::Key leave : {Qt::Key_F11, Qt::Key_Escape}) {
        press(Qt::Key_F11);
        EXPECT_TRUE(spin->Presenter()->IsActive());
        EXPECT_TRUE(view.Services().Window().IsFullScreen());
        EXPECT_TRUE(windowIs(display)) << "full screen: " << window->geometry().width() << "x"
                                       << window->geometry().height();
        const QQuickItem* shown = presenterView();
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->isVisible());
        // The content leaves the phone's shape: the view is as wide as the display.
        EXPECT_NEAR(shown->mapRectToScene(QRectF(0, 0, shown->width(), 1)).width(),
                    display.width(), 1.0);

        press(leave);
        EXPECT_FALSE(spin->Presenter()->IsActive());
        EXPECT_FALSE(view.Services().Window().IsFullScreen());
        EXPECT_TRUE(windowIs(phone)) << "back: " << window->geometry().x() << ","
                                     << window->geometry().y() << " "
                                     << window->geometry().width() << "x"
                                     << window->geometry().height();
        EXPECT_EQ(presenterView(), nullptr);
        EXPECT_EQ(view.Services().Scenes().ActiveSceneName(), QStringLiteral("Spin"));
    }
    // The view is closed by now, so the same key that left it in the loop leaves the spin screen.
    press(Qt::Key_Escape);
    view.Frames(2);
    EXPECT_EQ(view.Services().Scenes().ActiveSceneName(), QStringLiteral("CageList"));
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join(QLatin1Char('\n')));
}

}  // namespace
