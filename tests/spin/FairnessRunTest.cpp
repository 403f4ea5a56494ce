/*
 * Checks that a run of seeded draws can be repeated and split: the same visit numbers must give
 * the same balls, whether drawn in one run, as the tail of a run, or by several worker processes.
 * The first test sees a run twice, through the callback that gets one ball per visit and through
 * the returned counts, and compares the two. The command test starts the real program instead and
 * judges it by its exit code and the files it writes.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <numeric>
#include <set>
#include <vector>

#include "TempDataDir.h"
#include "platform/Files.h"
#include "spin/FairnessRun.h"

namespace {

// Collects the balls in visit order. The callback checks the numbering as well: balls.size() is
// read before the push, so with firstVisit 3 the calls must carry 3, 4, 5, with no gap or repeat.
// `result` is written without a check and must not be null.
std::vector<int> BallsOfVisits(const FairnessRun::Options& options, FairnessRun::Result* result) {
    std::vector<int> balls;
    *result = FairnessRun::Run(options, [&](std::int64_t visit, int ball) {
        EXPECT_EQ(visit, options.firstVisit + std::int64_t(balls.size()));
        balls.push_back(ball);
    });
    return balls;
}

// A visit's draw comes from its seed alone: the last visits of a run, run on their own, draw
// the same balls. That is what lets a run be split over processes.
TEST(FairnessRunTest, AVisitDrawsTheSameWhicheverVisitsCameBefore) {
    const TempDataDir data;
    FairnessRun::Options whole;
    whole.visits = 6;
    FairnessRun::Result wholeResult;
    const std::vector<int> all = BallsOfVisits(whole, &wholeResult);
    ASSERT_TRUE(wholeResult.error.isEmpty()) << wholeResult.error.toStdString();
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(wholeResult.visitsRun, 6);
    // The number of balls is left at its default, which must be 10 for this to hold. Index 0
    // belongs to ball 1.
    ASSERT_EQ(wholeResult.counts.size(), 10u);
    EXPECT_EQ(std::accumulate(wholeResult.counts.begin(), wholeResult.counts.end(), 0), 6);
    for (int ball = 1; ball <= 10; ++ball) {
        EXPECT_EQ(wholeResult.counts[std::size_t(ball - 1)], std::count(all.begin(), all.end(), ball))
            << "ball " << ball;
    }
    // The touch moment varies with the seed, so the draws are not all alike.
    EXPECT_GT(std::set<int>(all.begin(), all.end()).size(), 1u);

    // Copying the options leaves only the range different: visits 3, 4 and 5, which sit at indices
    // 3 to 5 of `all` because the whole run starts at visit 0.
    FairnessRun::Options tail = whole;
    tail.firstVisit = 3;
    tail.visits = 3;
    FairnessRun::Result tailResult;
    EXPECT_EQ(BallsOfVisits(tail, &tailResult), std::vector<int>(all.begin() + 3, all.end()));
    EXPECT_TRUE(tailResult.error.isEmpty());
    // The run's temporary folders are gone, and the test's data folder is back.
    EXPECT_EQ(Files::DataFolder(), data.Path());
}

TEST(FairnessRunTest, RefusesOptionsItCannotRun) {
    struct Case {
        int balls;
        std::int64_t firstVisit;
        std::int64_t visits;
    };
    // One option is out of range per case: too few balls, too many, a negative first visit, a
    // negative count. The refusal must come before any draw, so the callback is never reached.
    const Case cases[] = {{1, 0, 3}, {101, 0, 3}, {10, -1, 3}, {10, 0, -3}};
    for (const Case& c : cases) {
        FairnessRun::Options options;
        options.balls = c.balls;
        options.firstVisit = c.firstVisit;
        options.visits = c.visits;
        int called = 0;
        const FairnessRun::Result result =
            FairnessRun::Run(options, [&called](std::int64_t, int) { ++called; });
        EXPECT_FALSE(result.error.isEmpty()) << c.balls << " balls, visits " << c.firstVisit;
        EXPECT_EQ(result.visitsRun, 0);
        EXPECT_EQ(called, 0);
    }
}

// The command splits the visits over worker processes and merges what they report: the
// counts are those of a single process.
TEST(FairnessRunTest, TheCommandCountsTheSameWithSeveralJobs) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QByteArray csv[2];
    // Five visits do not divide evenly by three, so the workers cannot all get equal shares.
    const int jobs[2] = {1, 3};
    for (int i = 0; i < 2; ++i) {
        const QString path = folder.filePath(QStringLiteral("counts-%1.csv").arg(jobs[i]));
        const QString stats = folder.filePath(QStringLiteral("stats-%1").arg(jobs[i]));
        QProcess command;
        // Error output goes straight to the test's own, while standard output stays readable for
        // the failure message below.
        command.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        command.start(QStringLiteral(DRUMVOLTA_FAIRNESS_BINARY),
                      {QStringLiteral("5"), QStringLiteral("--balls"), QStringLiteral("4"),
                       QStringLiteral("--jobs"), QString::number(jobs[i]), QStringLiteral("--csv"),
                       path, QStringLiteral("--stats"), stats});
        // Waits two minutes at most; a program that failed to start gives false here too.
        ASSERT_TRUE(command.waitForFinished(120000));
        // An exit code has a meaning only after a normal exit, so this comes before it is read.
        ASSERT_EQ(command.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(command.exitCode(), 0) << command.readAllStandardOutput().toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        csv[i] = file.readAll();
        QFile statsFile(stats);
        ASSERT_TRUE(statsFile.open(QIODevice::ReadOnly));
        const QByteArray statsText = statsFile.readAll();
        EXPECT_TRUE(statsText.contains("visits=5\n")) << statsText.toStdString();
        EXPECT_TRUE(statsText.contains("degrees_of_freedom=3\n")) << statsText.toStdString();
    }
    EXPECT_EQ(csv[0], csv[1]);
    // A newline at the end would give split an empty extra line, hence the trim. The header and 4
    // balls make 5 lines.
    const QList<QByteArray> lines = csv[0].trimmed().split('\n');
    ASSERT_EQ(lines.size(), 5) << csv[0].toStdString();
    EXPECT_EQ(lines[0], "ball,count,expected");
    int total = 0;
    for (int ball = 1; ball <= 4; ++ball) {
        const QList<QByteArray> fields = lines[ball].split(',');
        ASSERT_EQ(fields.size(), 3);
        EXPECT_EQ(fields[0].toInt(), ball);
        // 5 visits over 4 balls: 5 / 4 = 1.25.
        EXPECT_EQ(fields[2], "1.25");
        total += fields[1].toInt();
    }
    EXPECT_EQ(total, 5);
}

}  // namespace
