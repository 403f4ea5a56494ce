// An import killed half-way leaves nothing behind: a child process imports a cage of 500
// pictures through the import screen and is killed with SIGKILL in the middle; the next start
// must leave no picture file that no stored cage names.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QThread>
#include <cstdio>
#include <memory>

#include "CageFilePhone.h"
#include "HeadlessApp.h"
#include "TempDataDir.h"
#include "cages/UserCage.h"
#include "cages/UserCageManager.h"
#include "audio/DrumvoltaAudioManager.h"
#include "core/DrumvoltaApp.h"
#include "files/InterfaceImport.h"
#include "files/UserCageImporterExporter.h"
#include "platform/Base64.h"
#include "platform/Files.h"
#include "platform/SceneManager.h"
#include "tools/Tools.h"

namespace {

constexpr const char* kChildVariable = "DRUMVOLTA_IMPORT_CRASH_CHILD";
constexpr int kPictures = 500;

std::unique_ptr<HeadlessApp> StartApp(const QString& folder) {
    return std::make_unique<HeadlessApp>(5, QStringList{"CageList", "Spin"}, folder);
}

// The child: imports the file through the screen to its end; exits 0 once it is stored.
int RunChild(const QString& request) {
    const QStringList parts = request.split(QLatin1Char('|'));
    if (parts.size() != 2) {
        return 2;
    }
    const std::unique_ptr<HeadlessApp> services = StartApp(parts.at(0));
    services->App().OnOpenWithUrl(parts.at(1));
    services->Loop().RunFrames(1);
    auto* screen = qobject_cast<InterfaceImport*>(services->Scenes().CurrentController());
    if (!screen) {
        return 4;
    }
    QElapsedTimer clock;
    clock.start();
    while (!screen->ResultsVisible() && clock.elapsed() < 120000) {
        services->Loop().RunFrames(1);
        QThread::yieldCurrentThread();
    }
    return screen->ResultsVisible() && screen->ImportedCageIndex() == 0 ? 0 : 5;
}

QString CurrentTestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return QString::fromLatin1(info->test_suite_name()) + QLatin1Char('.') +
           QString::fromLatin1(info->name());
}

// A cage file of `pictures` balls, each with a picture of its own.
QByteArray PictureCageFile(int pictures) {
    QByteArray file =
        "app:es.pelmora.drumvolta\nfileformat:v1\ndata:cage\nappversion:1.0.0\n"
        "platform:android\nname:UGljdHVyZXM=\ncolor:FFFFFFFF\nnumberofballs:" +
        QByteArray::number(pictures);
    for (int b = 0; b < pictures; ++b) {
        const QByteArray key = "\nball" + QByteArray::number(b);
        file += key + "text:" + QByteArray::number(b).toBase64() + key + "color:FF0000FF" + key +
                "picture:" + Base64::Encode(MakePng(24, 24, b)) + key + "sound:Stock/Tada" +
                key + "resulttextalignment:middle" + key + "numcopies:1" + key +
                "textcolor:000000FF";
    }
    return file + "\npicture:";
}

// The picture files of the data folder that no stored cage names, and every file still in
// the staging folder.
QStringList Unnamed(const QString& folder, const UserCageManager& store) {
    QSet<QString> named;
    for (int i = 0; i < store.GetNumCages(); ++i) {
        for (const auto& ball : store.GetCage(i)->Balls()) {
            if (ball->HasPicture()) {
                named << QFileInfo(ball->PicturePath()).fileName()
                      << QFileInfo(Tools::GetSmallImageFileNameFromBigImageFilename(
                                       ball->PicturePath()))
                             .fileName();
            }
        }
    }
    QStringList unnamed;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("image-*")}, QDir::Files)) {
        if (!named.contains(name)) {
            unnamed.append(name);
        }
    }
    for (const QString& path : Files::FilesIn(UserCageImporterExporter::StagingFolder())) {
        unnamed.append(QStringLiteral("staged ") + QFileInfo(path).fileName());
    }
    return unnamed;
}

// Picture files anywhere under the folder, written in full or not.
int PicturesUnder(const QString& folder) {
    int count = 0;
    QDirIterator it(folder, {QStringLiteral("image-*")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    for (; it.hasNext(); it.next()) {
        ++count;
    }
    return count;
}

TEST(ImportCrash, AKilledImportLeavesNoPictureThatNoCageNames) {
    // The same test started again by itself as the child.
    if (const QString request = qEnvironmentVariable(kChildVariable); !request.isEmpty()) {
        const int code = RunChild(request);
        std::fflush(stdout);
        _exit(code);
    }
    TempDataDir data;
    const QString folder = data.File(QStringLiteral("data"));
    const QString file = data.File(QStringLiteral("pictures.vqx"));
    ASSERT_TRUE(Files::WriteBytes(file, PictureCageFile(kPictures)));

    // Killed once a few, half and nearly all of the pictures are staged; then left to finish.
    for (const int killAt : {2, kPictures, 2 * kPictures - 4, -1}) {
        SCOPED_TRACE(killAt);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kChildVariable), folder + QLatin1Char('|') + file);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=") + CurrentTestName()});
        ASSERT_TRUE(child.waitForStarted(5000));
        if (killAt > 0) {
            QElapsedTimer clock;
            clock.start();
            while (PicturesUnder(folder) < killAt && child.state() == QProcess::Running &&
                   clock.elapsed() < 60000) {
                QThread::usleep(200);
            }
            ASSERT_EQ(child.state(), QProcess::Running) << "the import ended before the kill";
            ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
            ASSERT_TRUE(child.waitForFinished(10000));
            EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
            EXPECT_GE(PicturesUnder(folder), killAt);
        } else {
            ASSERT_TRUE(child.waitForFinished(120000));
            EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(child.exitCode(), 0);
        }

        // The next start.
        const std::unique_ptr<HeadlessApp> services = StartApp(folder);
        const QStringList unnamed = Unnamed(folder, services->CageStore());
        EXPECT_TRUE(unnamed.isEmpty())
            << unnamed.size() << " left, the first " << unnamed.value(0).toStdString();
        if (killAt < 0) {
            ASSERT_EQ(services->CageStore().GetNumCages(), 1);
            EXPECT_EQ(QDir(folder).entryList({QStringLiteral("image-*")}, QDir::Files).size(),
                      2 * kPictures);
        } else {
            EXPECT_EQ(services->CageStore().GetNumCages(), 0);
        }
    }
}

// A kill after the cage was stored but before its files left the staging folder: the start
// moves them where the cage or the sound gallery names them, and drops whatever no cage or
// gallery entry names.
TEST(ImportCrash, AStartFinishesAStoredImportAndDropsTheRest) {
    TempDataDir data;
    const QString folder = data.File(QStringLiteral("data"));
    const QString big = folder + QStringLiteral("/image-2024-01-31-17-45-02-0.png");
    const QString small = Tools::GetSmallImageFileNameFromBigImageFilename(big);
    const QString sound = folder + QStringLiteral("/sound-2024-01-31-17-45-02-0.wav");
    {
        const std::unique_ptr<HeadlessApp> services = StartApp(folder);
        ASSERT_TRUE(Files::MakeFolder(UserCageImporterExporter::StagingFolder()));
        for (const QString& path : {big, small, folder + QStringLiteral("/image-orphan.png")}) {
            ASSERT_TRUE(Files::WriteBytes(UserCageImporterExporter::StagedPath(path), "png"));
        }
        ASSERT_TRUE(Files::WriteBytes(
            UserCageImporterExporter::StagingFolder() + QStringLiteral("/sound-x.mp3.Ab12Cd"),
            "half a sound"));
        for (const QString& path : {sound, folder + QStringLiteral("/sound-orphan.wav")}) {
            ASSERT_TRUE(Files::WriteBytes(UserCageImporterExporter::StagedPath(path), "wav"));
        }
        ASSERT_TRUE(services->AudioManager().AddNewSoundToExternalGallery(QStringLiteral("Bell"),
                                                                          sound));
        UserCage::BallList balls{std::make_shared<UserCageBall>(
            QStringLiteral("1"), Color::White(), big, nullptr, ResultTextAlignment::Id::Middle, 1,
            QStringLiteral("000000"))};
        ASSERT_TRUE(services->CageStore().AddNewCage(
            std::make_shared<UserCage>(QStringLiteral("Stored"), balls, QString(), "FFFFFF")));
    }
    const std::unique_ptr<HeadlessApp> services = StartApp(folder);
    EXPECT_TRUE(Files::Exists(big));
    EXPECT_TRUE(Files::Exists(small));
    EXPECT_TRUE(Files::Exists(sound));
    EXPECT_FALSE(Files::Exists(folder + QStringLiteral("/sound-orphan.wav")));
    EXPECT_EQ(Unnamed(folder, services->CageStore()).join(' ').toStdString(), "");
}

}  // namespace
