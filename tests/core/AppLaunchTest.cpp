// Launches of the app at the same moment: one app per data folder, which takes the other's
// file and stores both cages whole.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "HeadlessApp.h"
#include "TempDataDir.h"
#include "TestCageFiles.h"
#include "TestChild.h"
#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"
#include "core/Scenes.h"
#include "files/FileOpenHelper.h"
#include "files/InterfaceImport.h"
#include "platform/Files.h"
#include "platform/SceneManager.h"
#include "platform/SingleInstance.h"

namespace {

enum LaunchExit {
    kRan = 0,
    kHandedOver = 10,
    kNotAnswering = 11,
    kUnlockable = 12,
    kNoStore = 13,
    kImportFailed = 14,
    kTimedOut = 15,
    kBadRequest = 16,
};

struct CageKind {
    const char* name;
    const char* prefix;
    int balls;
};
// Big enough that the other launch's file usually comes while the first is being imported.
const CageKind kAlpha = {"Alpha", "a", 200};
const CageKind kBravo = {"Bravo", "b", 150};

// The screens an import leads to are stubs.
QStringList StubScreens() {
    return {Scenes::CAGELIST, Scenes::SPIN};
}

// One launch of the app with a cage file, as main does it: claim the folder (handing the file
// over when another app has it), else start, import the files in the order they came, and
// leave each result as a user would. Arguments: data folder, cage file, number of cages to
// wait for, and the moment (ms since the epoch) to start at.
int Launch(const QStringList& arguments) {
    if (arguments.size() != 4) {
        return kBadRequest;
    }
    const qint64 startAt = arguments.at(3).toLongLong();
    while (QDateTime::currentMSecsSinceEpoch() < startAt) {
    }
    Files::SetDataFolder(arguments.at(0));
    QStringList filesToOpen{arguments.at(1)};
    SingleInstance single(Files::DataFolder());
    switch (single.ClaimFolder(arguments.at(1), [&filesToOpen](const QString& path) {
        if (!path.isEmpty()) {
            filesToOpen.append(path);
        }
    })) {
        case SingleInstance::Claim::Running:
            break;
        case SingleInstance::Claim::HandedOver:
            return kHandedOver;
        case SingleInstance::Claim::NotAnswering:
            return kNotAnswering;
        case SingleInstance::Claim::Unlockable:
            return kUnlockable;
    }
    HeadlessApp::Options options;
    options.standIns = StubScreens();
    options.firstScene.clear();  // not without a store
    options.dataFolder = Files::DataFolder();
    HeadlessApp services(options);
    if (!services.IsOk()) {
        return kNoStore;
    }
    services.LoadFirstScene(Scenes::START);
    DrumvoltaApp& app = services.App();
    const FrameLoop::Subscription openFiles =
        services.Loop().Subscribe(FrameStage::EndOfFrame, [&] {
            if (app.IsInitialized()) {
                for (const QString& path : std::exchange(filesToOpen, QStringList())) {
                    services.Files().OnOpenWithUrl(path);
                }
            }
        });
    const int expectedCages = arguments.at(2).toInt();
    bool waited = false;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000) {
        QCoreApplication::processEvents();
        services.Loop().RunFrames(1);
        // Frames take time in the app, and an import reads one ball per frame.
        QThread::msleep(1);
        if (!waited && !app.PendingImports().isEmpty()) {
            // For the figures: the other file came while this one was being imported.
            waited = true;
            std::printf("waited\n");
            std::fflush(stdout);
        }
        auto* screen = qobject_cast<InterfaceImport*>(services.Scenes().CurrentController());
        if (screen && screen->ResultsVisible()) {
            if (screen->ResultValue() != int(InterfaceImport::ImportResult::Ok)) {
                return kImportFailed;
            }
            screen->ClickBack();
        }
        if (services.CageStore().GetNumCages() >= expectedCages && !app.IsImportRunning() &&
            filesToOpen.isEmpty() && app.PendingImports().isEmpty()) {
            return kRan;
        }
    }
    return kTimedOut;
}
[[maybe_unused]] const bool kLaunchRegistered = RegisterTestChild("launch", Launch);

// The cage is the file's cage, every ball of it and nothing of the other file.
bool IsWhole(const UserCage& cage, const CageKind& kind) {
    if (cage.Name() != QLatin1String(kind.name) || cage.GetNumberOfBalls() != kind.balls) {
        return false;
    }
    for (int b = 0; b < kind.balls; ++b) {
        if (cage.GetBallAt(b)->Text() != QLatin1String(kind.prefix) + QString::number(b)) {
            return false;
        }
    }
    return true;
}

TEST(AppLaunch, TwoLaunchesAtOnceAreOneAppThatStoresBothCagesWhole) {
    constexpr int kTries = 20;
    int survivals = 0;
    int waitedForAnImport = 0;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        SCOPED_TRACE(attempt);
        TempDataDir data;
        const QString folder = data.File(QStringLiteral("data"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const CageKind kinds[] = {kAlpha, kBravo};
        QString files[2];
        for (int k = 0; k < 2; ++k) {
            files[k] = data.File(QString::fromLatin1(kinds[k].name) + QStringLiteral(".vqx"));
            ASSERT_TRUE(Files::WriteBytes(
                files[k], TestCageFile(QString::fromLatin1(kinds[k].name),
                                       QString::fromLatin1(kinds[k].prefix), kinds[k].balls)));
        }
        // One launch names the folder as "data" from beside it, the other by its full path.
        const qint64 startAt = QDateTime::currentMSecsSinceEpoch() + 700;
        QProcess launches[2];
        for (int k = 0; k < 2; ++k) {
            const bool relative = (k + attempt) % 2 == 0;
            launches[k].setWorkingDirectory(data.Path());
            StartTestChild(launches[k], "launch",
                           {relative ? QStringLiteral("data") : folder, files[k],
                            QStringLiteral("2"), QString::number(startAt)});
        }
        QList<int> exits;
        for (QProcess& launch : launches) {
            ASSERT_TRUE(launch.waitForFinished(90000));
            exits.append(launch.exitStatus() == QProcess::NormalExit ? launch.exitCode() : -1);
            waitedForAnImport += launch.readAllStandardOutput().contains("waited\n") ? 1 : 0;
        }
        std::sort(exits.begin(), exits.end());
        EXPECT_EQ(exits, (QList<int>{kRan, kHandedOver}));

        HeadlessApp services(1, StubScreens(), folder);
        ASSERT_TRUE(services.IsOk());
        UserCageManager& cages = services.CageStore();
        ASSERT_EQ(cages.GetNumCages(), 2);
        const bool alphaFirst = cages.GetCage(0)->Name() == QLatin1String(kAlpha.name);
        const bool whole = IsWhole(*cages.GetCage(alphaFirst ? 0 : 1), kAlpha) &&
                           IsWhole(*cages.GetCage(alphaFirst ? 1 : 0), kBravo);
        EXPECT_TRUE(whole);
        survivals += whole ? 1 : 0;
    }
    std::printf("Simultaneous launches: %d tries, %d with both cages stored whole, %d in which "
                "the handed-over file waited for the other's import\n",
                kTries, survivals, waitedForAnImport);
    ::testing::Test::RecordProperty("tries", kTries);
    ::testing::Test::RecordProperty("survivals", survivals);
    ::testing::Test::RecordProperty("waited", waitedForAnImport);
}

}  // namespace
