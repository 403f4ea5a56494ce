/*
 * Checks the quick cage builder in its two kinds, a list of typed lines and a range of numbers,
 * from the first display to the stored cage. Every test makes its own ViewHarness, so no state
 * passes from one to another, and the helpers take the harness as an argument. The kind is set on
 * the app before the scene starts, or chosen by clicking an entry in the cage list's add overlay.
 * Results are read from the ball counter, the OK button, the screen's controller and the cage
 * store.
 */
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "ViewHarness.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"
#include "editing/InterfaceFastCage.h"
#include "platform/SceneManager.h"
#include "text/PelmoraLanguage.h"
#include "text/TextProvider.h"

namespace {

using FastCageType = DrumvoltaApp::FastCageType;

QQuickItem* Item(const ViewHarness& view, const char* name) {
    return qobject_cast<QQuickItem*>(view.Find(QString::fromUtf8(name)));
}

// Types into the item with the focus, one key per character.
void Type(ViewHarness& view, const char* text) {
    // The text is taken byte by byte up to its end, so it must be plain ASCII; a letter of two
    // bytes in UTF-8 would turn into two wrong keys.
    for (const char* c = text; *c; ++c) {
        QTest::keyClick(view.Window(), *c);
    }
}

InterfaceFastCage* Screen(ViewHarness& view) {
    return qobject_cast<InterfaceFastCage*>(view.Services().Scenes().CurrentController());
}

// Every visible text of the item's tree is whole: not elided, and no taller than its item.
void ExpectNoTextCutOff(QQuickItem* item, const QString& where) {
    // Visibility in Qt Quick includes the parents, so a hidden item's whole subtree is hidden too
    // and can be left out. Only the panel of the current kind is checked this way.
    if (!item->isVisible()) {
        return;
    }
    // The text class is private to Qt, so it is recognised by its class name. Text elements report
    // through this property whether they had to be elided or lost lines.
    if (item->property("truncated").isValid() && item->inherits("QQuickText")) {
        EXPECT_FALSE(item->property("truncated").toBool())
            << qPrintable(where) << ": " << qPrintable(item->property("text").toString());
    }
    for (QQuickItem* child : item->childItems()) {
        ExpectNoTextCutOff(child, where);
    }
}

// The name goes into the screenshot's file name, the failure messages and the test's own name, so
// it must consist of characters allowed in all three.
struct ViewCase {
    const char* name;
    PelmoraLanguage language;
    FastCageType type;
};

class FastCageViewLanguage : public ::testing::TestWithParam<ViewCase> {};

TEST_P(FastCageViewLanguage, ShowsItsPanelWholeWithoutWarnings) {
    ViewHarness view;
    // Language and kind are set before Start, so the screen opens with both and does not have to
    // switch.
    view.Services().App().SetLanguage(GetParam().language);
    view.Services().App().SetCurrentFastCageType(GetParam().type);
    ASSERT_TRUE(view.Start("FastCage"));
    view.Frames(5);
    const bool numbers = GetParam().type == FastCageType::NumbersCage;
    ASSERT_NE(Item(view, "panelList"), nullptr);
    EXPECT_EQ(Item(view, "panelList")->isVisible(), !numbers);
    EXPECT_EQ(Item(view, "panelNumbers")->isVisible(), numbers);
    // The number builder opens with a full range of 100 balls and can be confirmed at once. The
    // line builder opens empty, so its counter is 0 and OK stays disabled.
    EXPECT_EQ(Item(view, "ballCounter")->property("text").toString(),
              numbers ? "x 100" : "x 0");
    EXPECT_EQ(Item(view, "okButton")->property("enabled").toBool(), numbers);
    // The expected label is fetched in the current language, so the same check works for each
    // case.
    EXPECT_EQ(Item(view, "okButton")->property("text").toString(),
              TextProvider::GetText(QStringLiteral("CageOptionSpin")));
    view.SaveShot(QStringLiteral("fastcage-%1-%2")
                      .arg(numbers ? QStringLiteral("numbers") : QStringLiteral("lines"),
                           QString::fromUtf8(GetParam().name)));
    ExpectNoTextCutOff(view.Window()->contentItem(), QString::fromUtf8(GetParam().name));
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, FastCageViewLanguage,
    ::testing::Values(ViewCase{"en", PelmoraLanguage::English, FastCageType::LinesCage},
                      ViewCase{"en", PelmoraLanguage::English, FastCageType::NumbersCage},
                      ViewCase{"de", PelmoraLanguage::German, FastCageType::LinesCage},
                      ViewCase{"de", PelmoraLanguage::German, FastCageType::NumbersCage},
                      ViewCase{"ru", PelmoraLanguage::Russian, FastCageType::NumbersCage},
                      ViewCase{"ja", PelmoraLanguage::Japanese, FastCageType::LinesCage},
                      ViewCase{"ja", PelmoraLanguage::Japanese, FastCageType::NumbersCage}),
    [](const auto& info) {
        // GoogleTest needs unique names made of letters, digits and underscores. The suffix tells
        // the two English cases apart: "en_lines" and "en_numbers".
        return std::string(info.param.name) +
               (info.param.type == FastCageType::NumbersCage ? "_numbers" : "_lines");
    });

// Typing counts at once; a pasted block of ten thousand lines is taken in one go and typing
// after it still counts; OK then stores 500 balls and opens the spin screen.
TEST(FastCageView, TypedAndPastedLinesAreCountedAndSpun) {
    ViewHarness view;
    view.Services().App().SetCurrentFastCageType(FastCageType::LinesCage);
    ASSERT_TRUE(view.Start("FastCage"));
    view.Frames(3);
    ASSERT_TRUE(view.Click(QStringLiteral("inputTitle")));
    Type(view, "Raffle");
    ASSERT_TRUE(view.Click(QStringLiteral("inputChoices")));
    Type(view, "Anna");
    QTest::keyClick(view.Window(), Qt::Key_Return);
    // The leading spaces must not keep the line from being counted.
    Type(view, "  Bob");
    view.Frames(1);
    EXPECT_EQ(Item(view, "ballCounter")->property("text").toString(), "x 2");
    EXPECT_TRUE(Item(view, "okButton")->property("enabled").toBool());

    QString block;
    for (int i = 1; i <= 10000; ++i) {
        // Each ticket ends with a line break, so the block put in front leaves "Anna" on a line of
        // its own: 10000 tickets and the two typed names make 10002.
        block += QStringLiteral("Ticket %1\n").arg(i);
    }
    QQuickItem* input = Item(view, "inputChoices");
    // The text goes straight into the input through its own insert method, which makes the test
    // independent of the system clipboard.
    QMetaObject::invokeMethod(input, "insert", Q_ARG(int, 0), Q_ARG(QString, block));
    view.Frames(2);
    EXPECT_EQ(Item(view, "ballCounter")->property("text").toString(), "x 10002");
    // Inserting before the cursor moves it along with the text, so it is still behind "Bob". The
    // new line and "Carl" therefore come last and add exactly one.
    QTest::keyClick(view.Window(), Qt::Key_Return);
    Type(view, "Carl");
    view.Frames(1);
    EXPECT_EQ(Item(view, "ballCounter")->property("text").toString(), "x 10003");
    view.SaveShot(QStringLiteral("fastcage-pasted"));

    ASSERT_TRUE(view.Click(QStringLiteral("okButton")));
    view.Frames(2);
    UserCageManager& store = view.Services().CageStore();
    ASSERT_EQ(store.GetNumCages(), 1);
    EXPECT_EQ(store.GetCage(0)->Name(), "Raffle");
    // Only as many lines as a cage may hold are stored, taken from the top, so the first ball is
    // the first ticket although the names were typed earlier.
    EXPECT_EQ(store.GetCage(0)->GetNumberOfBalls(), UserCageManager::MAX_BALLS);
    EXPECT_EQ(store.GetCage(0)->Balls().first()->Text(), "Ticket 1");
    EXPECT_EQ(view.Services().Scenes().ActiveSceneName(), "Spin");
}

// A press on + repeats while held and stops on release.
TEST(FastCageView, HoldingPlusRaisesTheEndUntilReleased) {
    ViewHarness view;
    view.Services().App().SetCurrentFastCageType(FastCageType::NumbersCage);
    ASSERT_TRUE(view.Start("FastCage"));
    view.Frames(3);
    InterfaceFastCage* screen = Screen(view);
    ASSERT_NE(screen, nullptr);
    QQuickItem* plus = Item(view, "toPlus");
    ASSERT_NE(plus, nullptr);
    const QPoint centre =
        plus->mapToScene(QPointF(plus->width() / 2, plus->height() / 2)).toPoint();
    QTest::mousePress(view.Window(), Qt::LeftButton, Qt::NoModifier, centre);
    view.Frames(1);
    EXPECT_TRUE(screen->ButtonPlusTo()->IsPressed());
    // The first step comes with the press itself, from 100 to 101, before any repeat is due.
    EXPECT_EQ(screen->CurrentTo(), 101);
    QTest::mouseRelease(view.Window(), Qt::LeftButton, Qt::NoModifier, centre);
    // Thirty more frames would show a repeat that went on after the release; the value must still
    // be 101.
    view.Frames(30);
    EXPECT_EQ(screen->CurrentTo(), 101);
    EXPECT_EQ(Item(view, "toValue")->property("text").toString(), "101");
    // The range begins at 1, so its end is also the number of balls.
    EXPECT_EQ(Item(view, "ballCounter")->property("text").toString(), "x 101");
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

// The cage list's add overlay opens the builder of the kind chosen.
TEST(FastCageView, TheAddOverlaysEntriesOpenTheirKind) {
    // Each entry gets a new harness, because the overlay opens by itself only while there are no
    // cages.
    for (const char* entry : {"addFastCageLines", "addFastCageNumber"}) {
        ViewHarness view;
        ASSERT_TRUE(view.Start("CageList"));  // empty: the add overlay opens by itself
        view.Frames(3);
        // The overlay needs real time to finish opening before one of its entries can be clicked.
        QTest::qWait(400);
        view.Frames(3);
        ASSERT_TRUE(view.Click(QString::fromUtf8(entry))) << entry;
        view.Frames(3);
        ASSERT_EQ(view.Services().Scenes().ActiveSceneName(), "FastCage") << entry;
        // QByteArray compares the characters; two plain char pointers would be compared by
        // address.
        const bool numbers = QByteArray(entry) == "addFastCageNumber";
        EXPECT_EQ(Item(view, "panelNumbers")->isVisible(), numbers) << entry;
        EXPECT_EQ(Item(view, "panelList")->isVisible(), !numbers) << entry;
        EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
    }
}

}  // namespace
