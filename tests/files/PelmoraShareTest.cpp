/*
 * Runs PelmoraShare in a headless app one frame at a time and checks what reaches the share sheet.
 * A screenshot share first calls a capture function, replaced here by one that writes a small
 * numbered text file, then looks for that file over later frames and passes it on; a plain file
 * share reaches the sheet within the call. The fake sheet logs its calls in order and reads the
 * file at the moment of sharing. Frames advance only when a test asks, so a check can sit between
 * two known frames.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <memory>
#include <stdexcept>

#include "HeadlessApp.h"
#include "TempDataDir.h"
#include "core/DrumvoltaApp.h"
#include "device/ShareSheet.h"
#include "files/PelmoraShare.h"
#include "platform/Files.h"
#include "platform/FrameLoop.h"

namespace {

// Records every call of a share request, and what the shared file held when it was shared.
class FakeShareSheet : public ShareSheet {
public:
    // Registers itself as the global sheet for its own lifetime; the destructor clears the pointer
    // so that no later test reaches a dead object.
    FakeShareSheet() { ShareSheet::SetInstance(this); }
    ~FakeShareSheet() override { ShareSheet::SetInstance(nullptr); }

    void NewRequest() override { calls.append("new"); }
    void AddFile(const QString& path) override {
        calls.append("file " + path);
        file = path;
    }
    void SetSubject(const QString& subject) override { calls.append("subject " + subject); }
    void SetText(const QString& text) override { calls.append("text " + text); }
    void Share() override {
        calls.append("share");
        if (throwOnShare) {
            throw std::runtime_error("no share sheet");
        }
        // Read now, not in the test, because the next screenshot share deletes the file.
        sharedContents.append(QString::fromUtf8(Files::ReadBytes(file)));
    }

    QStringList calls;
    QStringList sharedContents;
    QString file;
    bool throwOnShare = false;
};

class PelmoraShareTest : public ::testing::Test {
protected:
    PelmoraShareTest() {
        HeadlessApp::Options options;
        options.firstScene.clear();
        options.dataFolder = data.Path();
        options.registerScenes = false;
        services = std::make_unique<HeadlessApp>(options);
        screen = std::make_unique<Behaviour>();
        // The fixture keeps a plain pointer and never deletes it; no test uses it after
        // screen.reset().
        share = new PelmoraShare(screen.get());
        // Stands in for the window capture; notes where in the frame it ran.
        share->SetCaptureFunction([this](const QString& path) {
            FrameLoop& loop = services->Loop();
            captures.push_back(
                {loop.FrameCount(), loop.InFrame() && routinesDone == loop.FrameCount()});
            // The capture is already in the list here, so the first picture holds "capture 1". A
            // failing capture is still counted but writes nothing.
            return !captureFails &&
                   Files::WriteBytes(path,
                                     QStringLiteral("capture %1").arg(captures.size()).toUtf8());
        });
        // Runs after the frame's other routine subscribers, so routinesDone equals the frame
        // number only once they are through. The starting value -1 matches no frame.
        routinesStage = services->Loop().SubscribeLast(
            FrameStage::Routines, [this] { routinesDone = services->Loop().FrameCount(); });
    }

    FrameLoop& Loop() { return services->Loop(); }
    QString ScreenshotPath() const { return Files::DataFolder() + "/screenshot.png"; }

    struct Capture {
        std::int64_t frame;
        bool afterTheFramesRoutines;
    };

    // Members are destroyed in reverse order: the subscription goes before the loop it belongs to,
    // and the data folder goes last.
    TempDataDir data;
    std::unique_ptr<HeadlessApp> services;
    FakeShareSheet sheet;
    std::unique_ptr<Behaviour> screen;
    PelmoraShare* share = nullptr;
    std::vector<Capture> captures;
    bool captureFails = false;
    std::int64_t routinesDone = -1;
    FrameLoop::Subscription routinesStage;
};

TEST_F(PelmoraShareTest, ScreenshotIsCapturedAtTheEndOfTheFrameAndSharedWithTheAppsText) {
    share->ShareScreenshot("7");
    EXPECT_TRUE(captures.empty());
    EXPECT_TRUE(sheet.calls.isEmpty());

    Loop().RunFrames(1);
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(captures[0].frame, Loop().FrameCount());
    EXPECT_TRUE(captures[0].afterTheFramesRoutines);

    Loop().RunFrames(10);
    QString shareText;
    QString appName;
    services->App().GetShareInfo("7", shareText, appName);
    ASSERT_TRUE(shareText.contains("7"));
    EXPECT_EQ(sheet.calls, QStringList({"new", "file " + ScreenshotPath(), "subject screenshot.png",
                                        "text " + shareText, "share"}));
    EXPECT_EQ(share->RunningRoutineCount(), 0);
}

TEST_F(PelmoraShareTest, SecondScreenshotShareWaitsForItsOwnCapture) {
    share->ShareScreenshot("1");
    Loop().RunFrames(10);
    ASSERT_EQ(sheet.sharedContents, QStringList({"capture 1"}));

    share->ShareScreenshot("2");
    // The first picture is gone at once, so it cannot be shared again in place of the second.
    EXPECT_FALSE(Files::Exists(ScreenshotPath()));
    Loop().RunFrames(10);
    EXPECT_EQ(sheet.sharedContents, QStringList({"capture 1", "capture 2"}));
}

TEST_F(PelmoraShareTest, LeavingTheScreenBeforeTheCaptureSharesNothing) {
    share->ShareScreenshot("7");
    screen.reset();
    Loop().RunFrames(400);
    EXPECT_TRUE(captures.empty());
    EXPECT_TRUE(sheet.calls.isEmpty());
}

TEST_F(PelmoraShareTest, KeepsLookingForAScreenshotThatIsLateAndThenLooksEveryFrame) {
    captureFails = true;
    share->ShareScreenshot("7");
    // One capture and one live routine after 360 frames show that the wait goes on without asking
    // for a second picture.
    Loop().RunFrames(6 * 60);
    EXPECT_EQ(captures.size(), 1u);
    EXPECT_TRUE(sheet.calls.isEmpty());
    EXPECT_EQ(share->RunningRoutineCount(), 1);

    ASSERT_TRUE(Files::WriteBytes(ScreenshotPath(), "late"));
    Loop().RunFrames(1);
    EXPECT_EQ(sheet.sharedContents, QStringList({"late"}));
}

TEST_F(PelmoraShareTest, SharesAFileAtOnceWithItsNameAsTheSubject) {
    const QString path = Files::InDataFolder("drumvolta_20240131174502.vqx");
    ASSERT_TRUE(Files::WriteText(path, "app:drumvolta"));
    share->ShareFile("Drumvolta", path);
    EXPECT_EQ(sheet.calls,
              QStringList({"new", "file " + path, "subject drumvolta_20240131174502.vqx",
                           "text Drumvolta", "share"}));
    // The file stays for the next share.
    EXPECT_TRUE(Files::Exists(path));

    sheet.throwOnShare = true;
    // The fake throws from Share(), and the exception has to stop inside ShareFile.
    EXPECT_NO_THROW(share->ShareFile("Drumvolta", path));
}

}  // namespace
