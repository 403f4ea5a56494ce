/*
 * Compares the cage export that runs as a routine with the direct export, and checks that a failed
 * or stopped run leaves no file. Cage builds the input, Start makes the routine, and Export runs
 * frames until the answer lands in an Outcome. The routine's callbacks write to that Outcome by
 * reference, so it has to outlive the routine.
 */
#include <gtest/gtest.h>

#include <QThread>
#include <QThreadPool>

#include "CageFilePhone.h"
#include "audio/AudioElement.h"
#include "cages/UserCageBall.h"
#include "core/PelmoraApp.h"

namespace {

using ExportError = UserCageImporterExporter::ExportError;

// The cage file written by the export routine, on the worker, as the cage options share it.
class CageFileExportTest : public ::testing::Test {
protected:
    void SetUp() override { PelmoraApp::SetCurrentVersionForTesting(QStringLiteral("7.3.1")); }
    void TearDown() override {
        // Waits first, so that work still in the pool ends under the test version and before the
        // fixture's members, the phone with its data folder among them, are destroyed.
        QThreadPool::globalInstance()->waitForDone();
        PelmoraApp::SetCurrentVersionForTesting(QString());
    }

    // Pictures on some balls and the cage, a user sound on two balls.
    std::shared_ptr<UserCage> Cage(int numBalls) {
        const QString soundPath = phone->DataFolder() + QStringLiteral("/Bell.wav");
        // EXPECT and not ASSERT, since a failed ASSERT returns without a value and this function
        // has to return a cage.
        EXPECT_TRUE(Files::WriteBytes(soundPath, "RIFFbell and more"));
        sound = phone->Audio().AddNewSoundToExternalGallery(
            QStringLiteral("Bell"), soundPath, QStringLiteral("0123456789abcdef0123456789abcdef"));
        UserCage::BallList balls;
        for (int b = 0; b < numBalls; ++b) {
            QString picture;
            // Every third ball gets a picture: of 6 balls, 0 and 3; of 40, the 14 balls from 0 to
            // 39. Width and seed follow the ball number, so the pictures differ.
            if (b % 3 == 0) {
                picture = phone->Outside(QStringLiteral("ball%1.png").arg(b));
                EXPECT_TRUE(Files::WriteBytes(picture, MakePng(30 + b, 20, b)));
            }
            balls.append(std::make_shared<UserCageBall>(
                QStringLiteral("Ball %1").arg(b), Color{0.5f, 0.25f, 1.0f, 1.0f}, picture,
                b < 2 ? sound : nullptr, ResultTextAlignment::Id::Top, 1 + b % 2,
                QStringLiteral("FFFFFF")));
        }
        const QString cagePicture = phone->Outside(QStringLiteral("cage.png"));
        EXPECT_TRUE(Files::WriteBytes(cagePicture, MakePng(16, 16, 99)));
        return std::make_shared<UserCage>(QStringLiteral("Class"), balls, cagePicture,
                                          QStringLiteral("FF8800"));
    }

    struct Outcome {
        bool called = false;
        QString path;
        ExportError error = ExportError::None;
        QList<std::pair<int, int>> progress;
    };

    // Runs the routine's frames until it answers.
    Outcome Export(Routine routine, Outcome& out) {
        RoutineHost host;
        host.StartRoutine(std::move(routine));
        // Gives up after 5000 frames, about five seconds or more with the sleep. An unanswered run
        // keeps called false and error None, which the tests' checks then report.
        for (int frame = 0; frame < 5000 && !out.called; ++frame) {
            loop.RunFrames(1);
            QThread::msleep(1);
        }
        return out;
    }

    Routine Start(const std::shared_ptr<UserCage>& cage, Outcome& out) {
        return UserCageImporterExporter().WriteSharedCageFile(
            cage, [&out](int written, int toWrite) { out.progress.append({written, toWrite}); },
            [&out](const QString& path, ExportError error) {
                EXPECT_FALSE(out.called) << "answered twice";
                out.called = true;
                out.path = path;
                out.error = error;
            });
    }

    FrameLoop loop;
    std::unique_ptr<CageFilePhone> phone = std::make_unique<CageFilePhone>();
    std::shared_ptr<AudioElement> sound;
};

TEST_F(CageFileExportTest, TheWorkerWritesWhatTheDirectExportWrites) {
    const auto cage = Cage(40);
    const QByteArray direct = Files::ReadBytes(UserCageImporterExporter().CreateSharedCageFile(cage));
    // Two empty reads would count as equal in the comparison below.
    ASSERT_FALSE(direct.isEmpty());
    // The direct export's file has to go, or it could show up in the listing below beside the
    // worker's.
    for (const QString& file : phone->DataFiles(QStringLiteral("drumvolta_"))) {
        ASSERT_TRUE(Files::Delete(phone->DataFolder() + QLatin1Char('/') + file));
    }

    Outcome out;
    Export(Start(cage, out), out);
    ASSERT_TRUE(out.called);
    EXPECT_EQ(out.error, ExportError::None);
    EXPECT_EQ(Files::ReadBytes(out.path), direct);
    // The file alone, under its own name: nothing of the writing is left beside it.
    EXPECT_EQ(phone->DataFiles(QString()).filter(QStringLiteral("drumvolta_")),
              QStringList{QFileInfo(out.path).fileName()});
    ASSERT_FALSE(out.progress.isEmpty());
    // The 40 is the number of balls. Between the first and last report a count may repeat but not
    // fall.
    EXPECT_EQ(out.progress.first(), std::make_pair(0, 40));
    EXPECT_EQ(out.progress.last(), std::make_pair(40, 40));
    for (qsizetype i = 1; i < out.progress.size(); ++i) {
        EXPECT_LE(out.progress[i - 1].first, out.progress[i].first);
    }
}

// A sound's file that goes between the start and the writing would leave a file whose
// sounds end early: nothing is written instead. A routine stopped at once leaves no file.
TEST_F(CageFileExportTest, AFailedOrStoppedExportLeavesNoFile) {
    const auto cage = Cage(6);
    {
        Outcome out;
        // The routine is made while the sound's file still exists; the file is deleted before a
        // host runs it.
        Routine routine = Start(cage, out);
        ASSERT_TRUE(Files::Delete(AudioElement::PathFromFileAddress(sound->Filename())));
        Export(std::move(routine), out);
        ASSERT_TRUE(out.called);
        EXPECT_EQ(out.error, ExportError::WriteFailed);
        EXPECT_TRUE(out.path.isEmpty());
    }
    {
        Outcome out;
        {
            // The host's scope ends straight after the start, with no frame run in between. The
            // pool is then drained, so no late write can escape the listing at the end.
            RoutineHost host;
            host.StartRoutine(Start(cage, out));
        }
        QThreadPool::globalInstance()->waitForDone();
        EXPECT_FALSE(out.called);
    }
    {
        Outcome out;
        Export(Start(nullptr, out), out);
        EXPECT_EQ(out.error, ExportError::NoCage);
    }
    EXPECT_EQ(phone->DataFiles(QString()).filter(QStringLiteral("drumvolta_")), QStringList());
}

}  // namespace
