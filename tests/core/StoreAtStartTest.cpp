#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cstdio>
#include <memory>
#include <vector>

#include "TestChild.h"
#include "HeadlessApp.h"
#include "TempDataDir.h"
#include "audio/DrumvoltaAudioManager.h"
#include "audio/DrumvoltaResultAudioElement.h"
#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "cages/UserCageManager.h"
#include "core/AppServices.h"
#include "core/DrumvoltaApp.h"
#include "device/PelmoraToast.h"
#include "platform/Files.h"
#include "platform/FrameLoop.h"
#include "text/PelmoraLanguage.h"

namespace {

std::shared_ptr<UserCage> SmallCage(int n) {
    UserCage::BallList balls;
    for (int j = 0; j < 3; ++j) {
        balls.append(std::make_shared<UserCageBall>(
            QStringLiteral("ball %1.%2").arg(n).arg(j), Color{1, 0, 0, 1}, QString(),
            DrumvoltaAudioManager::GetResultStockSoundByName(QStringLiteral("Tada")),
            ResultTextAlignment::Id::Middle, 1, QStringLiteral("FFFFFF")));
    }
    return std::make_shared<UserCage>(QStringLiteral("cage %1").arg(n), std::move(balls),
                                      QString(), QStringLiteral("00FF00"));
}

HeadlessApp::Options HeadlessOptions(const QString& folder) {
    HeadlessApp::Options options;
    options.firstScene.clear();
    options.dataFolder = folder;
    options.registerScenes = false;
    return options;
}

// Every message the toast shows while `seconds` of frames run.
QStringList ToastsDuring(AppServices& services, double seconds) {
    QStringList shown;
    for (int i = 0; i < int(seconds * 60); ++i) {
        services.Loop().RunFrames(1);
        const QString message = services.Toast().Message();
        if (services.Toast().IsVisible() && (shown.isEmpty() || shown.last() != message)) {
            shown.append(message);
        }
    }
    return shown;
}

// A damaged store is replaced by one holding what could be read; the toast tells, in the
// app's language, how many cages came back.
TEST(StoreAtStartTest, ADamagedStoreSaysHowManyCagesCameBack) {
    TempDataDir data;
    {
        HeadlessApp services(HeadlessOptions(data.Path()));
        services.Loop().RunFrames(2);
        services.App().SetLanguage(PelmoraLanguage::Spanish);
        for (int n = 0; n < 5; ++n) {
            ASSERT_TRUE(services.CageStore().AddNewCage(SmallCage(n)));
        }
    }
    QFile file(data.File(AppServices::StoreFileName()));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.write(QByteArray(16, 'x'));  // SQLite no longer knows it; its pages are all there
    file.close();

    HeadlessApp services(HeadlessOptions(data.Path()));
    ASSERT_TRUE(services.IsOk());
    ASSERT_TRUE(services.StoreWasRecovered());
    EXPECT_EQ(services.CagesRecovered(), 5);
    const QStringList toasts = ToastsDuring(services, 1.0);
    ASSERT_EQ(toasts.size(), 1) << toasts.join(" | ").toStdString();
    EXPECT_TRUE(toasts[0].contains(QStringLiteral("Bombos recuperados: 5")))
        << toasts[0].toStdString();
    ASSERT_EQ(services.CageStore().GetNumCages(), 5);
    EXPECT_EQ(services.CageStore().GetCage(4)->GetBallAt(2)->Text(), QStringLiteral("ball 4.2"));
}

// Runs the app's services over the data folder in arguments[0] as another user when run as
// root, tries to add a cage and says what the user was told.
int StartOnAReadOnlyStore(const QStringList& arguments) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
        return 3;
    }
    HeadlessApp services(HeadlessOptions(arguments.value(0)));
    QStringList toasts = ToastsDuring(services, 4.5);
    std::printf("ok=%d readOnly=%d cages=%d\n", int(services.IsOk()),
                int(services.StoreIsReadOnly()), services.CageStore().GetNumCages());
    const bool added = services.CageStore().AddNewCage(SmallCage(9));
    toasts += ToastsDuring(services, 0.5);
    std::printf("added=%d cages=%d\ntoasts: %s\n", int(added), services.CageStore().GetNumCages(),
                qPrintable(toasts.join(QStringLiteral(" | "))));
    return 0;
}
[[maybe_unused]] const bool kStartOnAReadOnlyStoreRegistered =
    RegisterTestChild("start-on-a-read-only-store", StartOnAReadOnlyStore);

// On a medium that cannot be written the app runs with the cages it has, says so at start,
// and a change it cannot keep is refused with a message instead of failing silently.
TEST(StoreAtStartTest, AReadOnlyStoreSaysSoAndRefusesChangesWithAMessage) {
    TempDataDir data;
    {
        HeadlessApp services(HeadlessOptions(data.Path()));
        services.Loop().RunFrames(2);
        ASSERT_TRUE(services.CageStore().AddNewCage(SmallCage(1)));
    }
    // Nobody but the owner may write (and a test run as root hands the app to another user).
    ASSERT_EQ(::chmod(QFile::encodeName(data.Path()).constData(), geteuid() == 0 ? 0755 : 0555), 0);
    const TestChildRun run = RunTestChild("start-on-a-read-only-store", {data.Path()});
    ::chmod(QFile::encodeName(data.Path()).constData(), 0700);
    ASSERT_TRUE(run.finished && !run.crashed) << run.output.toStdString();
    const QString out = run.output;
    EXPECT_TRUE(out.contains(QStringLiteral("ok=1 readOnly=1 cages=1"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("added=0 cages=1"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("toasts: Your saved data can only be read: you can use "
                                            "your cages, but changes will not be kept. | Not "
                                            "saved: your saved data can only be read.\n")))
        << out.toStdString();
}

}  // namespace
