/*
 * Drives the real notice window through its two openings, a data folder in use and a store that
 * fails to open. Each test loops over three languages, and each pass opens a new window, waits
 * until it is on screen, compares its texts, saves a picture and clicks the close button. The
 * items are found by object name, so renaming one in the QML breaks these tests. The QML warnings
 * are compared last, so those raised by closing count too.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include "QmlWarningCollector.h"
#include "ViewHarness.h"
#include "core/NoticeWindow.h"
#include "core/StoreMessages.h"
#include "platform/Fonts.h"
#include "text/PelmoraLanguage.h"

namespace {

// The placeholder for an item that was not found keeps a missing item apart from one whose text is
// empty, and makes the failed comparison say which of the two it was.
QString TextOf(QQuickWindow* window, const char* objectName) {
    const QObject* item = window->findChild<QObject*>(QString::fromLatin1(objectName));
    return item ? item->property("text").toString() : QStringLiteral("<missing>");
}

// Scene coordinates start at the window's top left corner, so the window's own rectangle starts at
// 0, 0. Touching an edge still counts as inside: in a window 450 wide, an item 100 wide passes at
// x 350 and fails at x 351. An item without width or height fails as well.
bool Inside(const QQuickWindow* window, const QQuickItem* item) {
    const QRectF shown = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return QRectF(0, 0, window->width(), window->height()).contains(shown);
}

// A launch that finds its data folder held by an app that does not answer: the window says
// so in the device's language, shows the folder as its literal text, and closes.
TEST(NoticeWindowView, FolderInUseSaysWhyShowsTheFolderAndCloses) {
    struct Case {
        const char* name;
        PelmoraLanguage language;
        const char* heading;
        const char* close;
    } const cases[] = {
        {"en", PelmoraLanguage::English, "The app is already open", "Close"},
        {"de", PelmoraLanguage::German, "Die App ist bereits geöffnet", "Schließen"},
        {"ja", PelmoraLanguage::Japanese, "アプリはすでに起動しています", "閉じる"},
    };
    // The style has to be chosen before any QML that imports Qt Quick Controls is loaded; a later
    // call would not take effect.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    Fonts::Load();
    // The tags show whether the path is kept as typed, and the length puts the wrapping to the
    // test: the folder's item and the button must still lie inside the window.
    const QString folder = QStringLiteral("/home/someone/<b>cages</b>/a folder with a long name "
                                          "that has to wrap/Drumvolta");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made before the engine, so it is in place while the QML loads and is destroyed after the
        // engine.
        QmlWarningCollector warnings;
        // The engine owns the window it loaded, so it has to stay alive until the end of the pass;
        // the raw window pointer below is valid only that long.
        const auto engine = NoticeWindow::ShowFolderInUse(folder, c.language);
        ASSERT_TRUE(engine);
        auto* window = qobject_cast<QQuickWindow*>(engine->rootObjects().constFirst());
        ASSERT_NE(window, nullptr);
        // The measuring, the picture and the click all need a window that is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_EQ(TextOf(window, "noticeHeading"), QString::fromUtf8(c.heading));
        EXPECT_FALSE(TextOf(window, "noticeMessage").isEmpty());
        EXPECT_EQ(TextOf(window, "noticeFolder"), folder);
        auto* folderItem = window->findChild<QQuickItem*>(QStringLiteral("noticeFolder"));
        auto* close = window->findChild<QQuickItem*>(QStringLiteral("noticeClose"));
        ASSERT_NE(folderItem, nullptr);
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->property("text").toString(), QString::fromUtf8(c.close));
        EXPECT_TRUE(Inside(window, folderItem));
        EXPECT_TRUE(Inside(window, close));
        window->grabWindow().save(QDir(ViewHarness::ShotsFolder())
                                      .filePath(QStringLiteral("notice-folder-in-use-") +
                                                QString::fromLatin1(c.name) +
                                                QStringLiteral(".png")));

        // A click is given in window coordinates, so the button's middle is mapped out of its own.
        // A button of 120 by 48 whose corner is at 165, 500 is clicked at 225, 524.
        const QPointF centre = close->mapToScene(QPointF(close->width() / 2, close->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        // Closing may take some turns of the event loop. The wait runs the loop and ends as soon
        // as the window is hidden, after two seconds at the latest.
        EXPECT_TRUE(QTest::qWaitFor([window] { return !window->isVisible(); }, 2000));
        EXPECT_EQ(warnings.Warnings(), QStringList());
    }
}

// A store that cannot be opened at all: the same window says why, in the device's language,
// with the data folder.
TEST(NoticeWindowView, StoreFailureSaysWhyShowsTheFolderAndCloses) {
    // The name labels a failure in the test's output and also ends the picture's file name, so it
    // must be unique among the cases and fit for a file name.
    struct Case {
        const char* name;
        PreferenceStore::Failure failure;
        PelmoraLanguage language;
        const char* message;
    } const cases[] = {
        {"folder-en", PreferenceStore::Failure::FolderInTheWay, PelmoraLanguage::English,
         "There is a folder where the app keeps its data file."},
        {"read-only-de", PreferenceStore::Failure::ReadOnly, PelmoraLanguage::German,
         "In den Datenordner kann nicht geschrieben werden: Der Speicher ist schreibgeschützt "
         "oder die App darf dort nicht schreiben."},
        {"no-space-ja", PreferenceStore::Failure::NoSpace, PelmoraLanguage::Japanese,
         "ディスクがいっぱいで、アプリのデータを保存する場所がありません。"},
    };
    QQuickStyle::setStyle(QStringLiteral("Material"));
    Fonts::Load();
    const QString folder = QStringLiteral("/media/usb/<b>Drumvolta</b>");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QmlWarningCollector warnings;
        const auto engine = NoticeWindow::ShowStoreFailure(c.failure, folder, c.language);
        ASSERT_TRUE(engine);
        auto* window = qobject_cast<QQuickWindow*>(engine->rootObjects().constFirst());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // The heading is compared with what StoreMessages gives for the language, the message with
        // the words written out above: a reworded message has to be changed here too.
        EXPECT_EQ(TextOf(window, "noticeHeading"), StoreMessages::OpenFailureTitle(c.language));
        EXPECT_EQ(TextOf(window, "noticeMessage"), QString::fromUtf8(c.message));
        EXPECT_EQ(TextOf(window, "noticeFolder"), folder);
        // Taken before the click, since the click hides the window.
        window->grabWindow().save(QDir(ViewHarness::ShotsFolder())
                                      .filePath(QStringLiteral("notice-store-failure-") +
                                                QString::fromLatin1(c.name) +
                                                QStringLiteral(".png")));
        auto* close = window->findChild<QQuickItem*>(QStringLiteral("noticeClose"));
        ASSERT_NE(close, nullptr);
        const QPointF centre = close->mapToScene(QPointF(close->width() / 2, close->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        EXPECT_TRUE(QTest::qWaitFor([window] { return !window->isVisible(); }, 2000));
        EXPECT_EQ(warnings.Warnings(), QStringList());
    }
}

}  // namespace
