#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "FakeDeviceServices.h"
#include "ShareThroughSheet.h"
#include "ViewHarness.h"
#include "core/DrumvoltaApp.h"
#include "device/DesktopShareSheet.h"
#include "platform/Files.h"

namespace {

TEST(SharePanelView, ShowsASharedScreenshotAndCopiesIt) {
    ViewHarness view;
    ASSERT_TRUE(view.Start("Start"));
    // The window carries the app's share panel, bound to the desktop's share sheet.
    DesktopShareSheet& sheet = *DesktopShareSheet::Default();
    auto* item = qobject_cast<QQuickItem*>(view.Find("sharePanel"));
    ASSERT_NE(item, nullptr);
    view.Frames(2);
    EXPECT_FALSE(item->isVisible());

    QImage screenshot(450, 800, QImage::Format_RGB32);
    screenshot.fill(QColor("#009688"));
    const QString path = Files::InDataFolder("screenshot.png");
    ASSERT_TRUE(screenshot.save(path, "PNG"));
    ShareThroughSheet(sheet, {path}, "Look at what I got: 7");
    view.Frames(2);
    EXPECT_TRUE(item->isVisible());
    // The picture itself shows (it loads off the main thread).
    QObject* picture = view.Find("sharePanelPicture");
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        view.Frames(1);
        return picture->property("status").toInt() == 1;  // Image.Ready
    }));
    view.Frames(2);
    view.SaveShot("share-panel");

    ASSERT_TRUE(view.Click("sharePanelCopyButton"));
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(qvariant_cast<QImage>(copied->imageData()).size(), QSize(450, 800));

    ASSERT_TRUE(view.Click("sharePanelCloseButton"));
    view.Frames(2);
    EXPECT_FALSE(sheet.Panel()->IsVisible());
    EXPECT_FALSE(item->isVisible());
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

// Without a file manager "Open folder" shows the folder's path in a toast, and the toast
// stands over the panel, not under its shade.
TEST(SharePanelView, OpenFolderWithoutAFileManagerShowsThePathOverThePanel) {
    ViewHarness view;
    ASSERT_TRUE(view.Start("Start"));
    FakeDeviceServices device;
    device.opensUrls = false;
    DesktopShareSheet& sheet = *DesktopShareSheet::Default();
    const QString path = Files::InDataFolder("drumvolta_1.vqx");
    ASSERT_TRUE(Files::WriteText(path, "app:drumvolta\n"));
    ShareThroughSheet(sheet, {path}, "Drumvolta");
    view.Frames(2);

    ASSERT_TRUE(view.Click("sharePanelFolderButton"));
    auto* text = qobject_cast<QQuickItem*>(view.Find("toastText"));
    auto* bubble = qobject_cast<QQuickItem*>(view.Find("toastBubble"));
    ASSERT_NE(text, nullptr);
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] {  // the toast fades in
        view.Frames(1);
        return bubble->opacity() == 1.0;
    }));
    EXPECT_TRUE(sheet.Panel()->IsVisible());
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    EXPECT_EQ(text->property("text").toString(), folder);

    // A spot of the bubble beside its text has the bubble's own grey, not a shaded one.
    const QImage shot = view.Grab();
    const QPointF spot = bubble->mapToScene(QPointF(8, bubble->height() / 2));
    const qreal ratio = shot.width() / view.Window()->width();
    const QColor seen = shot.pixelColor(int(spot.x() * ratio), int(spot.y() * ratio));
    EXPECT_GT(seen.red() + seen.green() + seen.blue(), 120) << qPrintable(seen.name());
    view.SaveShot("share-panel-folder-path");
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

// The title is a text of the app like the panel's buttons: it follows a change of the app's
// language while the panel is open, as they do. Files shared together show each one's name.
TEST(SharePanelView, TheTitleFollowsTheLanguageAndFilesSharedTogetherAreNamed) {
    ViewHarness view;
    ASSERT_TRUE(view.Start("Start"));
    view.Services().App().SetLanguage(PelmoraLanguage::English);
    DesktopShareSheet& sheet = *DesktopShareSheet::Default();
    const QString results = Files::InDataFolder("visit.csv");
    const QString record = Files::InDataFolder("visit.json");
    ASSERT_TRUE(Files::WriteText(results, "draw,text,time\r\n"));
    ASSERT_TRUE(Files::WriteText(record, "{}"));
    ShareThroughSheet(sheet, {results, record}, "Results: Friday plans");
    view.Frames(2);
    QObject* title = view.Find("sharePanelTitle");
    auto* names = qobject_cast<QQuickItem*>(view.Find("sharePanelFiles"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(title->property("text").toString(), "Share files");
    EXPECT_TRUE(names->isVisible());
    EXPECT_FALSE(qobject_cast<QQuickItem*>(view.Find("sharePanelSubject"))->isVisible());
    QStringList shown;
    for (QQuickItem* child : names->childItems()) {
        if (child->property("text").isValid()) {  // the labels, not their Repeater
            shown.append(child->property("text").toString());
        }
    }
    EXPECT_EQ(shown, QStringList({"visit.csv", "visit.json"}));

    view.Services().App().SetLanguage(PelmoraLanguage::German);
    view.Frames(2);
    EXPECT_EQ(title->property("text").toString(), QString::fromUtf8("Dateien teilen"));
    EXPECT_EQ(view.Find("sharePanelCloseButton")->property("text").toString(),
              QString::fromUtf8("Schließen"));
    view.SaveShot("share-panel-files-de");
    sheet.Panel()->Close();
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

}  // namespace
