/*
 * Puts texts of 1000 UTF-16 units on the app's screens and checks that they stay inside their
 * boxes and the window. The fixture stores a cage whose name and balls all carry the text, and one
 * test walks it through list, editor, spin, result, history and toast; the other imports a file
 * with a long name. After each change of screen a frame is laid out and rendered before the
 * visible texts are collected and measured. The number of texts found is checked too, because a
 * screen showing none would otherwise pass.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <functional>

#include "ViewHarness.h"
#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"
#include "device/PelmoraToast.h"
#include "files/InterfaceImport.h"
#include "platform/Files.h"
#include "platform/SceneManager.h"
#include "spin/InterfaceSpin.h"
#include "tools/Tools.h"

namespace {

// Texts of the longest length a cage file or an editor lets through.
QString LongText(const char* kind) {
    QString text;
    if (qstrcmp(kind, "marks") == 0) {
        // Combining marks with nothing to combine with: no line may break between them.
        for (int i = 0; i < 1000; ++i) {
            // The step of 7 within 0x70 gives 16 different marks, U+0300 to U+0369, and then
            // repeats: i = 15 gives offset 105, i = 16 gives 0 again.
            text += QChar(0x0300 + (i * 7) % 0x70);
        }
    } else if (qstrcmp(kind, "stacked") == 0) {
        // One letter carrying 999 accents is a single character to the reader, so it strains the
        // height of a line rather than its width.
        text = QStringLiteral("A") + QString(999, QChar(0x0301));
    } else {
        for (int i = 0; i < 1000; ++i) {
            // The alphabet repeats without a space, so there is no word boundary to wrap at.
            text += QChar(QLatin1Char('a' + i % 26));
        }
    }
    return text;
}

// Matches on the text property, which keeps the full string even when the display is elided, and
// accepts texts that have more around it. The type is compared by class name because QQuickText is
// not a public Qt class.
void CollectTexts(QQuickItem* item, const QString& text, QList<QQuickItem*>& found) {
    if (item->isVisible() && item->inherits("QQuickText") &&
        item->property("text").toString().contains(text)) {
        found.append(item);
    }
    for (QQuickItem* child : item->childItems()) {
        CollectTexts(child, text, found);
    }
}

// Every visible text showing `text` keeps within its own box, and the box within the
// window: a title or a name elides instead of running off the screen or taking it over.
int ExpectLaidOutInTheirBoxes(QQuickWindow* window, const QString& text, const char* where) {
    // The half pixel of tolerance absorbs rounding in font metrics and scaling. Returns how many
    // texts were measured, for the caller to check.
    QList<QQuickItem*> texts;
    CollectTexts(window->contentItem(), text, texts);
    for (QQuickItem* item : texts) {
        SCOPED_TRACE(std::string(where) + " / " + item->objectName().toStdString());
        EXPECT_LE(item->property("contentWidth").toReal(), item->width() + 0.5);
        EXPECT_LE(item->property("contentHeight").toReal(), item->height() + 0.5);
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        EXPECT_GE(box.left(), -0.5);
        EXPECT_LE(box.right(), window->width() + 0.5);
        EXPECT_GE(box.top(), -0.5);
        EXPECT_LE(box.bottom(), window->height() + 0.5);
    }
    return int(texts.size());
}

// The parameter is the kind of text passed to LongText; it also ends up in the screenshot names.
class LongTextViewTest : public ::testing::TestWithParam<const char*> {
protected:
    void AddCage() {
        UserCage::BallList balls;
        for (int i = 0; i < 4; ++i) {
            balls.append(std::make_shared<UserCageBall>(
                text, Tools::GetDefaultOptionColour(i), QString(), nullptr,
                ResultTextAlignment::Id::Middle, 1, QStringLiteral("212121")));
        }
        ASSERT_TRUE(view.Services().CageStore().AddNewCage(
            std::make_shared<UserCage>(text, balls, QString(), QStringLiteral("FFC107"))));
        // The new cage is the only one added, so index 0 selects it for the editor and the spin
        // screen.
        view.Services().App().SetLastSelectedCageIndex(0);
        view.Services().App().SetSceneToReturn(QStringLiteral("CageList"));
    }
    // One frame of the app, laid out and rendered.
    void OneFrame() {
        view.Frames(1);
        view.Grab();
    }
    // The limit of 3600 frames makes a state that never comes return false instead of hanging the
    // test. The condition is evaluated once more after the loop, so it must not have side effects.
    bool FramesUntil(const std::function<bool()>& condition) {
        for (int i = 0; i < 3600 && !condition(); ++i) {
            view.Frames(1);
        }
        return condition();
    }

    const QString text = LongText(GetParam());
    ViewHarness view;
};

// Each screen is laid out in the frame it is shown in, with the long name and ball texts
// inside their boxes.
TEST_P(LongTextViewTest, NamesAndTextsKeepToTheirBoxesFromTheFirstFrame) {
    AddCage();
    ASSERT_TRUE(view.Start(QStringLiteral("CageList")));
    OneFrame();
    // Exactly one match: the list shows the cage's name but none of its four ball texts.
    EXPECT_EQ(ExpectLaidOutInTheirBoxes(view.Window(), text, "cage list"), 1);
    view.SaveShot(QStringLiteral("long-text-cages-") + QLatin1String(GetParam()));

    view.Services().Scenes().LoadSceneNow(QStringLiteral("EditCage"));
    OneFrame();
    EXPECT_GE(ExpectLaidOutInTheirBoxes(view.Window(), text, "cage editor"), 1);  // ball rows
    view.SaveShot(QStringLiteral("long-text-editor-") + QLatin1String(GetParam()));

    view.Services().Scenes().LoadSceneNow(QStringLiteral("Spin"));
    OneFrame();
    EXPECT_EQ(ExpectLaidOutInTheirBoxes(view.Window(), text, "spin title"), 1);
    auto* spin = qobject_cast<InterfaceSpin*>(view.Services().Scenes().CurrentController());
    ASSERT_NE(spin, nullptr);
    ASSERT_TRUE(FramesUntil([spin] { return spin->GetCageState() == InterfaceSpin::SPINNING; }));
    spin->OnButtonStartStop();
    // STOPPED alone is not enough, as a result can still be pending then; the label is measured
    // only once both conditions hold.
    ASSERT_TRUE(FramesUntil([spin] {
        return spin->GetCageState() == InterfaceSpin::STOPPED && !spin->IsResultPending();
    }));
    QTest::qWait(1200);  // the ball's opening runs on the wall clock
    OneFrame();
    EXPECT_EQ(ExpectLaidOutInTheirBoxes(view.Window(), text, "result"), 2);  // title, label
    view.SaveShot(QStringLiteral("long-text-result-") + QLatin1String(GetParam()));
    spin->OnButtonMenu();
    // The menu gets real time to open before its entry is clicked, and the history gets the same
    // before it is measured; running frames alone would not give them that.
    QTest::qWait(400);
    ASSERT_TRUE(view.Click(QStringLiteral("menuResults")));
    QTest::qWait(400);
    OneFrame();
    EXPECT_GE(ExpectLaidOutInTheirBoxes(view.Window(), text, "history"), 2);
    view.SaveShot(QStringLiteral("long-text-history-") + QLatin1String(GetParam()));

    view.Services().Toast().ShowToast(text, false);
    OneFrame();
    EXPECT_GE(ExpectLaidOutInTheirBoxes(view.Window(), text, "toast"), 1);
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

TEST_P(LongTextViewTest, TheImportScreenTitleElides) {
    ASSERT_TRUE(view.Start(QStringLiteral("Start")));
    view.Frames(2);
    // A minimal cage file with one ball. Only the name carries the long text, in Base64 so that
    // marks outside ASCII fit on a plain line, which is why exactly one match is expected on the
    // screen.
    const QString path = Files::InDataFolder(QStringLiteral("long.vqx"));
    ASSERT_TRUE(Files::WriteBytes(
        path, "app:es.pelmora.drumvolta\nfileformat:v1\ndata:cage\nappversion:1.0.0\n"
              "platform:android\nname:" + text.toUtf8().toBase64() +
                  "\ncolor:FFD600FF\nnumberofballs:1\norder:0\nball0text:QW5h\n"
                  "ball0color:2962FFFF\nball0picture:\nball0sound:Stock/Tada\n"
                  "ball0resulttextalignment:top\nball0numcopies:1\nball0textcolor:FFFFFFFF\n"
                  "picture:"));
    view.Services().App().OnOpenWithUrl(path);
    QElapsedTimer clock;
    clock.start();
    InterfaceImport* screen = nullptr;
    // The import is waited for in real time, up to ten seconds, while frames keep running. The
    // controller is fetched anew after each frame because the current screen changes on the way;
    // the cast gives null until the import screen is the current one.
    while (clock.elapsed() < 10000 && !(screen && screen->ResultsVisible())) {
        view.Frames(1);
        screen = qobject_cast<InterfaceImport*>(view.Services().Scenes().CurrentController());
    }
    ASSERT_TRUE(screen && screen->ResultsVisible());
    OneFrame();
    EXPECT_EQ(ExpectLaidOutInTheirBoxes(view.Window(), text, "import"), 1);
    view.SaveShot(QStringLiteral("long-text-import-") + QLatin1String(GetParam()));
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

// These strings serve directly as test names, so they need to stay free of hyphens and spaces.
// "letters" has no branch of its own in LongText and takes the final else, as would a misspelt
// kind.
INSTANTIATE_TEST_SUITE_P(Texts, LongTextViewTest, ::testing::Values("marks", "stacked", "letters"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
