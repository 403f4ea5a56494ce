#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <functional>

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
#include "tools/Tools.h"

namespace {

// The presenter view in the app's window under a display, at the sizes of a projector and a
// laptop: what a room sees.
class PresenterScreenView : public ::testing::Test {
protected:
    void Open(int balls) {
        QStringList texts;
        for (int i = 0; i < balls; ++i) {
            texts.append(QString::number(i + 1));
        }
        Open(texts);
    }
    void Open(const QStringList& texts) {
        UserCage::BallList list;
        for (int i = 0; i < texts.size(); ++i) {
            list.append(std::make_shared<UserCageBall>(
                texts[i], Tools::GetDefaultOptionColour(i), QString(), nullptr,
                ResultTextAlignment::Id::Middle, 1, QStringLiteral("212121")));
        }
        UserCageManager& store = view.Services().CageStore();
        ASSERT_TRUE(store.AddNewCage(std::make_shared<UserCage>(
            QStringLiteral("Bingo night"), list, QString(), QStringLiteral("FFC107"))));
        view.Services().App().SetLastSelectedCageIndex(store.GetNumCages() - 1);
        view.Services().App().SetSceneToReturn(QStringLiteral("CageList"));
        view.Services().App().SetCageSpinSpeed(Tools::SpinSpeed::Fast);
        view.Services().Scenes().Register(QStringLiteral("CageList"), [] { return new Behaviour(); });
        ASSERT_TRUE(view.Start(QStringLiteral("Spin")));
        ASSERT_NE(Spin(), nullptr);
    }
    InterfaceSpin* Spin() {
        return qobject_cast<InterfaceSpin*>(view.Services().Scenes().CurrentController());
    }
    bool FramesUntil(const std::function<bool()>& condition, int maxFrames = 3600) {
        for (int i = 0; i < maxFrames && !condition(); ++i) {
            view.Frames(1);
        }
        return condition();
    }
    bool Draw() {
        if (!FramesUntil([this] { return Spin()->GetCageState() == InterfaceSpin::SPINNING; })) {
            return false;
        }
        Spin()->OnButtonStartStop();
        return FramesUntil([this] {
            return Spin()->GetCageState() == InterfaceSpin::STOPPED && !Spin()->IsResultPending();
        });
    }
    void Settle(int milliseconds = 900) {
        QTest::qWait(milliseconds);
        view.Frames(2);
    }
    void Resize(int width, int height) {
        view.Window()->resize(width, height);
        FramesUntil([&] {
            return view.Window()->width() == width && view.Window()->height() == height;
        }, 200);
        Settle();
    }
    QQuickItem* Item(const char* name) const {
        return qobject_cast<QQuickItem*>(view.Find(QString::fromUtf8(name)));
    }
    static QRect InWindow(const QQuickItem* item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
    }

    // The height in window pixels of what the result's text draws: the rows of its label that
    // hold the text colour.
    int ResultInkHeight(const QImage& shot) {
        const QQuickItem* ball = Item("presenterResult");
        const auto* text = ball ? ball->findChild<QQuickItem*>(QStringLiteral("textResult")) : nullptr;
        if (!text) {
            ADD_FAILURE() << "no result text";
            return 0;
        }
        const QColor ink = Spin()->ResultTextQColor();
        const QRect area = InWindow(text).intersected(shot.rect());
        int top = -1;
        int bottom = -1;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            int inked = 0;
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                inked += std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green()) +
                             std::abs(c.blue() - ink.blue()) < 40;
            }
            if (inked >= 3) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
        return top < 0 ? 0 : bottom - top + 1;
    }

    ViewHarness view;
};

// At 1920 x 1080 and 1280 x 720 the drawn number stands at least a fifth of the screen high,
// and the result, the board and the strip keep their share of the screen.
TEST_F(PresenterScreenView, TextSizesFollowTheScreen) {
    Open(75);
    Spin()->Presenter()->Enter();
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(Draw()) << "draw " << i;
        if (i < 29) {
            view.Frames(1);
            Spin()->OnButtonStartStop();
        }
    }
    const struct {
        int width;
        int height;
    } sizes[] = {{1920, 1080}, {1280, 720}};
    double inkShare[2] = {};
    double cellShare[2] = {};
    double stripShare[2] = {};
    for (int s = 0; s < 2; ++s) {
        const auto [width, height] = sizes[s];
        Resize(width, height);
        const QString size = QStringLiteral("%1x%2").arg(width).arg(height);
        const QImage shot = view.Grab();
        ASSERT_EQ(shot.size(), QSize(width, height)) << qPrintable(size);
        view.SaveShot(QStringLiteral("spin-presenter-") + size);

        const int ink = ResultInkHeight(shot);
        EXPECT_GE(ink, height / 5) << qPrintable(size) << ": the result is " << ink << " px high";
        inkShare[s] = double(ink) / height;
        const QQuickItem* cell = Item("boardCell1");
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(Item("bingoBoard")->isVisible());
        cellShare[s] = double(InWindow(cell).height()) / height;
        stripShare[s] = double(InWindow(Item("presenterStrip")).height()) / height;
        // The board's cells and the strip's balls are large enough to read across a room.
        EXPECT_GE(cellShare[s], 0.065) << qPrintable(size);
        EXPECT_GE(stripShare[s], 0.1) << qPrintable(size);
    }
    EXPECT_NEAR(inkShare[0], inkShare[1], 0.02);
    EXPECT_NEAR(cellShare[0], cellShare[1], 0.005);
    EXPECT_NEAR(stripShare[0], stripShare[1], 0.005);
    EXPECT_EQ(Spin()->Presenter()->Board()->LitCount(), 30);
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join(QLatin1Char('\n')));
}

// A cage of words has no board: the drawn ball takes its room.
TEST_F(PresenterScreenView, ACageOfWordsShowsTheBallWithoutABoard) {
    Open(QStringList{"Anna", "Ben", "Carla", "David", "Elif", "Francesco", "Greta", "Hiroshi"});
    Spin()->Presenter()->Enter();
    Resize(1280, 720);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Draw()) << "draw " << i;
        if (i < 2) {
            view.Frames(1);
            Spin()->OnButtonStartStop();
        }
    }
    Settle();
    view.SaveShot(QStringLiteral("spin-presenter-words"));
    EXPECT_FALSE(Item("bingoBoard")->isVisible());
    const QQuickItem* ball = Item("presenterResult");
    ASSERT_TRUE(ball->isVisible());
    EXPECT_GE(InWindow(ball).height(), 720 * 0.6);
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join(QLatin1Char('\n')));
}

}  // namespace
