/*
 * Runs the cage editor in a window on cages of generated balls, and checks picture framing, the
 * scroll position, dragging of rows and the number of rows built. Open stores a cage, selects it
 * and starts the scene; tests then read QML items by name for what is on screen and the controller
 * for the order and state behind it. Short animations are given time by Settle, while work of
 * unknown length, such as loading a picture or changing the scene, is awaited with RunUntil. Items
 * belong to the scene that made them and are looked up again after a trip to another screen.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>
#include <functional>

#include "ViewHarness.h"
#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"
#include "editing/BallListItem.h"
#include "editing/InterfaceEditCage.h"
#include "editing/PictureOverlayController.h"
#include "editing/PictureSelectorController.h"
#include "platform/PreferenceStore.h"
#include "platform/SceneManager.h"
#include "spin/InterfaceSpin.h"
#include "tools/Tools.h"

namespace {

// People relies on there being 14 names here, both for the modulo and for the number it appends.
const char* const kNames[] = {"Alice", "Bruno", "Chen", "Dalia", "Emeka", "Farah", "Gustav",
                              "Hana",  "Ivo",   "Jade", "Kofi",  "Lena",  "Mateo", "Nour"};

// A cage of `balls` balls named after people, each ball with `copies` copies.
std::shared_ptr<UserCage> People(int balls, int copies = 1) {
    UserCage::BallList list;
    for (int i = 0; i < balls; ++i) {
        // Names repeat after 14 balls, so a number keeps them distinct: ball 13 is Nour, ball 14
        // is "Alice 2" and ball 28 is "Alice 3". A search for "Alice" in the shown order therefore
        // finds just the first ball.
        const QString name = QString::fromLatin1(kNames[i % 14]) +
                             (i < 14 ? QString() : QStringLiteral(" %1").arg(i / 14 + 1));
        // Balls 0, 3, 6 and so on get one extra copy. With 500 balls and one copy each that is 167
        // extra, 667 copies in all.
        list.append(std::make_shared<UserCageBall>(name, Tools::GetDefaultOptionColour(i), QString(),
                                                   nullptr, ResultTextAlignment::Id::Middle,
                                                   copies + (i % 3 == 0 ? 1 : 0),
                                                   QStringLiteral("000000")));
    }
    return std::make_shared<UserCage>(QStringLiteral("Team picker"), list, QString(),
                                      QStringLiteral("FFEB3B"));
}

class EditCageView : public ::testing::Test {
protected:
    // The editor on a stored cage, in the app's window.
    bool Open(std::shared_ptr<UserCage> cage) {
        if (!view.Services().CageStore().AddNewCage(std::move(cage))) {
            return false;
        }
        // The new cage is taken to be the last in the store, so its index is the count less one.
        view.Services().App().SetLastSelectedCageIndex(view.Services().CageStore().GetNumCages() - 1);
        // A fixed remembered scroll is set before Start, so the opening position does not hang on
        // a value left from elsewhere.
        view.Services().App().SetScrollWhenEditingCage(1.0f);
        if (!view.Start(QStringLiteral("EditCage"))) {
            return false;
        }
        Settle();
        return Editor() != nullptr;
    }

    InterfaceEditCage* Editor() {
        return qobject_cast<InterfaceEditCage*>(view.Services().Scenes().CurrentController());
    }
    QQuickItem* Item(const char* name) {
        return qobject_cast<QQuickItem*>(view.Find(QString::fromUtf8(name)));
    }
    QPoint Centre(QQuickItem* item, QPointF offset = {}) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2) + offset).toPoint();
    }

    // Frames, and real time for animations and the picture worker.
    void Settle() {
        view.Frames(3);
        QTest::qWait(400);
        view.Frames(3);
    }
    bool RunUntil(const std::function<bool()>& condition) {
        QElapsedTimer clock;
        clock.start();
        // The condition is tested before any frame runs, so one that already holds returns at
        // once. After 20 seconds the result is false, which lets the calling assertion fail
        // instead of hanging the run. The short wait in each round gives other threads and timers
        // time to get on.
        while (!condition()) {
            if (clock.elapsed() > 20000) {
                return false;
            }
            view.Frames(1);
            QTest::qWait(5);
        }
        return true;
    }

    QString WritePhoto(const QString& name, int width, int height) {
        QImage photo(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Hue runs across and brightness down, so a shifted or zoomed picture is easy to
                // see in the screenshots. In a photo of 1200 by 800 the middle pixel has hue 0.5
                // and brightness 0.5 + 0.5 * 0.5 = 0.75.
                photo.setPixelColor(x, y, QColor::fromHsvF(float(x) / width, 0.6f,
                                                           0.5f + 0.5f * float(y) / height));
            }
        }
        // The file lies in the fixture's temporary directory and is deleted along with it when the
        // test ends.
        const QString path = pictures.filePath(name);
        EXPECT_TRUE(photo.save(path));
        return path;
    }

    QStringList Shown() {
        QStringList texts;
        // The order comes from the controller and not from the QML rows, because rows out of view
        // may have no item at all.
        for (const BallListItem* row : Editor()->SiblingOrder()) {
            texts.append(row->BallText());
        }
        return texts;
    }

    ViewHarness view;
    QTemporaryDir pictures;
};

TEST_F(EditCageView, TheEditorAndItsFramingOverlayWorkWithTheMouseAndWithoutWarnings) {
    ASSERT_TRUE(Open(People(12)));
    view.SaveShot(QStringLiteral("editcage"));
    QQuickItem* list = Item("ballList");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->property("count").toInt(), 12);
    ASSERT_NE(Item("textTitle"), nullptr);
    EXPECT_EQ(Item("textTitle")->property("text").toString(), "Team picker");

    // The gallery button, as a user picks a photo: the picker answers with the file.
    PictureSelectorController* selector = Editor()->GetPictureSelectorController();
    selector->LoadImage(WritePhoto(QStringLiteral("photo.png"), 1200, 800));
    // The picture is prepared in the background, so at first there may be no overlay. The pointer
    // is tested before the phase, as the condition is already run in the first round.
    ASSERT_TRUE(RunUntil([selector] {
        return selector->PictureOverlay() &&
               selector->PictureOverlay()->GetPhase() == PictureOverlayController::Phase::Framing;
    }));
    PictureOverlayController* overlay = selector->PictureOverlay();
    Settle();
    view.SaveShot(QStringLiteral("editcage-framing"));
    QQuickItem* area = Item("pictureTouchArea");
    ASSERT_NE(area, nullptr);
    // Later lines divide by this value, so zero has to stop the test here.
    ASSERT_GT(overlay->PixelsPerUnit(), 0.0);

    // Dragging with the mouse moves the picture by as many layout units as it moved.
    const QPoint start = Centre(area);
    QQuickWindow* window = view.Window();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
    view.Frames(1);
    // The pointer goes left in six steps of 10 pixels with a frame after each, as a hand would
    // move it, instead of in one jump. The release is at the last position and so adds no
    // movement.
    for (int step = 1; step <= 6; ++step) {
        QTest::mouseMove(window, start + QPoint(-10 * step, 0));
        view.Frames(1);
    }
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, start + QPoint(-60, 0));
    view.Frames(2);
    // Pixels become layout units by division: at 2 pixels per unit, 60 pixels to the left give
    // -30. One unit of slack covers rounding.
    EXPECT_NEAR(overlay->Position().x(), -60.0 / overlay->PixelsPerUnit(), 1.0);
    // The pointer stayed at the same height throughout, so the picture must not drift vertically.
    EXPECT_FLOAT_EQ(overlay->Position().y(), 0.0f);

    // A wheel step away from the user zooms in.
    const float before = overlay->Scale();
    // An angle of 120 is one notch of a usual wheel, in Qt's eighths of a degree. The event is
    // aimed at the middle of the touch area, where the drag began.
    QWheelEvent wheel(QPointF(start), QPointF(window->mapToGlobal(start)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(window, &wheel);
    view.Frames(3);
    // One notch multiplies the scale by 1.2, so the expected value is built from the scale before
    // it and not from a fixed number.
    EXPECT_FLOAT_EQ(overlay->Scale(), before * 1.2f);
    Settle();
    view.SaveShot(QStringLiteral("editcage-framing-moved"));

    ASSERT_TRUE(view.Click(QStringLiteral("pictureOk")));
    // Confirming starts work that goes on after the click; the visible picture and its stored
    // entry are checked only when the selector is no longer busy.
    ASSERT_TRUE(RunUntil([selector] { return !selector->IsBusy(); }));
    Settle();
    EXPECT_TRUE(selector->PictureVisible());
    EXPECT_FALSE(view.Services().Store()->GetString("cages/0/picture", "").isEmpty());
    EXPECT_EQ(Item("overlayBackground")->property("shown").toBool(), false);
    view.SaveShot(QStringLiteral("editcage-picture"));
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

TEST_F(EditCageView, FiveHundredBallsMakeOnlyTheRowsInView) {
    ASSERT_TRUE(Open(People(500)));
    QQuickItem* list = Item("ballList");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->property("count").toInt(), 500);
    // A list view keeps its row items under contentItem. Their number shows how many rows were
    // really built, while count gives the length of the model.
    auto* content = qvariant_cast<QQuickItem*>(list->property("contentItem"));
    ASSERT_NE(content, nullptr);
    // One item per ball would give at least 500 children; the limit leaves room for the visible
    // rows, a margin around them and other children of the content.
    EXPECT_LT(content->childItems().size(), 40);
    // Every third ball has two copies: more than 500 counting copies, so no add row.
    EXPECT_FALSE(Item("addRow")->isVisible());
    view.SaveShot(QStringLiteral("editcage-500"));
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

TEST_F(EditCageView, TheListIsWhereItWasAfterATripToTheSpinScreen) {
    ASSERT_TRUE(Open(People(40)));
    QQuickItem* list = Item("ballList");
    ASSERT_NE(list, nullptr);
    // The range is how far the list can scroll: with a content of 4000 and a view of 1000 it is
    // 3000, and half of it is 1500. It must be above zero, or every position would be the same and
    // the test would show nothing.
    const qreal range = list->property("contentHeight").toReal() - list->height();
    ASSERT_GT(range, 0);
    list->setProperty("contentY", range * 0.5);
    view.Frames(2);

    ASSERT_TRUE(view.Click(QStringLiteral("buttonOk")));
    ASSERT_TRUE(RunUntil([this] {
        auto* spin = qobject_cast<InterfaceSpin*>(view.Services().Scenes().CurrentController());
        return spin && spin->HasStarted();
    }));
    // The app remembers the scroll as a share of the range and not in pixels, hence 0.5 for a list
    // left half way.
    EXPECT_NEAR(view.Services().App().ScrollWhenEditingCage(), 0.5f, 0.01f);
    qobject_cast<InterfaceSpin*>(view.Services().Scenes().CurrentController())->ClickBack();
    ASSERT_TRUE(RunUntil([this] { return Editor() && Editor()->HasStarted(); }));
    Settle();
    // The old pointer belonged to the scene that was left, so the list is looked up anew. The
    // range worked out before still fits, because the cage has not changed.
    list = Item("ballList");
    ASSERT_NE(list, nullptr);
    EXPECT_NEAR(list->property("contentY").toReal(), range * 0.5, 2.0);
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

// The first ball is carried by its grip to the bottom strip, which scrolls the list while the
// row's own delegate (which holds the touch) leaves the view, and dropped further down.
TEST_F(EditCageView, ABallCarriedPastTheRowsInViewDropsWhereItIsLetGo) {
    ASSERT_TRUE(Open(People(60)));
    QQuickItem* list = Item("ballList");
    ASSERT_NE(list, nullptr);
    list->setProperty("contentY", 0);
    view.Frames(2);
    QQuickItem* first = nullptr;
    // The list can only hand out rows that exist at the moment, which is why it was scrolled to
    // the top first.
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, first), Q_ARG(int, 0));
    ASSERT_NE(first, nullptr);
    QQuickItem* grip = nullptr;
    // The grip is searched under the first row alone, since other rows have grips with the same
    // name.
    for (QQuickItem* item : first->findChildren<QQuickItem*>()) {
        if (item->objectName() == QLatin1String("dragHandler")) {
            grip = item;
        }
    }
    ASSERT_NE(grip, nullptr);
    QPoint at = Centre(grip);
    QQuickWindow* window = view.Window();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
    view.Frames(2);
    ASSERT_TRUE(list->property("dragging").toBool());

    const QPoint bottom = list->mapToScene(QPointF(list->width() - 20, list->height() - 20)).toPoint();
    while (at.y() < bottom.y()) {
        // Steps of up to 20 pixels end exactly on the target: from 100 to 130 the pointer passes
        // 120 and then 130. The loop also ends if the grip is already that low.
        at.setY(std::min(at.y() + 20, bottom.y()));
        QTest::mouseMove(window, QPoint(bottom.x(), at.y()));
        view.Frames(1);
    }
    // Held over the strip, it scrolls on until the first rows are far out of view.
    ASSERT_TRUE(RunUntil([list] {
        // By then the list has moved by more than its own height, so the row that took the press
        // is well outside the view while the drag must still be alive.
        return list->property("contentY").toReal() > list->height() + 400;
    }));
    EXPECT_TRUE(list->property("dragging").toBool());
    // Back up a little, off the strip, and let go.
    QTest::mouseMove(window, QPoint(bottom.x(), bottom.y() - 150));
    view.Frames(2);
    const int to = list->property("dragTo").toInt();
    EXPECT_GT(to, 10);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(bottom.x(), bottom.y() - 150));
    view.Frames(5);
    EXPECT_FALSE(list->property("dragging").toBool());
    // The drop target can lie behind the last row. With 60 balls the last index is 59, so a target
    // of 60 is expected to end at 59.
    EXPECT_EQ(Shown().indexOf("Alice"), std::min(to, 59));
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

// New rows for the list (after a delete or a drop) must not send it back to the top.
TEST_F(EditCageView, DeletingOrMovingABallKeepsTheListWhereItIs) {
    ASSERT_TRUE(Open(People(40)));
    QQuickItem* list = Item("ballList");
    ASSERT_NE(list, nullptr);
    list->setProperty("contentY", 900.0);
    view.Frames(2);
    // Delete and drop are called on the controller, not done with the mouse, so no pointer
    // movement can scroll the list and any change comes from the new rows.
    Editor()->BallListItems().at(30)->ClickDelete();
    view.Frames(2);
    EXPECT_DOUBLE_EQ(list->property("contentY").toReal(), 900.0);
    // A drop is the second half of a drag, so the grab of the same index comes first. Both indexes
    // are valid for the 39 balls left after the delete.
    Editor()->OnElementGrabbed(25);
    Editor()->OnElementDropped(25, 20);
    view.Frames(2);
    EXPECT_DOUBLE_EQ(list->property("contentY").toReal(), 900.0);
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

}  // namespace
