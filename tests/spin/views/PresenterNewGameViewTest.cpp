#include <gtest/gtest.h>

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <functional>

#include "SpinViewFixture.h"
#include "ViewHarness.h"
#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"
#include "platform/AppWindow.h"
#include "platform/Behaviour.h"
#include "platform/SceneManager.h"
#include "spin/BingoBoardModel.h"
#include "spin/InterfaceSpin.h"
#include "spin/PresenterViewController.h"
#include "text/PelmoraLanguageTools.h"
#include "text/TextProvider.h"
#include "tools/Tools.h"

namespace {

// A caller's new game in the presenter view, in the app's window under a display: the end of
// a visit, the refill from the view, and the next visit on the same full screen.
class PresenterNewGameView : public SpinViewFixture {
protected:
    PresenterNewGameView() {
        settleMilliseconds = 900;
        settleFrames = 2;
    }
    // A fast numbers cage of `balls` balls and the spin screen on it, in a phone-shaped
    // window of its own place and size.
    void Open(int balls) {
        StoreCage(Numbers(balls));
        SelectCage();
        view.Services().App().SetCageSpinSpeed(Tools::SpinSpeed::Fast);
        StandInForCageList();
        StartSpin();
        view.Window()->setGeometry(40, 30, 450, 800);
        ASSERT_TRUE(WindowIs(QRect(40, 30, 450, 800)));
    }
    // The window manager moves the window in its own time.
    bool WindowIs(const QRect& rect) {
        for (int i = 0; i < 100 && view.Window()->geometry() != rect; ++i) {
            QTest::qWait(20);
            view.Frames(1);
        }
        return view.Window()->geometry() == rect;
    }
    // Every ball of the drum, each one shown before the next spin.
    bool DrawAll() {
        while (!Spin()->AllBallsDrawn()) {
            if (!Draw()) {
                return false;
            }
            if (!Spin()->AllBallsDrawn()) {
                view.Frames(1);
                Spin()->OnButtonStartStop();
            }
        }
        return true;
    }
    bool Visible(const char* name) const {
        const QQuickItem* item = Item(name);
        return item && item->isVisible();
    }
    static QRectF InWindow(const QQuickItem* item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }
};

// All drawn, the view offers the new game; taken from the view, the new visit opens in the
// view on the window still full screen, with the board and the strip empty and the five
// balls back in the drum. Leaving the view then gives the window its phone's place and size
// of before the first visit's view, not the display's.
TEST_F(PresenterNewGameView, ANewGameGoesOnInTheViewAndLeavingItRestoresThePhone) {
    Open(5);
    QQuickWindow* window = view.Window();
    const QRect phone = window->geometry();
    const QRect display = window->screen()->geometry();
    AppWindow& appWindow = view.Services().Window();

    Spin()->OnKeyPresenter();
    ASSERT_TRUE(WindowIs(display));
    EXPECT_FALSE(Visible("presenterRefill"));
    ASSERT_TRUE(DrawAll());
    Settle();
    EXPECT_TRUE(Visible("presenterAllBallsDrawn"));
    ASSERT_TRUE(Visible("presenterRefill"));
    // The phone's own button stays hidden behind the view.
    EXPECT_FALSE(Visible("buttonRefill"));
    EXPECT_EQ(Spin()->Presenter()->Board()->LitCount(), 5);
    view.SaveShot(QStringLiteral("spin-presenter-all-drawn-display"));

    const QPointer<InterfaceSpin> old = Spin();
    ASSERT_TRUE(view.Click(QStringLiteral("presenterRefill")));
    ASSERT_TRUE(FramesUntil([&] { return old.isNull() && Spin(); }, 120));
    InterfaceSpin* fresh = Spin();
    EXPECT_EQ(view.Services().Scenes().ActiveSceneName(), QStringLiteral("Spin"));
    EXPECT_TRUE(fresh->Presenter()->IsActive());
    EXPECT_TRUE(appWindow.IsFullScreen());
    EXPECT_EQ(appWindow.SavedGeometry(), phone);
    ASSERT_TRUE(FramesUntil([&] { return fresh->GetCageState() == InterfaceSpin::SPINNING; }));
    EXPECT_TRUE(WindowIs(display));
    EXPECT_TRUE(Visible("presenterView"));
    EXPECT_FALSE(Visible("presenterAllBallsDrawn"));
    EXPECT_FALSE(Visible("presenterRefill"));
    EXPECT_EQ(fresh->BallsLeft(), 5);
    EXPECT_EQ(fresh->BallsDrawn(), 0);
    EXPECT_EQ(fresh->Presenter()->Board()->Count(), 5);
    EXPECT_EQ(fresh->Presenter()->Board()->LitCount(), 0);
    EXPECT_FALSE(fresh->Presenter()->HasResult());
    const QQuickItem* strip = Item("presenterStrip");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->property("count").toInt(), 0);

    fresh->OnKeyPresenter();
    EXPECT_FALSE(appWindow.IsFullScreen());
    EXPECT_TRUE(WindowIs(phone)) << "back: " << window->geometry().x() << ","
                                 << window->geometry().y() << " " << window->geometry().width()
                                 << "x" << window->geometry().height();
    EXPECT_FALSE(Visible("presenterView"));
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join(QLatin1Char('\n')));
}

// At the sizes of a projector and a laptop the end of the game reads across the room in every
// language: the button is large, its text whole, and it stays inside the screen and clear of
// the board, the drawn ball and the strip.
TEST_F(PresenterNewGameView, TheNewGameButtonFitsTheScreenInEveryLanguage) {
    Open(75);
    Spin()->Presenter()->Enter();
    ASSERT_TRUE(DrawAll());
    const struct {
        int width;
        int height;
    } sizes[] = {{1920, 1080}, {1280, 720}};
    const PelmoraLanguage languages[] = {
        PelmoraLanguage::English, PelmoraLanguage::Spanish,  PelmoraLanguage::French,
        PelmoraLanguage::Italian, PelmoraLanguage::Portuguese, PelmoraLanguage::Japanese,
        PelmoraLanguage::German,  PelmoraLanguage::Polish,   PelmoraLanguage::Russian,
        PelmoraLanguage::Catalan};
    for (const auto [width, height] : sizes) {
        QQuickWindow* window = view.Window();
        window->resize(width, height);
        FramesUntil([&] { return window->width() == width && window->height() == height; }, 200);
        for (const PelmoraLanguage language : languages) {
            view.Services().App().SetLanguage(language);
            Settle(language == PelmoraLanguage::English ? 900 : 50);
            const QString where = QStringLiteral("%1x%2 %3")
                                      .arg(width)
                                      .arg(height)
                                      .arg(PelmoraLanguageTools::GetLanguageTag(language));
            if (language == PelmoraLanguage::English) {
                view.SaveShot(QStringLiteral("spin-presenter-all-drawn-%1x%2").arg(width).arg(height));
            }
            ASSERT_TRUE(Visible("presenterRefill")) << qPrintable(where);
            const QQuickItem* button = Item("presenterRefill");
            const QString text = TextProvider::GetText(QStringLiteral("SpinNewGame"));
            const QQuickItem* label = nullptr;
            for (const QQuickItem* child : button->findChildren<QQuickItem*>()) {
                if (child->property("text").toString() == text && child->isVisible()) {
                    label = child;
                }
            }
            ASSERT_NE(label, nullptr) << qPrintable(where);
            EXPECT_FALSE(label->property("truncated").toBool()) << qPrintable(where);
            const QQuickItem* heading = Item("presenterAllBallsDrawn");
            ASSERT_TRUE(heading->isVisible()) << qPrintable(where);
            EXPECT_FALSE(heading->property("truncated").toBool()) << qPrintable(where);
            const QRectF area = InWindow(button);
            EXPECT_TRUE(QRectF(0, 0, width, height).contains(area)) << qPrintable(where);
            EXPECT_GE(area.height(), 0.07 * height) << qPrintable(where);
            EXPECT_GE(InWindow(label).height(), 0.04 * height) << qPrintable(where);
            for (const char* other : {"bingoBoard", "presenterResult", "presenterStrip",
                                      "presenterLeaveHint"}) {
                EXPECT_FALSE(InWindow(Item("presenterGameOver")).intersects(InWindow(Item(other))))
                    << qPrintable(where) << ": over " << other;
            }
        }
    }
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join(QLatin1Char('\n')));
}

}  // namespace
