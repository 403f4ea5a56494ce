/*
 * Shares real files through the desktop share sheet and checks the panel that the sheet opens for
 * them. The fixture writes a small picture and a cage file into a temporary folder; Share hands
 * one of them to the sheet and returns its panel. The tests then use the panel's actions: copying
 * to the clipboard, saving a copy and opening the folder. One panel serves all requests of a
 * sheet, so a later share replaces what an earlier one showed.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>

#include "FakeDeviceServices.h"
#include "ShareThroughSheet.h"
#include "TempDataDir.h"
#include "device/DesktopShareSheet.h"
#include "device/PelmoraToast.h"
#include "platform/Files.h"

namespace {

class SharePanelControllerTest : public ::testing::Test {
protected:
    SharePanelControllerTest() {
        // Width and height differ, so a swapped size would show up in the clipboard test.
        QImage picture(6, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        picture.save(screenshot, "PNG");
        Files::WriteText(cageFile, "app:drumvolta\n");
    }

    // Shares through the desktop share sheet the way the app does.
    SharePanelController& Share(const QString& path, const QString& text) {
        return ShareThroughSheet(sheet, {path}, text);
    }

    // Declared before the paths because members are initialised in this order and both paths are
    // built from the folder. Destruction runs the other way, so the sheet goes before the folder
    // does.
    TempDataDir data;
    QString screenshot = data.File("screenshot.png");
    QString cageFile = data.File("drumvolta_1.vqx");
    DesktopShareSheet sheet;
};

TEST_F(SharePanelControllerTest, ShareRequestShowsThePanelWithTheFile) {
    SharePanelController& panel = *sheet.Panel();
    // The spy counts changes of visibility, not requests.
    QSignalSpy shown(&panel, &SharePanelController::visibleChanged);
    EXPECT_FALSE(panel.IsVisible());

    Share(screenshot, "Look: 7");
    EXPECT_TRUE(panel.IsVisible());
    EXPECT_EQ(panel.FilePath(), screenshot);
    EXPECT_EQ(panel.Subject(), "screenshot.png");
    EXPECT_EQ(panel.Text(), "Look: 7");
    EXPECT_TRUE(panel.IsPicture());

    Share(cageFile, "Drumvolta");
    EXPECT_FALSE(panel.IsPicture());
    EXPECT_EQ(panel.Subject(), "drumvolta_1.vqx");
    EXPECT_EQ(panel.TitleId(), SharePanelController::TITLE_FILE);
    EXPECT_NE(panel.Title(), QString());
    panel.Close();
    EXPECT_FALSE(panel.IsVisible());
    // Two shares and one Close make two changes: the second share finds the panel open and only
    // replaces its contents.
    EXPECT_EQ(shown.count(), 2);

    // A request without a file shows nothing.
    sheet.NewRequest();
    // Text alone is not enough: no file is added between NewRequest and Share, so the panel stays
    // closed.
    sheet.SetText("nothing");
    sheet.Share();
    EXPECT_FALSE(panel.IsVisible());
}

TEST_F(SharePanelControllerTest, CopyPutsThePictureOrTheFileOnTheClipboard) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_TRUE(Share(screenshot, "t").Copy());
    // A picture travels as image data. Had there been none, the cast would give a null image and
    // the size check would fail.
    const QImage copied = qvariant_cast<QImage>(clipboard->mimeData()->imageData());
    EXPECT_EQ(copied.size(), QSize(6, 4));
    EXPECT_EQ(copied.pixelColor(0, 0), QColor(Qt::red));

    ASSERT_TRUE(Share(cageFile, "t").Copy());
    // The picture from the first copy must be gone: a file that is no picture is offered as a URL
    // alone.
    EXPECT_FALSE(clipboard->mimeData()->hasImage());
    EXPECT_EQ(clipboard->mimeData()->urls(), QList<QUrl>({QUrl::fromLocalFile(cageFile)}));

    // The file is deleted before the request, so the panel is given a path that leads nowhere and
    // Copy has to report failure.
    Files::Delete(cageFile);
    EXPECT_FALSE(Share(cageFile, "t").Copy());
}

TEST_F(SharePanelControllerTest, SaveCopyWritesOrReplacesTheChosenFile) {
    SharePanelController& panel = Share(cageFile, "t");
    const QString target = data.File("copy.vqx");
    // The target already exists with other text, so the save has to replace it and not just create
    // it.
    ASSERT_TRUE(Files::WriteText(target, "older"));
    EXPECT_TRUE(panel.SaveCopy(QUrl::fromLocalFile(target)));
    EXPECT_EQ(Files::ReadText(target), "app:drumvolta\n");
    EXPECT_FALSE(panel.Status().isEmpty());

    // Missing folders are not created for the user, and an empty URL names no target; both make
    // the save return false.
    EXPECT_FALSE(panel.SaveCopy(QUrl::fromLocalFile(data.File("no/such/folder/copy.vqx"))));
    EXPECT_FALSE(panel.SaveCopy(QUrl()));
    // Saving onto the shared file itself leaves it as it is.
    EXPECT_TRUE(panel.SaveCopy(QUrl::fromLocalFile(cageFile)));
    EXPECT_EQ(Files::ReadText(cageFile), "app:drumvolta\n");
}

// Files that belong together (results and their record) are shared, copied and saved as one:
// a copy saved as "Raffle.csv" brings "Raffle.json" beside it, and never over another file.
TEST_F(SharePanelControllerTest, FilesSharedTogetherAreCopiedAndSavedTogether) {
    const QString results = data.File("records/visit.csv");
    const QString record = data.File("records/visit.json");
    ASSERT_TRUE(Files::MakeFolder(data.File("records")));
    ASSERT_TRUE(Files::WriteText(results, "draw,text,time\r\n"));
    ASSERT_TRUE(Files::WriteText(record, "{}"));
    SharePanelController& panel = ShareThroughSheet(sheet, {results, record});
    EXPECT_EQ(panel.FilePaths(), QStringList({results, record}));
    EXPECT_EQ(panel.FileNames(), QStringList({"visit.csv", "visit.json"}));
    EXPECT_EQ(panel.TitleId(), SharePanelController::TITLE_FILES);
    EXPECT_FALSE(panel.IsPicture());

    ASSERT_TRUE(panel.Copy());
    // Both files go on the clipboard in the order they were shared.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->urls(),
              QList<QUrl>({QUrl::fromLocalFile(results), QUrl::fromLocalFile(record)}));

    const QString chosen = data.File("Raffle.csv");
    ASSERT_TRUE(panel.SaveCopy(QUrl::fromLocalFile(chosen)));
    EXPECT_EQ(Files::ReadText(chosen), "draw,text,time\r\n");
    EXPECT_EQ(Files::ReadText(data.File("Raffle.json")), "{}");
    EXPECT_TRUE(panel.Status().contains("Raffle.csv, Raffle.json")) << qPrintable(panel.Status());
    // Saved again: the same record is not copied twice.
    ASSERT_TRUE(panel.SaveCopy(QUrl::fromLocalFile(chosen)));
    // Raffle.json already holds the same "{}", so the record needs no numbered name.
    EXPECT_FALSE(Files::Exists(data.File("Raffle (2).json")));
    // Another raffle's record of that name stays.
    ASSERT_TRUE(Files::WriteText(data.File("Raffle.json"), "{\"other\": 1}"));
    ASSERT_TRUE(panel.SaveCopy(QUrl::fromLocalFile(chosen)));
    // The chosen Raffle.csv is replaced on each save, but a differing file beside it is left alone
    // and the record moves on to "Raffle (2).json".
    EXPECT_EQ(Files::ReadText(data.File("Raffle.json")), "{\"other\": 1}");
    EXPECT_EQ(Files::ReadText(data.File("Raffle (2).json")), "{}");

    // A file gone missing saves and copies nothing.
    Files::Delete(record);
    const QString elsewhere = data.File("Elsewhere.csv");
    EXPECT_FALSE(panel.SaveCopy(QUrl::fromLocalFile(elsewhere)));
    // The results file still exists and could have been saved. The missing record stops the whole
    // save, so half a pair is not left behind.
    EXPECT_FALSE(Files::Exists(elsewhere));
    EXPECT_FALSE(panel.Copy());
}

TEST_F(SharePanelControllerTest, OpenFolderOpensTheFilesFolderOrShowsItsPath) {
    FakeDeviceServices device;
    // This toast is the one OpenFolder speaks through when the folder cannot be opened.
    PelmoraToast toast;
    EXPECT_TRUE(Share(screenshot, "t").OpenFolder());
    // The URL names the folder, not the shared file in it.
    EXPECT_EQ(device.openedUrls, QList<QUrl>({QUrl::fromLocalFile(data.Path())}));
    EXPECT_FALSE(toast.IsVisible());

    // Nothing opens folders here: the toast tells where the file is.
    device.opensUrls = false;
    EXPECT_FALSE(Share(cageFile, "t").OpenFolder());
    EXPECT_TRUE(toast.IsVisible());
    // The message uses the platform's own separators, so the user can paste the path into a file
    // manager.
    EXPECT_EQ(toast.Message(), QDir::toNativeSeparators(QFileInfo(cageFile).absolutePath()));
}

}  // namespace
