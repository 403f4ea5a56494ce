#include <gtest/gtest.h>

#include <QSignalSpy>

#include "SpinScreenFixture.h"
#include "cages/UserCageBall.h"
#include "platform/AppWindow.h"
#include "platform/Input.h"
#include "spin/BingoBoardModel.h"
#include "spin/OverlaySpinMenuController.h"
#include "spin/PresenterViewController.h"

namespace {

// Which cages get a board: only those whose every ball text is written as a whole number.
// A sign, a space or a decimal point makes a text that a board would misquote.
TEST(BingoBoardModelTest, OnlyCagesOfWholeNumbersHaveABoard) {
    QStringList oneTo75;
    for (int i = 1; i <= 75; ++i) {
        oneTo75.append(QString::number(i));
    }
    const struct {
        const char* name;
        QStringList texts;
        QList<int> board;  // empty: no board
    } cases[] = {
        {"numbers 1 to 75", oneTo75, {}},
        {"leading zeros, repeats, zero", {"07", "12", "7", "0"}, {0, 7, 12}},
        {"nine digits", {"999999999", "1"}, {1, 999999999}},
        {"a letter", {"1", "7a"}, {}},
        {"an empty text", {"1", ""}, {}},
        {"a space before", {"1", " 3"}, {}},
        {"a decimal", {"1", "1.5"}, {}},
        {"a minus sign", {"1", "-2"}, {}},
        {"a plus sign", {"1", "+2"}, {}},
        {"ten digits", {"1", "1234567890"}, {}},
        {"other digits", {"1", QStringLiteral("\u0663")}, {}},
        {"no balls", {}, {}},
    };
    for (const auto& c : cases) {
        BingoBoardModel board;
        QList<int> expected = c.board;
        if (c.texts == oneTo75) {
            for (int i = 1; i <= 75; ++i) {
                expected.append(i);
            }
        }
        EXPECT_EQ(board.SetTexts(c.texts), !expected.isEmpty()) << c.name;
        EXPECT_EQ(board.Numbers(), expected) << c.name;
        EXPECT_EQ(board.rowCount(), expected.size()) << c.name;
    }
    BingoBoardModel board;
    board.SetTexts(oneTo75);
    EXPECT_EQ(board.Columns(), 10);
    EXPECT_EQ(board.Rows(), 8);
}

// Draws light their cells in drawing order and in the ball's colour; a number drawn again
// (a ball with copies) keeps its first place and colour but is the last one; a text not on
// the board lights nothing.
TEST(BingoBoardModelTest, DrawsLightTheirNumbersInOrder) {
    BingoBoardModel board;
    ASSERT_TRUE(board.SetTexts({"1", "2", "3", "10", "11"}));
    QSignalSpy changed(&board, &QAbstractItemModel::dataChanged);
    const Color red = {1, 0, 0, 1};
    const Color blue = {0, 0, 1, 1};
    board.SetDraws({{"11", red}, {"2", blue}, {"9", red}, {"11", blue}});
    EXPECT_EQ(board.LitInOrder(), (QList<int>{11, 2}));
    EXPECT_EQ(board.LastNumber(), 11);
    EXPECT_EQ(board.LitCount(), 2);
    const QModelIndex eleven = board.index(4);
    EXPECT_TRUE(board.data(eleven, BingoBoardModel::LitRole).toBool());
    EXPECT_TRUE(board.data(eleven, BingoBoardModel::LastRole).toBool());
    EXPECT_EQ(board.data(eleven, BingoBoardModel::BallColorRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(board.data(eleven, BingoBoardModel::DrawOrderRole).toInt(), 1);
    EXPECT_FALSE(board.data(board.index(0), BingoBoardModel::LitRole).toBool());
    EXPECT_EQ(changed.count(), 2);  // the two lit cells, nothing else

    // A later draw moves the mark and touches only the two cells concerned.
    changed.clear();
    board.SetDraws({{"11", red}, {"2", blue}, {"9", red}, {"11", blue}, {"1", red}});
    EXPECT_EQ(board.LastNumber(), 1);
    EXPECT_FALSE(board.data(eleven, BingoBoardModel::LastRole).toBool());
    EXPECT_EQ(changed.count(), 2);

    // A new board forgets the draws.
    board.SetTexts({"5"});
    EXPECT_EQ(board.LitCount(), 0);
    EXPECT_FALSE(board.LastNumber().has_value());
}

using PresenterViewTest = SpinScreenFixture;

QList<int> AsNumbers(const QStringList& texts) {
    QList<int> numbers;
    for (const QString& text : texts) {
        numbers.append(text.toInt());
    }
    return numbers;
}

// A whole visit of a 75-ball cage at fast speed: after every draw the board has exactly the
// numbers drawn so far lit, in drawing order, with the last one marked.
TEST_F(PresenterViewTest, TheBoardFollowsAWholeVisitOfSeventyFiveBalls) {
    App().SetCageSpinSpeed(Tools::SpinSpeed::Fast);
    StoreCage(PlainCage(QStringLiteral("Bingo"), 75, QString()));
    InterfaceSpin* spin = ShowSpin();
    PresenterViewController* presenter = spin->Presenter();
    presenter->Enter();
    ASSERT_TRUE(presenter->BoardVisible());
    BingoBoardModel* board = presenter->Board();
    EXPECT_EQ(board->Count(), 75);
    EXPECT_FALSE(presenter->HasResult());

    QStringList drawn;
    for (int i = 0; i < 75; ++i) {
        const QString text = Draw(spin);
        ASSERT_FALSE(text.isEmpty()) << "draw " << i;
        drawn.append(text);
        ASSERT_EQ(board->LitInOrder(), AsNumbers(drawn)) << "draw " << i;
        ASSERT_EQ(board->LastNumber(), text.toInt());
        EXPECT_TRUE(presenter->HasResult());
        Frames(1);
        spin->OnButtonStartStop();
    }
    EXPECT_TRUE(spin->AllBallsDrawn());
    EXPECT_EQ(board->LitCount(), 75);
    EXPECT_EQ(HistoryTexts(spin), drawn);
    EXPECT_TRUE(presenter->IsActive());
}

// A cage of words has no board; the rest of the view is the same.
TEST_F(PresenterViewTest, ACageOfWordsHasNoBoard) {
    StoreCage(QStringLiteral("Prize"), 4);
    InterfaceSpin* spin = ShowSpin();
    EXPECT_FALSE(spin->Presenter()->BoardVisible());
    EXPECT_EQ(spin->Presenter()->Board()->Count(), 0);
}

// F11 and the menu enter the view and leave it; Back in the view leaves the view, not the
// screen, and leaving the screen in the view ends the window's full screen.
TEST_F(PresenterViewTest, KeysMenuAndBackEnterAndLeaveTheView) {
    StoreCage(QStringLiteral("Room"), 3);
    InterfaceSpin* spin = ShowSpin();
    PresenterViewController* presenter = spin->Presenter();
    AppWindow& window = services->Window();
    const auto back = [this] {
        services->InputState().PostBackKeyReleased();
        Frames(1);
    };

    spin->OnKeyPresenter();
    EXPECT_TRUE(presenter->IsActive());
    EXPECT_TRUE(window.IsFullScreen());
    spin->OnKeyPresenter();
    EXPECT_FALSE(presenter->IsActive());
    EXPECT_FALSE(window.IsFullScreen());

    spin->OnButtonMenu();
    spin->SpinMenu()->OnPresenterView();
    EXPECT_FALSE(spin->IsShowingMenu());
    EXPECT_TRUE(presenter->IsActive());

    // Back closes what is open over the view first, then the view, then the screen.
    spin->OnKeyHelp();
    back();
    EXPECT_FALSE(spin->KeysHelpVisible());
    EXPECT_TRUE(presenter->IsActive());
    back();
    EXPECT_FALSE(presenter->IsActive());
    EXPECT_EQ(Active(), QStringLiteral("Spin"));
    back();
    EXPECT_EQ(Active(), QStringLiteral("CageList"));

    spin = ShowSpin();
    spin->OnKeyPresenter();
    ASSERT_TRUE(window.IsFullScreen());
    services->Scenes().LoadSceneNow(QStringLiteral("CageList"));
    EXPECT_FALSE(window.IsFullScreen());
}

}  // namespace
