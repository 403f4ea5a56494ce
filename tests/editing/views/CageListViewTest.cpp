/*
 * Runs the cage list scenes in a window and uses them as a person would, with clicks and mouse
 * drags on items found by name. Cages a test needs are stored before the scene starts, so that the
 * list shows them from the beginning. The results are read from the scene's controller, the items'
 * properties and the preference store. Each test also saves pictures of the screen and ends by
 * expecting that the view gave no warnings.
 */
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "ViewHarness.h"
#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "cages/UserCageManager.h"
#include "editing/CageSlotController.h"
#include "editing/InterfaceCages.h"
#include "platform/PreferenceStore.h"
#include "platform/SceneManager.h"
#include "tools/Tools.h"

namespace {

// The balls are named from "1" upwards and take the default option colour of their index, so cages
// differ only in name and number of balls.
std::shared_ptr<UserCage> Cage(const QString& name, int balls) {
    UserCage::BallList list;
    for (int i = 0; i < balls; ++i) {
        list.append(std::make_shared<UserCageBall>(
            QString::number(i + 1), Tools::GetDefaultOptionColour(i), QString(), nullptr,
            ResultTextAlignment::Id::Middle, 1, QStringLiteral("000000")));
    }
    return std::make_shared<UserCage>(name, list, QString(), QStringLiteral("FFEB3B"));
}

// Each cage gets one ball more than the one before: three names give 3, 4 and 5 balls. A failing
// ASSERT_TRUE leaves only this helper, not the test that called it.
void StoreCages(ViewHarness& view, const QStringList& names) {
    int balls = 3;
    for (const QString& name : names) {
        ASSERT_TRUE(view.Services().CageStore().AddNewCage(Cage(name, balls++)));
    }
}

// Gives null when the object found is not a visual item, so callers check the result before using
// it.
QQuickItem* Item(const ViewHarness& view, const char* name) {
    return qobject_cast<QQuickItem*>(view.Find(QString::fromUtf8(name)));
}

// Frames, and real time for the overlays' animations to end.
void Settle(ViewHarness& view) {
    view.Frames(3);
    QTest::qWait(450);
    view.Frames(3);
}

// Lists the slots in the order they stand on screen, with "+" for the one that offers to add a
// cage. The result is empty when the current scene is not the cage list.
QStringList Shown(ViewHarness& view) {
    auto* list = qobject_cast<InterfaceCages*>(view.Services().Scenes().CurrentController());
    QStringList names;
    if (list) {
        for (const CageSlotController* slot : list->SiblingOrder()) {
            names.append(slot->AddVisible() ? QStringLiteral("+") : slot->TextName());
        }
    }
    return names;
}

TEST(CageListView, TheListItsOverlaysAndTheDeleteQuestionShowWithoutWarnings) {
    ViewHarness view;
    StoreCages(view, {"Birthday raffle", "Team picker", "Bingo night"});
    ASSERT_TRUE(view.Start("CageList"));
    Settle(view);
    view.SaveShot(QStringLiteral("cagelist"));
    ASSERT_NE(Item(view, "cageList"), nullptr);
    auto* list = qobject_cast<InterfaceCages*>(view.Services().Scenes().CurrentController());
    ASSERT_NE(list, nullptr);

    ASSERT_TRUE(view.Click(QStringLiteral("cageCard")));  // the first row
    Settle(view);
    EXPECT_TRUE(list->IsOptionsOverlayVisible());
    view.SaveShot(QStringLiteral("cagelist-options"));
    ASSERT_TRUE(view.Click(QStringLiteral("optionDelete")));
    Settle(view);
    view.SaveShot(QStringLiteral("cagelist-delete"));
    ASSERT_TRUE(view.Click(QStringLiteral("dialogNo")));
    Settle(view);
    // Answering no closes only the question, so the options are closed here before the overlay for
    // adding is opened.
    list->OnOverlayCageOptionsClickBack();
    list->OnAddCage(3);
    Settle(view);
    view.SaveShot(QStringLiteral("cagelist-add"));
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

// The options sheet's delete button sits in its corner, clear of the "Spin" entry, also when
// the cage has no name to fill the title line.
TEST(CageListView, TheDeleteButtonKeepsOffTheSpinEntryWithAndWithoutAName) {
    for (const QString& name : {QStringLiteral("Birthday raffle"), QString()}) {
        SCOPED_TRACE(name.isEmpty() ? "without a name" : "with a name");
        ViewHarness view;
        StoreCages(view, {name});
        ASSERT_TRUE(view.Start("CageList"));
        Settle(view);
        ASSERT_TRUE(view.Click(QStringLiteral("cageCard")));
        Settle(view);
        QQuickItem* remove = Item(view, "optionDelete");
        QQuickItem* spin = Item(view, "optionSpin");
        ASSERT_TRUE(remove && spin);
        // Both rectangles are mapped to scene coordinates, since the items' own coordinates cannot
        // be compared with each other. There y grows downwards, so a bottom no greater than the
        // other's top means that the button lies wholly above the entry.
        const QRectF removeRect = remove->mapRectToScene(remove->boundingRect());
        const QRectF spinRect = spin->mapRectToScene(spin->boundingRect());
        EXPECT_LE(removeRect.bottom(), spinRect.top());
        view.SaveShot(name.isEmpty() ? QStringLiteral("cagelist-options-unnamed")
                                     : QStringLiteral("cagelist-options-named"));
        EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
    }
}

TEST(StockCageListView, ShowsTheCatalogueWithoutWarnings) {
    ViewHarness view;
    ASSERT_TRUE(view.Start("StockCageList"));
    Settle(view);
    view.SaveShot(QStringLiteral("stockcagelist"));
    QQuickItem* list = Item(view, "stockCageList");
    ASSERT_NE(list, nullptr);
    // Has to change together with the number of cages in the catalogue.
    EXPECT_EQ(list->property("count").toInt(), 5);
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

// The two ways to start a drag: pressing near the right edge of a row picks it up at once, while
// pressing in its middle does so only after the button has been held.
enum class PickUp { Grip, LongPress };

class CageListDragView : public ::testing::TestWithParam<PickUp> {};

// The first cage is carried two rows down with the mouse and dropped there.
TEST_P(CageListDragView, ADragWithTheMouseChangesTheStoredOrder) {
    ViewHarness view;
    StoreCages(view, {"A", "B", "C"});
    ASSERT_TRUE(view.Start("CageList"));
    view.Frames(10);
    ASSERT_EQ(view.Services().Store()->GetString("order", ""), "0,1,2");
    QQuickItem* listItem = Item(view, "cageList");
    ASSERT_NE(listItem, nullptr);
    const qreal step = listItem->property("step").toReal();
    const qreal top = listItem->property("topMargin").toReal();
    const qreal rowHeight = listItem->property("rowHeight").toReal();
    // The number of mouse moves below is worked out from the step; with 0 the loop would not run
    // and nothing would be dragged.
    ASSERT_GT(step, 0);
    const qreal x = GetParam() == PickUp::Grip ? listItem->width() - 20 : listItem->width() / 2;
    // The middle of the first row's height. The list's top margin comes before that row, so it is
    // added.
    QPoint at = listItem->mapToScene(QPointF(x, top + rowHeight / 2)).toPoint();

    QQuickWindow* window = view.Window();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
    if (GetParam() == PickUp::LongPress) {
        QTest::qWait(700);
    }
    view.Frames(2);
    EXPECT_TRUE(listItem->property("dragging").toBool());
    // Moves in steps of 8 pixels with a frame after each, so the drag is followed like a real one.
    // A step of 100 gives 200 / 8 = 25 moves; a step of 90 gives 22, which is 176 of 180 pixels
    // and still near enough to the third row.
    for (int i = 0; i < 2 * int(step) / 8; ++i) {
        at += QPoint(0, 8);
        QTest::mouseMove(window, at);
        view.Frames(1);
    }
    // Rows count from 0, so 2 is the third. It is read while the button is still down, as is the
    // picture below, which therefore shows the row being carried.
    EXPECT_EQ(listItem->property("dragTo").toInt(), 2);
    Settle(view);
    view.SaveShot(QStringLiteral("cagelist-drag"));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
    view.Frames(5);

    // The stored text gives each cage's place, not the cages in their new sequence: A, stored
    // first, is now at 2, B at 0 and C at 1. Listing the cages by their old numbers in screen
    // order would read "1,2,0".
    EXPECT_EQ(view.Services().Store()->GetString("order", ""), "2,0,1");
    EXPECT_EQ(Shown(view), (QStringList{"B", "C", "A", "+"}));
    EXPECT_FALSE(listItem->property("dragging").toBool());
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

INSTANTIATE_TEST_SUITE_P(PickUps, CageListDragView,
                         ::testing::Values(PickUp::Grip, PickUp::LongPress), [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so each
                             // value is given a plain word.
                             return std::string(info.param == PickUp::Grip ? "Grip" : "LongPress");
                         });

}  // namespace
