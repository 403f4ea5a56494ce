#include <gtest/gtest.h>

#include <ostream>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>

#include "SpinViewFixture.h"
#include "spin/DrumRig.h"
#include "spin/DrumViewModel.h"
#include "spin/InterfaceSpin.h"
#include "tools/PelmoraColorTools.h"

namespace {

// The spin screen in the app's window under a display: it loads without a QML warning, and
// shows the spinning drum, a drawn ball, the menu and the history for people to look at.
class SpinViewTest : public SpinViewFixture {
protected:
    SpinViewTest() { settleMilliseconds = 1200; }
    void SetUp() override {
        CageLook look;
        look.name = QStringLiteral("Friday plans");
        look.textLines = 2;
        StoreCage({"Pizza night", "Movie", "Board games", "Karaoke", "Picnic", "Bowling"}, look);
        SelectCage();
        StartSpin();
        spin = Spin();
    }

    InterfaceSpin* spin = nullptr;
};

TEST_F(SpinViewTest, ShowsTheSpinningDrumTheResultTheMenuAndTheHistory) {
    ASSERT_TRUE(Spinning());
    view.Frames(40);
    Settle(400);
    ASSERT_NE(Item("drumScene"), nullptr);
    ASSERT_NE(Item("textTouchToStop"), nullptr);
    EXPECT_TRUE(Item("textTouchToStop")->isVisible());
    EXPECT_EQ(Item("textShakeHint")->isVisible(), spin->DesktopShake());
    EXPECT_FALSE(Item("buttonShare")->isVisible());
    view.SaveShot(QStringLiteral("spin-spinning"));

    spin->OnButtonStartStop();
    ASSERT_TRUE(ResultShown());
    Settle();  // the opening animation
    QQuickItem* panel = Item("resultPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_NEAR(panel->opacity(), 1.0, 1e-6);
    EXPECT_EQ(Item("textResult")->property("text").toString(), spin->LastResultText());
    EXPECT_TRUE(Item("buttonShare")->isVisible());
    view.SaveShot(QStringLiteral("spin-result"));

    // A second draw, then the menu and the history of both.
    view.Frames(1);
    spin->OnButtonStartStop();
    view.Frames(30);
    EXPECT_FALSE(Item("buttonShare")->isVisible());
    spin->OnButtonStartStop();
    ASSERT_TRUE(ResultShown());
    Settle();
    spin->OnButtonMenu();
    Settle(500);
    EXPECT_TRUE(Item("spinMenu")->isVisible());
    view.SaveShot(QStringLiteral("spin-menu"));
    ASSERT_TRUE(view.Click(QStringLiteral("menuResults")));
    Settle(500);
    EXPECT_TRUE(spin->IsShowingHistoryPanel());
    EXPECT_EQ(Item("historyList")->property("count").toInt(), 2);
    view.SaveShot(QStringLiteral("spin-history"));
    ASSERT_TRUE(view.Click(QStringLiteral("historyOk")));
    Settle(500);
    EXPECT_FALSE(spin->IsShowingHistoryPanel());

    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join(QLatin1Char('\n')));
}

// Pixels of a hue (degrees) in the window above `bottom`, as the drum shows it lit and shaded.
int PixelsOfHue(const QImage& shot, int bottom, int hue) {
    int count = 0;
    for (int y = 0; y < std::min(bottom, shot.height()); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            const int distance = std::abs(c.hsvHue() - hue);
            count += c.hsvSaturationF() > 0.25 && c.valueF() > 0.15 &&
                             std::min(distance, 360 - distance) < 20
                         ? 1
                         : 0;
        }
    }
    return count;
}

// The menu's cage colour chooser previews on the drum, so it is a lower sheet with the drum in
// sight above it: picking purple shows a purple drum there.
TEST_F(SpinViewTest, TheCageColourChooserLeavesTheDrumInSight) {
    ASSERT_TRUE(Spinning());
    spin->OnButtonMenu();
    Settle(500);
    ASSERT_TRUE(view.Click(QStringLiteral("menuCageColor")));
    Settle(600);
    ASSERT_TRUE(spin->IsShowingChooseCageColor());
    QQuickItem* card = Item("overlayCard");
    ASSERT_NE(card, nullptr);
    const int sheetTop = int(card->mapToScene(QPointF(0, 0)).y());
    EXPECT_GE(sheetTop, view.Window()->height() / 2 - 1);
    EXPECT_EQ(Item("overlayBackdrop")->property("color").value<QColor>().alpha(), 0);
    const int purple = QColor(0x89, 0x4b, 0x9d).hsvHue();
    EXPECT_LT(PixelsOfHue(view.Grab(), sheetTop, purple), 50);

    ASSERT_TRUE(view.Click(QStringLiteral("paletteEntry5")));  // 894B9D
    Settle(300);
    EXPECT_EQ(spin->DrumView()->property("cageColor").value<QColor>(), QColor(0x89, 0x4b, 0x9d));
    EXPECT_GT(PixelsOfHue(view.Grab(), sheetTop, purple), 2000);
    view.SaveShot(QStringLiteral("spin-cage-colour"));
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join(QLatin1Char('\n')));
}

// The drawn ball's text in colours users pick to stand on their ball colour: the text is drawn
// on a colour it reads on, and in its own colour.
struct ResultColours {
    const char* name;
    const char* ball;
    const char* text;
};

void PrintTo(const ResultColours& c, std::ostream* out) { *out << c.name; }


class ResultBallView : public SpinViewFixture,
                       public ::testing::WithParamInterface<ResultColours> {
protected:
    ResultBallView() { settleFrames = 2; }
};

TEST_P(ResultBallView, TheResultTextReadsOnWhatItIsDrawnOn) {
    const Color ball = PelmoraColorTools::StringToColor(QString::fromLatin1(GetParam().ball));
    const Color ink = PelmoraColorTools::StringToColor(QString::fromLatin1(GetParam().text));
    UserCage::BallList balls;
    balls.append(std::make_shared<UserCageBall>(QStringLiteral("Ana"), ball, QString(), nullptr,
                                                ResultTextAlignment::Id::Middle, 1,
                                                QString::fromLatin1(GetParam().text)));
    ASSERT_TRUE(view.Services().CageStore().AddNewCage(std::make_shared<UserCage>(
        QStringLiteral("Colours"), balls, QString(), QStringLiteral("FFC107"))));
    SelectCage(0);
    StartSpin();
    ASSERT_TRUE(Spinning());
    Spin()->OnButtonStartStop();
    ASSERT_TRUE(ResultShown());
    Settle(1200);  // the ball opens
    view.SaveShot(QStringLiteral("spin-result-") + QString::fromLatin1(GetParam().name));

    auto* label = qobject_cast<QQuickItem*>(view.Find(QStringLiteral("resultLabel")));
    auto* text = qobject_cast<QQuickItem*>(view.Find(QStringLiteral("textResult")));
    ASSERT_TRUE(label && text);
    const QImage shot = view.Grab();
    // Beside the text, inside the label's rim.
    const QPoint beside =
        label->mapToScene(QPointF(label->width() * 0.9, label->height() * 0.5)).toPoint();
    const QColor behind = shot.pixelColor(beside);
    const Color behindColour{float(behind.redF()), float(behind.greenF()), float(behind.blueF()), 1};
    EXPECT_GE(PelmoraColorTools::ContrastRatio(ink, behindColour), 3.0f)
        << "text " << GetParam().text << " on " << qPrintable(behind.name());
    // The text itself shows in its colour.
    const QRect box = text->mapRectToScene(text->boundingRect()).toRect() & shot.rect();
    int inked = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            const float d = std::abs(float(c.redF()) - ink.r) + std::abs(float(c.greenF()) - ink.g) +
                            std::abs(float(c.blueF()) - ink.b);
            inked += d < 0.15f ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 300);
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(
    Colours, ResultBallView,
    ::testing::Values(ResultColours{"white-on-red", "F44336", "FFFFFF"},
                      ResultColours{"black-on-dark-blue", "0D47A1", "000000"},
                      ResultColours{"white-on-white", "FFFFFF", "FFFFFF"}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

}  // namespace
