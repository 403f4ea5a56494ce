/*
 * Opens a cage file through the app's OnOpenWithUrl and checks the result screen for a full
 * import, one with issues and a failed one. The bytes of a case are written to the data folder,
 * and frames run until the InterfaceImport controller reports its results. The texts and colours
 * are then read from the named items, and a grabbed picture shows whether the title's colour
 * really reached the screen. The view has to be started first, since the import runs in the live
 * app.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <QColor>
#include <QElapsedTimer>
#include <QQuickItem>

#include "ViewHarness.h"
#include "core/DrumvoltaApp.h"
#include "files/InterfaceImport.h"
#include "platform/Files.h"
#include "platform/SceneManager.h"
#include "tools/PelmoraColorTools.h"

namespace {

// A cage with a single ball in which only the sound name varies, so a different outcome can come
// from nothing but the sound. The count in numberofballs goes with the one group of ball0 fields.
QByteArray CageFile(const QByteArray& sound) {
    return "app:es.pelmora.drumvolta\nfileformat:v1\ndata:cage\nappversion:1.0.0\nplatform:android\n"
           "name:RnJpZW5kcw==\ncolor:FFD600FF\nnumberofballs:1\norder:0\n"
           "ball0text:QW5h\nball0color:2962FFFF\nball0picture:\nball0sound:" +
           sound +
           "\nball0resulttextalignment:top\nball0numcopies:1\nball0textcolor:FFFFFFFF\npicture:";
}

// Each result keeps its own colour (green, yellow, red) for the title and the icon, on a panel
// where that colour reads at 4.5:1 at least.
struct ImportCase {
    const char* name;
    QByteArray file;
    QColor colour;
    const char* title;
    const char* details;
};

void PrintTo(const ImportCase& c, std::ostream* out) { *out << c.name; }


class ImportView : public ::testing::TestWithParam<ImportCase> {};

// Alpha is set to 1, so the contrast is worked out for opaque colours; the test compares the real
// alpha separately through rgba().
Color ToColor(const QColor& c) {
    return {float(c.redF()), float(c.greenF()), float(c.blueF()), 1.0f};
}

TEST_P(ImportView, ShowsTheResultInItsColoursWithItsMessagesAndNoQmlWarnings) {
    const ImportCase& c = GetParam();
    ViewHarness view;
    ASSERT_TRUE(view.Start("Start"));
    view.Frames(3);
    const QString path = Files::InDataFolder("friends.vqx");
    ASSERT_TRUE(Files::WriteBytes(path, c.file));
    view.Services().App().OnOpenWithUrl(path);
    QElapsedTimer clock;
    clock.start();
    InterfaceImport* screen = nullptr;
    // The controller is fetched again after each frame because the scene changes during the wait,
    // and the cast gives null while another scene is current. The 10 s limit keeps a stuck import
    // from hanging the test.
    while (clock.elapsed() < 10000) {
        view.Frames(1);
        screen = qobject_cast<InterfaceImport*>(view.Services().Scenes().CurrentController());
        if (screen && screen->ResultsVisible()) {
            break;
        }
    }
    // After a timeout these two checks differ: null means another scene was current at the end,
    // the next one that the results did not show.
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->ResultsVisible());
    view.Frames(5);
    QObject* details = view.Find("resultDetails");
    ASSERT_NE(details, nullptr);
    // A part of the text is enough, so the error case asks just for the "- " before a message and
    // leaves its wording open.
    EXPECT_TRUE(details->property("text").toString().contains(QString::fromUtf8(c.details)));

    QObject* title = view.Find("resultTitle");
    QObject* icon = view.Find("resultIcon");
    QObject* mark = view.Find("resultIconMark");
    QObject* panel = view.Find("resultPanel");
    ASSERT_TRUE(title && icon && mark && panel);
    EXPECT_EQ(title->property("text").toString(), QString::fromUtf8(c.title));
    const Color behind = ToColor(panel->property("color").value<QColor>());
    // The icon's colour is that of its border, a grouped property that has to be read as an object
    // before its colour can be.
    const struct {
        const char* what;
        QColor shown;
    } coloured[] = {{"title", title->property("color").value<QColor>()},
                    {"icon", icon->property("border").value<QObject*>()->property("color").value<QColor>()},
                    {"icon mark", mark->property("color").value<QColor>()}};
    for (const auto& part : coloured) {
        SCOPED_TRACE(part.what);
        // rgba() holds 8 bits per channel, so the fractions of the cases compare exactly:
        // 0.92156863 is 235 of 255 and 0.015686275 is 4.
        EXPECT_EQ(part.shown.rgba(), c.colour.rgba());
        EXPECT_GE(PelmoraColorTools::ContrastRatio(ToColor(part.shown), behind), 4.5f);
    }
    // What is drawn: the title's colour shows on the panel.
    const QImage shot = view.Grab();
    auto* titleItem = qobject_cast<QQuickItem*>(title);
    // Scene units serve as pixel positions, which holds at a device pixel ratio of 1. Cutting the
    // box to the picture keeps pixel() inside its bounds.
    const QRect box = titleItem->mapRectToScene(titleItem->boundingRect()).toRect() & shot.rect();
    int inTitleColour = 0;
    // QRect's bottom and right are inclusive, hence <=: top 10 with height 30 ends at 39.
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            // Exact matches count, so the blended pixels at the edges of the letters do not.
            inTitleColour += shot.pixel(x, y) == c.colour.rgb() ? 1 : 0;
        }
    }
    EXPECT_GT(inTitleColour, 100);
    view.SaveShot(QStringLiteral("import-") + QString::fromUtf8(c.name));
    ASSERT_TRUE(view.Click("okButton"));
    // Warnings raised while the screen closes have to arrive before the list is checked.
    view.Frames(2);
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

INSTANTIATE_TEST_SUITE_P(
    Results, ImportView,
    ::testing::Values(
        ImportCase{"ok", CageFile("Stock/Tada"), QColor::fromRgbF(0, 1, 0),
                   "The cage was imported successfully", ""},
        ImportCase{"warnings", CageFile("Stock/Nope"),
                   QColor::fromRgbF(1, 0.92156863f, 0.015686275f),
                   "The cage was imported with issues", "- Sound Stock/Nope is not available.\n"},
        ImportCase{"error", "not a cage file", QColor::fromRgbF(1, 0, 0),
                   "The cage could not be imported", "- "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
