/*
 * Tests how a picked or opened file reaches the app: the parsing of the picker's text, the way
 * from LaunchPickFile through the FilePicker to the callback, and the opening of a file with the
 * app, which leads to the import scene. Failures show as toasts, so the tests run frames on the
 * loop before they read the message.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <memory>

#include "HeadlessApp.h"
#include "TempDataDir.h"
#include "core/DrumvoltaApp.h"
#include "device/PelmoraToast.h"
#include "files/FileOpenHelper.h"
#include "platform/FilePicker.h"
#include "platform/SceneManager.h"

namespace {

// The text is an extension, one star and a path. With nothing before the star the extension comes
// from the path, in lower case: photo.JPG gives jpg, while the dot in the folder u.d does not
// count. No star, or two, leaves both fields empty.
TEST(FileOpenHelperFileData, PickerDataTexts) {
    struct Case {
        const char* text;
        const char* path;
        const char* extension;
    } cases[] = {
        {"PNG*/home/u/a.png", "/home/u/a.png", "png"},
        {"*/home/u/photo.JPG", "/home/u/photo.JPG", "jpg"},
        {"*/home/u.d/noextension", "/home/u.d/noextension", ""},
        {"/home/u/a.png", "", ""},
        {"a*b*c", "", ""},
        {"vqx*", "", "vqx"},
    };
    for (const Case& c : cases) {
        const FileOpenHelperFileData data = FileOpenHelperFileData::CreateFromString(c.text);
        EXPECT_EQ(data.Path, c.path) << c.text;
        EXPECT_EQ(data.OriginalExtension, c.extension) << c.text;
    }
}

class FileOpenHelperTest : public ::testing::Test {
protected:
    // Starts without a first scene or registered scenes, so a test registers what it needs. The
    // data folder is declared before the services because they use its path and must be destroyed
    // first.
    FileOpenHelperTest() {
        HeadlessApp::Options options;
        options.firstScene.clear();
        options.dataFolder = data.Path();
        options.registerScenes = false;
        services = std::make_unique<HeadlessApp>(options);
        services->Frames(1);
    }
    TempDataDir data;
    std::unique_ptr<HeadlessApp> services;
};

TEST_F(FileOpenHelperTest, OnlyTheLatestPickIsAnsweredAndAnEmptyPickIsABadFormat) {
    FileOpenHelper& helper = services->Files();
    FilePicker& picker = services->Picker();
    QStringList first;
    QStringList second;
    helper.LaunchPickFile(FileOpenHelper::eFileType::Image,
                          [&](const FileOpenHelperFileData& d) { first.append(d.Path); });
    EXPECT_TRUE(picker.IsPending());
    EXPECT_TRUE(picker.NameFilters().first().contains("*.png"));
    // Launched while the first pick is still pending, this one replaces it: the choice below goes
    // to second, and first stays empty.
    helper.LaunchPickFile(FileOpenHelper::eFileType::Any,
                          [&](const FileOpenHelperFileData& d) { second.append(d.Path); });
    const QString file = data.File("cage.vqx");
    // Opening for writing creates the empty file, and the temporary QFile closes it at once.
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
    picker.Chosen(QUrl::fromLocalFile(file));
    EXPECT_TRUE(first.isEmpty());
    EXPECT_EQ(second, QStringList({file}));
    EXPECT_FALSE(picker.IsPending());

    // An empty pick gives no callback, so second keeps its one entry and only the toast reports
    // it.
    helper.FileSelectedFromPlugin("");
    EXPECT_EQ(second.size(), 1);
    services->Loop().RunFrames(2);
    EXPECT_EQ(services->Toast().Message(), "Invalid format");
}

// A window whose file dialog is gone, or is no dialog that QML shows: the tap says so in a toast
// and the pick is never answered.
TEST_F(FileOpenHelperTest, APickerThatCannotShowItsDialogSaysSoAndNeverCallsBack) {
    FilePicker& picker = services->Picker();
    const QString late = data.File("late.vqx");
    ASSERT_TRUE(QFile(late).open(QIODevice::WriteOnly));
    // The first pass destroys the object after attaching it; the second keeps it alive, but a
    // plain QObject has nothing to open as a dialog.
    for (const bool dialogGone : {true, false}) {
        auto notADialog = std::make_unique<QObject>();
        picker.AttachDialog(notADialog.get());
        if (dialogGone) {
            notADialog.reset();
        }
        int calls = 0;
        services->Files().LaunchPickFile(FileOpenHelper::eFileType::Any,
                                         [&](const FileOpenHelperFileData&) { ++calls; });
        EXPECT_FALSE(picker.IsPending());
        services->Loop().RunFrames(2);
        EXPECT_TRUE(services->Toast().IsVisible());
        EXPECT_EQ(services->Toast().Message(), "File could not be read.");
        // A choice that arrives after the failed launch must find no callback waiting.
        picker.Chosen(QUrl::fromLocalFile(late));
        EXPECT_EQ(calls, 0);
    }
}

TEST_F(FileOpenHelperTest, FilesOpenedWithTheAppReachTheImportScreen) {
    // An empty Behaviour is enough, as only the active scene's name is checked.
    services->Scenes().Register("Import", [] { return new Behaviour(); });
    services->Files().OnOpenWithUrl("");
    services->Loop().RunFrames(1);
    EXPECT_EQ(services->App().CagePathToImport(), "");
    services->Files().OnOpenWithUrl("/tmp/x.vqx");
    services->Loop().RunFrames(1);
    EXPECT_EQ(services->App().CagePathToImport(), "/tmp/x.vqx");
    EXPECT_EQ(services->Scenes().ActiveSceneName(), "Import");
}

}  // namespace
