/*
 * Runs one yes/no question through its real view in three language cases. The test starts the app
 * on its first screen, sets language and colour, and gives a controller two callbacks that count
 * their calls. The view must stay hidden until ShowPopUp; after that its texts, colour and
 * geometry are compared with what the controller was given, and both buttons are clicked. The
 * language has to be set before the texts are fetched, since the dialog receives finished strings.
 */
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "ViewHarness.h"
#include "core/DialogYesNoController.h"
#include "core/DrumvoltaApp.h"
#include "platform/SceneManager.h"
#include "text/PelmoraLanguage.h"
#include "text/TextProvider.h"

namespace {

// Scene coordinates make items with different parents comparable; x and y alone are relative to
// each item's own parent.
QRectF SceneRect(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

struct DialogCase {
    const char* name;
    PelmoraLanguage language;
    const char* message;
    const char* yes;
    const char* no;
};

class DialogYesNoViewTest : public ::testing::TestWithParam<DialogCase> {};

// The question and both answers are shown whole inside the card, in the asking screen's
// colour, and each button runs its own action only.
TEST_P(DialogYesNoViewTest, ShowsTheQuestionAndRunsTheChosenAnswer) {
    const DialogCase& c = GetParam();
    ViewHarness view;
    ASSERT_TRUE(view.Start("Start"));
    view.Frames(10);
    DrumvoltaApp& app = view.Services().App();
    app.SetLanguage(c.language);
    app.SetBackgroundColor(Color{0.89f, 0.0f, 0.17f, 1.0f});

    auto* screen = view.Services().Scenes().CurrentControllerObject();
    ASSERT_NE(screen, nullptr);
    auto* dialog = new DialogYesNoController(screen);
    // Both callbacks hold these counters by reference, so they must outlive the last click.
    int yes = 0;
    int no = 0;
    dialog->Initialize(
        TextProvider::GetText(QString::fromUtf8(c.message)),
        TextProvider::GetText(QString::fromUtf8(c.yes)),
        TextProvider::GetText(QString::fromUtf8(c.no)), app.BackgroundColor(), [&yes] { ++yes; },
        [&no] { ++no; });
    QQuickItem* item = view.ShowView(QStringLiteral("core/DialogYesNoView.qml"), dialog);
    ASSERT_NE(item, nullptr);
    view.Frames(2);
    EXPECT_FALSE(item->isVisible()) << "shown before ShowPopUp";

    dialog->ShowPopUp();
    QTest::qWait(400);  // the pop-in animation runs in real time
    view.Frames(2);
    view.SaveShot(QStringLiteral("dialog-yes-no-") + QString::fromUtf8(c.name));
    ASSERT_TRUE(item->isVisible());

    auto* message = qobject_cast<QQuickItem*>(view.Find(QStringLiteral("dialogMessage")));
    auto* yesButton = qobject_cast<QQuickItem*>(view.Find(QStringLiteral("dialogYes")));
    auto* noButton = qobject_cast<QQuickItem*>(view.Find(QStringLiteral("dialogNo")));
    ASSERT_TRUE(message && yesButton && noButton);
    EXPECT_EQ(message->property("text").toString(), dialog->Message());
    EXPECT_FALSE(message->property("truncated").toBool());
    EXPECT_EQ(yesButton->property("text").toString(), dialog->YesText());
    EXPECT_EQ(noButton->property("text").toString(), dialog->NoText());
    EXPECT_EQ(yesButton->property("fillColor").value<QColor>(),
              QColor::fromRgbF(0.89f, 0.0f, 0.17f));
    // The card is taken to be the message's grandparent, so a change in the view's nesting changes
    // what is measured here.
    const QRectF card = SceneRect(message->parentItem()->parentItem());
    for (QQuickItem* part : {message, yesButton, noButton}) {
        EXPECT_TRUE(card.contains(SceneRect(part))) << qPrintable(part->objectName());
    }
    // Rectangles that only share an edge do not intersect, so the buttons may touch but not
    // overlap.
    EXPECT_FALSE(SceneRect(yesButton).intersects(SceneRect(noButton)));
    EXPECT_FALSE(SceneRect(message).intersects(SceneRect(yesButton)));
    EXPECT_GE(SceneRect(yesButton).height(), 48);

    // Both answers are clicked on the same dialog: the counts go from 0/0 to 1/0 and then 1/1, so
    // a button that ran both actions would show up in either step. No must still be clickable
    // after Yes.
    ASSERT_TRUE(view.Click(QStringLiteral("dialogYes")));
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    ASSERT_TRUE(view.Click(QStringLiteral("dialogNo")));
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 1);
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

INSTANTIATE_TEST_SUITE_P(
    Questions, DialogYesNoViewTest,
    ::testing::Values(DialogCase{"delete-en", PelmoraLanguage::English, "DeleteCageConfirmMessage",
                                 "DeleteCageConfirmYes", "DeleteCageConfirmNo"},
                      DialogCase{"edit-ru", PelmoraLanguage::Russian, "EditCageConfirmMessage",
                                 "EditCageConfirmYes", "EditCageConfirmNo"},
                      DialogCase{"edit-ja", PelmoraLanguage::Japanese, "EditCageConfirmMessage",
                                 "EditCageConfirmYes", "EditCageConfirmNo"}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "delete-en"
        // becomes "delete_en"; the screenshot keeps the hyphen.
        std::string name = info.param.name;
        for (char& ch : name) {
            if (ch == '-')
                ch = '_';
        }
        return name;
    });

}  // namespace
