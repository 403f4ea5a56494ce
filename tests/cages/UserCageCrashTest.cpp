// A cage save or delete killed at a random moment must leave the store holding the cages as
// they were before it or as they are after it, every key of them, and must not have removed
// a picture that a remaining cage still shows.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <memory>
#include <random>
#include <thread>

#include "TempDataDir.h"
#include "cages/UserCageManager.h"
#include "platform/Files.h"
#include "platform/PreferenceStore.h"
#include "tools/PelmoraColorTools.h"
#include "tools/Tools.h"

namespace {

constexpr const char* kChildVariable = "DRUMVOLTA_CAGE_CRASH_CHILD";
constexpr int kBalls = UserCageManager::MAX_BALLS;
constexpr int kRounds = 50;

QString PicturePath(const QString& folder, int generation, int ball) {
    return QStringLiteral("%1/g%2-%3.png").arg(folder).arg(generation).arg(ball);
}

// A full cage in which every field depends on the generation, so a mix of two shows.
std::shared_ptr<UserCage> GenerationCage(int generation, const QString& folder) {
    using Id = ResultTextAlignment::Id;
    UserCage::BallList balls;
    balls.reserve(kBalls);
    for (int j = 0; j < kBalls; ++j) {
        const Color colour =
            PelmoraColorTools::GetColor((generation * 7 + j) % 256, j % 256, generation % 256);
        const QString textColour = PelmoraColorTools::ColorToString(
            PelmoraColorTools::GetColor(generation % 256, (j * 3) % 256, 0));
        balls.append(std::make_shared<UserCageBall>(QStringLiteral("g%1 %2").arg(generation).arg(j),
                                                    colour, PicturePath(folder, generation, j),
                                                    nullptr, static_cast<Id>((generation + j) % 3),
                                                    (generation + j) % 5 + 1, textColour));
    }
    OrderList order;
    order.SetDefaultOrder(kBalls, QString());
    order.ReorderList(generation % kBalls, (generation * 13 + 1) % kBalls);
    return std::make_shared<UserCage>(
        QStringLiteral("Cage g%1").arg(generation), std::move(balls),
        QStringLiteral("%1/cage-g%2.png").arg(folder).arg(generation),
        PelmoraColorTools::ColorToString(PelmoraColorTools::GetColor(generation % 256, 128, 64)),
        order);
}

bool SameCage(const UserCage& a, const UserCage& b) {
    const auto ColorToString = &PelmoraColorTools::ColorToString;
    if (a.Name() != b.Name() || ColorToString(a.CageColor()) != ColorToString(b.CageColor()) ||
        a.PicturePath() != b.PicturePath() || a.GetOrderString() != b.GetOrderString() ||
        a.GetNumberOfBalls() != b.GetNumberOfBalls()) {
        return false;
    }
    for (int j = 0; j < a.GetNumberOfBalls(); ++j) {
        const UserCageBall& x = *a.GetBallAt(j);
        const UserCageBall& y = *b.GetBallAt(j);
        if (x.Text() != y.Text() || ColorToString(x.Colour()) != ColorToString(y.Colour()) ||
            ColorToString(x.TextColour()) != ColorToString(y.TextColour()) ||
            x.PicturePath() != y.PicturePath() ||
            x.TextAlignmentForResult() != y.TextAlignmentForResult() ||
            x.NumCopies() != y.NumCopies() || x.ResultSoundId() != y.ResultSoundId()) {
            return false;
        }
    }
    return true;
}

bool PicturesExist(int generation, const QString& folder) {
    for (int j = 0; j < kBalls; ++j) {
        const QString big = PicturePath(folder, generation, j);
        if (!Files::Exists(big) ||
            !Files::Exists(Tools::GetSmallImageFileNameFromBigImageFilename(big))) {
            return false;
        }
    }
    return true;
}

void WriteFile(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write("png", 3), 3);
}

// Plain writes: only their existence matters, and a thousand synced files take seconds.
void MakePictures(int generation, const QString& folder) {
    for (int j = 0; j < kBalls; ++j) {
        const QString big = PicturePath(folder, generation, j);
        WriteFile(big);
        WriteFile(Tools::GetSmallImageFileNameFromBigImageFilename(big));
    }
}

// The test starts this binary again with kChildVariable = "save|<generation>|<path>|<folder>"
// or "delete|0|<path>|<folder>". The copy loads the store, says "R", does the one operation
// and exits before gtest or Qt start, so the parent can kill it anywhere inside.
[[maybe_unused]] const bool kRunAsChild = [] {
    const QString request = qEnvironmentVariable(kChildVariable);
    if (request.isEmpty()) {
        return false;
    }
    const QStringList parts = request.split(QLatin1Char('|'));
    if (parts.size() != 4) {
        _exit(2);
    }
    auto store = PreferenceStore::Open(parts.at(2), nullptr, UserCageManager::StoreKeyGroups());
    if (!store) {
        _exit(2);
    }
    PreferenceStore::SetInstance(store.get());
    UserCageManager manager(store.get());
    manager.InitializeUserCageManager();
    std::shared_ptr<UserCage> cage;
    if (parts.at(0) == QLatin1String("save")) {
        cage = GenerationCage(parts.at(1).toInt(), parts.at(3));
    }
    if (write(STDOUT_FILENO, "R", 1) != 1) {
        _exit(4);
    }
    const bool ok = cage ? manager.Save(0, cage) : manager.Delete(0);
    _exit(ok ? 0 : 3);
}();

class CageCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = PreferenceStore::Instance();
        path = dir.File(QStringLiteral("prefs.db"));
        folder = dir.Path();
        Open();
    }
    void TearDown() override {
        manager.reset();
        PreferenceStore::SetInstance(previous);
        store.reset();
    }
    void Open() {
        manager.reset();
        PreferenceStore::SetInstance(nullptr);
        store.reset();
        store = PreferenceStore::Open(path, nullptr, UserCageManager::StoreKeyGroups());
        ASSERT_TRUE(store);
        PreferenceStore::SetInstance(store.get());
        manager = std::make_unique<UserCageManager>(store.get());
        manager->InitializeUserCageManager();
    }

    // Starts a child; answers once it has loaded the store and begins the operation.
    bool StartChild(QProcess& child, const QString& operation, int generation) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kChildVariable),
                   QStringLiteral("%1|%2|%3|%4").arg(operation).arg(generation).arg(path, folder));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        return child.waitForStarted(5000) && child.waitForReadyRead(10000);
    }

    // Runs one child to its end and answers how long its operation took.
    qint64 TimeUndisturbed(const QString& operation, int generation) {
        QProcess child;
        EXPECT_TRUE(StartChild(child, operation, generation));
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(child.waitForFinished(20000));
        const qint64 nanos = timer.nsecsElapsed();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0);
        return nanos;
    }

    // Kills a child at a random moment of its operation; false when it had already finished.
    void RunAndKill(const QString& operation, int generation, std::mt19937& random,
                    qint64 operationNanos) {
        std::uniform_int_distribution<qint64> delay(0, operationNanos * 6 / 5);
        QProcess child;
        ASSERT_TRUE(StartChild(child, operation, generation));
        std::this_thread::sleep_for(std::chrono::nanoseconds(delay(random)));
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(10000));
        if (child.exitStatus() == QProcess::NormalExit) {
            ASSERT_EQ(child.exitCode(), 0);
        }
    }

    QStringList SlotKeys(int slot) const {
        const QString prefix = QStringLiteral("cages/%1/").arg(slot);
        QStringList keys;
        for (const QString& key : store->Keys()) {
            if (key.startsWith(prefix)) {
                keys.append(key);
            }
        }
        return keys;
    }

    // The store holds exactly these generations, in slot order, with `order` as cage order.
    bool Holds(const QList<int>& generations, const QString& order) const {
        if (manager->GetNumCages() != generations.size() ||
            manager->CageOrder().GetAsString() != order ||
            store->GetString(QStringLiteral("order")) != order ||
            !SlotKeys(static_cast<int>(generations.size())).isEmpty()) {
            return false;
        }
        for (int i = 0; i < generations.size(); ++i) {
            if (SlotKeys(i).size() != 4 + 7 * kBalls ||
                !SameCage(*manager->GetCage(i), *GenerationCage(generations.at(i), folder))) {
                return false;
            }
        }
        return true;
    }

    TempDataDir dir;
    QString path;
    QString folder;
    PreferenceStore* previous = nullptr;
    std::unique_ptr<PreferenceStore> store;
    std::unique_ptr<UserCageManager> manager;
};

TEST_F(CageCrashTest, KilledSaveOfAFullCageLeavesTheOldOrTheNewCage) {
    ASSERT_TRUE(manager->AddNewCage(GenerationCage(1, folder)));
    manager.reset();
    const qint64 saveNanos = TimeUndisturbed(QStringLiteral("save"), 2);
    Open();
    ASSERT_TRUE(Holds({2}, QStringLiteral("0")));

    std::mt19937 random(20240612);
    int current = 2;
    int keptOld = 0;
    int tookNew = 0;
    for (int round = 0; round < kRounds; ++round) {
        const int next = round + 3;
        SCOPED_TRACE(next);
        manager.reset();
        RunAndKill(QStringLiteral("save"), next, random, saveNanos);
        Open();
        if (Holds({next}, QStringLiteral("0"))) {
            ++tookNew;
            current = next;
        } else {
            ASSERT_TRUE(Holds({current}, QStringLiteral("0")));
            ++keptOld;
        }
    }
    // Both outcomes must occur, or the kills never landed inside a save.
    EXPECT_GT(keptOld, 0);
    EXPECT_GT(tookNew, 0);
    RecordProperty("kept_old", keptOld);
    RecordProperty("took_new", tookNew);
}

TEST_F(CageCrashTest, KilledDeleteOfTheFirstOfThreeFullCagesLeavesThreeOrTwoWholeCages) {
    // Three full cages with their ball pictures; after every completed delete a new cage
    // is added at the end, so each round starts from three.
    QList<int> generations;
    int nextGeneration = 1;
    auto addCage = [&] {
        MakePictures(nextGeneration, folder);
        ASSERT_TRUE(manager->AddNewCage(GenerationCage(nextGeneration, folder)));
        generations.append(nextGeneration++);
    };
    for (int i = 0; i < 3; ++i) {
        addCage();
    }
    ASSERT_TRUE(manager->ReorderCage(2, 0));  // the cage list shows slot 2 first

    auto orderAfterDelete = [&] {
        OrderList order = manager->CageOrder();
        order.DeleteItem(0, QString());
        return order.GetAsString();
    };

    // One undisturbed delete tells how long it takes.
    QString newOrder = orderAfterDelete();
    manager.reset();
    const qint64 deleteNanos = TimeUndisturbed(QStringLiteral("delete"), 0);
    Open();
    ASSERT_TRUE(Holds(generations.mid(1), newOrder));
    EXPECT_FALSE(PicturesExist(generations.first(), folder));
    generations.removeFirst();
    addCage();

    std::mt19937 random(20240613);
    int keptOld = 0;
    int tookNew = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const QString oldOrder = manager->CageOrder().GetAsString();
        newOrder = orderAfterDelete();
        manager.reset();
        RunAndKill(QStringLiteral("delete"), 0, random, deleteNanos);
        Open();
        if (Holds(generations.mid(1), newOrder)) {
            ++tookNew;
            generations.removeFirst();
            for (int g : generations) {
                ASSERT_TRUE(PicturesExist(g, folder)) << g;
            }
            addCage();
            if (round % 2 == 0) {
                ASSERT_TRUE(manager->ReorderCage(0, 2));
            }
        } else {
            ASSERT_TRUE(Holds(generations, oldOrder));
            // The first cage is still stored, so none of its pictures may be gone either.
            for (int g : generations) {
                ASSERT_TRUE(PicturesExist(g, folder)) << g;
            }
            ++keptOld;
        }
    }
    EXPECT_GT(keptOld, 0);
    EXPECT_GT(tookNew, 0);
    RecordProperty("kept_old", keptOld);
    RecordProperty("took_new", tookNew);
}

}  // namespace
