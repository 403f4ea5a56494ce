#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "ViewHarness.h"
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
    sheet.NewRequest();
    sheet.AddFile(path);
    sheet.SetSubject("screenshot.png");
    sheet.SetText("Look at what I got: 7");
    sheet.Share();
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

}  // namespace
