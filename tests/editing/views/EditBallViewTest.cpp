/*
 * Drives the ball editor in a window with mouse and key events, then checks what is drawn, what
 * the controller holds and what the store keeps. Each test calls Open first, which stores a cage
 * of two balls, selects the first and starts the scene; the item and controller helpers are of use
 * only after that. Input is followed by Settle or Frames before results are read, because the
 * scene needs frames to react. Positions of drawn text are measured from a screenshot, since the
 * item's own geometry does not tell where the letters lie inside it.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "ViewHarness.h"
#include "audio/DrumvoltaAudioManager.h"
#include "audio/DrumvoltaResultAudioElement.h"
#include "audio/OverlayChooseSoundController.h"
#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"
#include "editing/InterfaceEditBall.h"
#include "editing/OverlayChooseColour.h"
#include "platform/PreferenceStore.h"
#include "platform/SceneManager.h"
#include "tools/PelmoraColorTools.h"

namespace {

// The ball editor in the app's window, on ball 0 of a stored cage.
class EditBallView : public ::testing::Test {
protected:
    // False means the cage was refused, the scene did not start, or another controller is current,
    // so callers assert on it before touching items. Cage and selection are set before Start, so
    // they are in place when the scene opens. Index 0 relies on this cage being the only one in
    // the store.
    bool Open(const QString& text, const QString& ballColour, const QString& textColour,
              int copies = 3) {
        UserCage::BallList balls;
        balls.append(std::make_shared<UserCageBall>(
            text, PelmoraColorTools::StringToColor(ballColour), QString(),
            nullptr, ResultTextAlignment::Id::Middle, copies, textColour));
        // This ball differs from the tested one in text, colour and copies, so a screen opened on
        // the wrong ball fails the checks on text and count.
        balls.append(std::make_shared<UserCageBall>(
            QStringLiteral("Other"), Color::White(), QString(), nullptr,
            ResultTextAlignment::Id::Middle, 1, QStringLiteral("000000")));
        if (!view.Services().CageStore().AddNewCage(std::make_shared<UserCage>(
                QStringLiteral("Prizes"), balls, QString(), QStringLiteral("FFEB3B")))) {
            return false;
        }
        view.Services().App().SetLastSelectedCageIndex(0);
        view.Services().App().SetLastSelectedBallIndex(0);
        if (!view.Start(QStringLiteral("EditBall"))) {
            return false;
        }
        Settle();
        return Editor() != nullptr;
    }
    InterfaceEditBall* Editor() {
        // The cast gives null once another kind of screen is current, which is how Open detects a
        // scene that did not come up.
        return qobject_cast<InterfaceEditBall*>(view.Services().Scenes().CurrentController());
    }
    QQuickItem* Item(const char* name) {
        return qobject_cast<QQuickItem*>(view.Find(QString::fromUtf8(name)));
    }
    // Frames alone may pass faster than an animation runs, so 300 ms of real time goes between
    // them. The last frames bring what changed during the wait onto the screen before a test reads
    // it.
    void Settle() {
        view.Frames(3);
        QTest::qWait(300);
        view.Frames(3);
    }
    // The mean height, in the window, of the pixels inside `item` that are near `ink`.
    double InkCentreY(QQuickItem* item, const QColor& ink) {
        // The screenshot is in device pixels while items are measured in window units. With a
        // window 450 wide and a shot 900 wide the ratio is 2: an item whose top is at 100 is
        // scanned from row 200, and the sum divides rows by 2 again, so the result is in window
        // units.
        const QImage shot = view.Grab();
        const qreal ratio = shot.width() / qreal(view.Window()->width());
        // An item's size does not include its scale, so the scale is multiplied in; otherwise a
        // shrunken text would be searched over too large an area.
        const QRectF rect(item->mapToScene(QPointF()), item->size() * item->scale());
        double sum = 0;
        int count = 0;
        for (int y = int(rect.top() * ratio); y < int(rect.bottom() * ratio); ++y) {
            for (int x = int(rect.left() * ratio); x < int(rect.right() * ratio); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // The three channel differences are added, which lets softened letter edges count
                // too. For black ink a pixel of 20, 20, 19 gives 59 and counts, while 20, 20, 20
                // gives 60 and does not.
                if (std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green()) +
                        std::abs(c.blue() - ink.blue()) < 60) {
                    sum += y / ratio;
                    ++count;
                }
            }
        }
        // No matching pixel gives -1, a height that no pixel in the window can have, so callers
        // can test for a result above 0.
        return count > 0 ? sum / count : -1.0;
    }

    ViewHarness view;
};

TEST_F(EditBallView, TheScreenShowsTheBallAsADrawAndMovesItsTextDown) {
    ASSERT_TRUE(Open(QStringLiteral("Free coffee"), QStringLiteral("E53935"),
                     QStringLiteral("000000")));
    InterfaceEditBall* editor = Editor();
    EXPECT_EQ(Item("inputText")->property("text").toString(), "Free coffee");
    // No sound of its own: the app's default result sound.
    EXPECT_EQ(Item("textSound")->property("text").toString(), "Sound: Ta da");
    EXPECT_EQ(Item("textBallNumber")->property("text").toString(), "x3");
    QQuickItem* preview = Item("ballPreview");
    QQuickItem* text = Item("textResult");
    ASSERT_TRUE(preview && text);
    EXPECT_EQ(text->property("text").toString(), "Free coffee");
    view.SaveShot(QStringLiteral("edit-ball"));
    const double middle = InkCentreY(text, Qt::black);
    // Stops here if no ink was found: with -1 as the middle, the later comparison would ask only
    // for a height above 7 and prove nothing.
    ASSERT_GT(middle, 0);

    ASSERT_TRUE(view.Click(QStringLiteral("alignmentBottom")));
    Settle();
    // The alignment is expected in the store right after the click, without a press on the save
    // button.
    EXPECT_EQ(view.Services().Store()->GetString(UserCageManager::BallKey(
                  0, 0, UserCageManager::FIELD_RESULT_TEXT_ALIGNMENT)),
              "bottom");
    const double bottom = InkCentreY(text, Qt::black);
    // Lower: the text fills most of its box at the size that fits, so it moves by the room
    // left below it.
    EXPECT_GT(bottom, middle + 8) << middle << " " << bottom;
    view.SaveShot(QStringLiteral("edit-ball-bottom"));

    // Typing changes the preview and the stored ball at once.
    QQuickItem* input = Item("inputText");
    ASSERT_TRUE(view.Click(QStringLiteral("inputText")));
    // The click puts the cursor where it landed in the text, so End moves it behind the last
    // letter; otherwise the exclamation mark could end up inside the words.
    QTest::keyClick(view.Window(), Qt::Key_End);
    QTest::keyClick(view.Window(), Qt::Key_Exclam);
    Settle();
    EXPECT_EQ(input->property("text").toString(), "Free coffee!");
    EXPECT_EQ(text->property("text").toString(), "Free coffee!");
    EXPECT_EQ(view.Services().Store()->GetString(
                  UserCageManager::BallKey(0, 0, UserCageManager::FIELD_TEXT)),
              "Free coffee!");

    // A hold on plus repeats.
    QQuickItem* plus = Item("buttonBallNumberPlus");
    ASSERT_NE(plus, nullptr);
    const QPoint at = plus->mapToScene(QPointF(plus->width() / 2, plus->height() / 2)).toPoint();
    // Press and release are sent apart, because a plain click would let go at once and never reach
    // the repeat.
    QTest::mousePress(view.Window(), Qt::LeftButton, Qt::NoModifier, at);
    view.Frames(40);
    QTest::mouseRelease(view.Window(), Qt::LeftButton, Qt::NoModifier, at);
    view.Frames(2);
    // The ball starts with 3 copies, so a single step would give 4. Reaching 7 takes at least four
    // steps, which only a repeating button makes; the exact number is left open.
    EXPECT_GE(editor->CurrentNumCopies(), 7);
    EXPECT_EQ(Item("textBallNumber")->property("text").toString(), editor->TextBallNumber());
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

TEST_F(EditBallView, WhiteTextOnAWhiteBallIsDrawnOnADarkLabel) {
    ASSERT_TRUE(Open(QStringLiteral("Snow"), QStringLiteral("FFFFFF"), QStringLiteral("FFFFFF")));
    QQuickItem* label = Item("resultLabel");
    QQuickItem* text = Item("textResult");
    ASSERT_TRUE(label && text);
    // The text keeps its chosen white; the contrast has to come from the label behind it.
    EXPECT_EQ(text->property("color").value<QColor>(), QColor(Qt::white));
    const QColor under = label->property("color").value<QColor>();
    EXPECT_EQ(under, QColor(Qt::black));
    // On screen too: the label's edge, away from the text, is dark, and the text is white.
    const QImage shot = view.Grab();
    const qreal ratio = shot.width() / qreal(view.Window()->width());
    const QPointF edge = label->mapToScene(QPointF(label->width() * 0.5, label->height() * 0.08));
    // The point lies at half the label's width and 8% of its height, and is multiplied by the
    // ratio to become a pixel of the shot. Lightness runs from 0 to 255, so below 60 is clearly
    // dark.
    EXPECT_LT(shot.pixelColor((edge * ratio).toPoint()).lightness(), 60);
    EXPECT_GT(InkCentreY(text, Qt::white), 0);
    view.SaveShot(QStringLiteral("edit-ball-white-on-white"));
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

TEST_F(EditBallView, TheSoundAndColourButtonsOpenTheirChoosers) {
    ASSERT_TRUE(Open(QStringLiteral("Prize"), QStringLiteral("1E88E5"), QStringLiteral("FFFFFF")));
    InterfaceEditBall* editor = Editor();
    ASSERT_TRUE(view.Click(QStringLiteral("buttonSound")));
    Settle();
    ASSERT_NE(editor->SoundChooser(), nullptr);
    EXPECT_TRUE(Item("overlayChooseSound")->isVisible());
    view.SaveShot(QStringLiteral("edit-ball-sound-chooser"));
    ASSERT_TRUE(view.Click(QStringLiteral("overlayBackButton")));
    Settle();
    // The controller holds a sound chooser only while it is open, so null shows that the back
    // button closed it.
    EXPECT_EQ(editor->SoundChooser(), nullptr);

    ASSERT_TRUE(view.Click(QStringLiteral("buttonTextColor")));
    Settle();
    ASSERT_NE(editor->ColourChooser(), nullptr);
    // Text and ball colour are both chosen in the controller's ColourChooser, so the title is what
    // tells which button opened it.
    EXPECT_EQ(Item("overlayTitle")->property("text").toString(), "Text color");
    view.SaveShot(QStringLiteral("edit-ball-text-colour"));
    // This chooser is left with OK and the next with the back button; either way it must be gone
    // before the buttons underneath can be clicked.
    ASSERT_TRUE(view.Click(QStringLiteral("overlayOkButton")));
    Settle();

    ASSERT_TRUE(view.Click(QStringLiteral("buttonBallColor")));
    Settle();
    ASSERT_NE(editor->ColourChooser(), nullptr);
    EXPECT_EQ(Item("overlayTitle")->property("text").toString(), "Ball color:");
    ASSERT_TRUE(view.Click(QStringLiteral("overlayBackButton")));
    Settle();

    ASSERT_TRUE(view.Click(QStringLiteral("buttonSave")));
    Settle();
    EXPECT_EQ(view.Services().Scenes().ActiveSceneName(), "EditCage");
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

}  // namespace
