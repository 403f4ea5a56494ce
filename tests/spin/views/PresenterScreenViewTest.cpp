#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>

#include "SpinViewFixture.h"
#include "core/DrumvoltaApp.h"
#include "spin/BingoBoardModel.h"
#include "spin/InterfaceSpin.h"
#include "spin/PresenterViewController.h"
#include "tools/Tools.h"

namespace {

// The presenter view in the app's window under a display, at the sizes of a projector and a
// laptop: what a room sees.
class PresenterScreenView : public SpinViewFixture {
protected:
    PresenterScreenView() {
        settleMilliseconds = 900;
        settleFrames = 2;
    }
    void Open(int balls) { Open(Numbers(balls)); }
    void Open(const QStringList& texts) {
        StoreCage(texts);
        SelectCage();
        view.Services().App().SetCageSpinSpeed(Tools::SpinSpeed::Fast);
        StandInForCageList();
        StartSpin();
    }
    void Resize(int width, int height) {
        view.Window()->resize(width, height);
        FramesUntil([&] {
            return view.Window()->width() == width && view.Window()->height() == height;
        }, 200);
        Settle();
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
};

// At 1920 x 1080 and 1280 x 720 the drawn number stands at least a fifth of the screen high,
// and the result, the board and the strip keep their share of the screen.
TEST_F(PresenterScreenView, TextSizesFollowTheScreen) {
    Open(75);
    Spin()->Presenter()->Enter();
    ASSERT_TRUE(Draws(30));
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
    ASSERT_TRUE(Draws(3));
    Settle();
    view.SaveShot(QStringLiteral("spin-presenter-words"));
    EXPECT_FALSE(Item("bingoBoard")->isVisible());
    const QQuickItem* ball = Item("presenterResult");
    ASSERT_TRUE(ball->isVisible());
    EXPECT_GE(InWindow(ball).height(), 720 * 0.6);
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join(QLatin1Char('\n')));
}

}  // namespace
