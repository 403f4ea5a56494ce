// drumvolta_fairness: counts the first draws of many seeded visits of the real spin screen,
// headless, and tests them against equal shares. scripts/fairness draws the chart.
//
//   drumvolta_fairness VISITS --csv FILE [--stats FILE] [--jobs J] [--balls B] [--first-seed S]
//
// With several jobs the visits are split into ranges, each run by a child process of this
// program (--worker FIRST COUNT prints "visit V ball B" per visit). A visit depends on its
// seed alone, so the counts do not depend on the split.

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QSaveFile>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "spin/FairnessRun.h"
#include "tools/ChiSquare.h"

namespace {

// Exit code for a command line that cannot be used; a run or a write that fails exits with 1
// instead.
constexpr int kUsage = 2;

void Fail(const QString& message) {
    std::fprintf(stderr, "drumvolta_fairness: %s\n", qPrintable(message));
}

// Reads a whole number of at least `min`. Text that is no number, does not fit 64 bits or lies
// below `min` gives nullopt, so "0" with a `min` of 1 is refused. Upper limits are left to the
// callers.
std::optional<std::int64_t> ParseCount(const QString& text, std::int64_t min) {
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < min) {
        return std::nullopt;
    }
    return value;
}

// Progress on stdout, about every two seconds and at the end.
class Progress {
public:
    explicit Progress(std::int64_t total) : total(total) { clock.start(); }
    void Visited() {
        ++done;
        // The first line is due after 2000 ms, and each printed line sets the next deadline two
        // seconds after itself. The last visit prints whatever the clock says.
        if (done == total || clock.elapsed() >= nextAtMs) {
            nextAtMs = clock.elapsed() + 2000;
            std::printf("%lld/%lld visits, %.1f visits/s\n", static_cast<long long>(done),
                        static_cast<long long>(total), VisitsPerSecond());
            std::fflush(stdout);
        }
    }
    double VisitsPerSecond() const {
        // Counts at least one millisecond, so a very quick run does not divide by zero. 50 visits
        // in 2000 ms give 25.0 visits per second.
        const qint64 ms = std::max<qint64>(clock.elapsed(), 1);
        return double(done) * 1000.0 / double(ms);
    }

private:
    std::int64_t total;
    std::int64_t done = 0;
    QElapsedTimer clock;
    qint64 nextAtMs = 2000;
};

// The child's side of RunInChildren: draws go to stdout for the parent to parse, errors go to
// stderr, and a non-zero exit code tells the parent that the range failed.
int RunWorker(const FairnessRun::Options& options) {
    const FairnessRun::Result result = FairnessRun::Run(options, [](std::int64_t visit, int ball) {
        // The parent splits this line at single spaces, expects four words and reads the second
        // and fourth, so the wording here and the parsing there must change together.
        std::printf("visit %lld ball %d\n", static_cast<long long>(visit), ball);
        // A pipe is buffered in blocks; without the flush the parent's progress would stand still
        // and then jump.
        std::fflush(stdout);
    });
    if (!result.error.isEmpty()) {
        Fail(result.error);
        return 1;
    }
    return 0;
}

// Runs the visits in `jobs` child processes; the first draw of every visit, or an error.
std::optional<std::vector<int>> RunInChildren(const FairnessRun::Options& options, int jobs,
                                              Progress& progress) {
    // 0 means that the visit has not been reported yet. Balls count from 1, so no draw can be
    // mistaken for it.
    std::vector<int> ballOfVisit(std::size_t(options.visits), 0);
    std::vector<std::unique_ptr<QProcess>> children;
    QEventLoop loop;
    // Children launched and not yet ended. Each must be taken off exactly once, or the event loop
    // below quits too early or not at all.
    int running = 0;
    bool failed = false;
    // One failed range fails the run: the others need not finish.
    const auto fail = [&children, &failed] {
        // Also stops the launch loop. A killed child still emits finished and comes through here
        // again, which only repeats the kill for those still running.
        failed = true;
        for (const auto& child : children) {
            if (child->state() != QProcess::NotRunning) {
                child->kill();
            }
        }
    };
    const auto ended = [&running, &loop] {
        if (--running == 0) {
            loop.quit();
        }
    };
    // Rounded up so that `jobs` ranges cover every visit: 10 visits in 4 jobs give a share of 3
    // and ranges of 3, 3, 3 and 1. It can take fewer children than jobs: 5 visits in 4 jobs give
    // 2, 2 and 1.
    const std::int64_t share = (options.visits + jobs - 1) / jobs;
    for (std::int64_t first = 0; first < options.visits && !failed; first += share) {
        const std::int64_t count = std::min(share, options.visits - first);
        children.push_back(std::make_unique<QProcess>());
        QProcess* process = children.back().get();
        // A child's error messages pass straight to this program's stderr, leaving its stdout to
        // carry the draws alone.
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(process, &QProcess::readyReadStandardOutput, [&, process] {
            // Output can arrive cut in the middle of a line; the incomplete rest stays in the
            // process's buffer until its newline comes.
            while (process->canReadLine()) {
                const QList<QByteArray> words = process->readLine().trimmed().split(' ');
                const std::optional<std::int64_t> visit =
                    words.size() == 4 ? ParseCount(QString::fromLatin1(words[1]), 0) : std::nullopt;
                const std::optional<std::int64_t> ball =
                    words.size() == 4 ? ParseCount(QString::fromLatin1(words[3]), 1) : std::nullopt;
                // The checks run from left to right, so the visit number is known to lie inside
                // the vector before it is used as an index. An entry that is no longer 0 means the
                // same visit was reported twice.
                if (!visit || !ball || *visit >= options.visits || *ball > options.balls ||
                    ballOfVisit[std::size_t(*visit)] != 0) {
                    Fail(QStringLiteral("a worker reported an unexpected line"));
                    fail();
                    return;
                }
                ballOfVisit[std::size_t(*visit)] = int(*ball);
                progress.Visited();
            }
        });
        QObject::connect(process, &QProcess::finished, [&](int code, QProcess::ExitStatus status) {
            // A killed or crashed child does not count as a normal exit, and RunWorker's code 1
            // marks a range that stopped with an error.
            if (status != QProcess::NormalExit || code != 0) {
                fail();
            }
            ended();
        });
        // Only a failed start is counted as an end here. A crash is reported through this signal
        // too, but finished follows it, and counting both would take the child off twice.
        QObject::connect(process, &QProcess::errorOccurred, [&](QProcess::ProcessError error) {
            // A process that never started never finishes either.
            if (error == QProcess::FailedToStart) {
                Fail(QStringLiteral("a worker could not be started"));
                fail();
                ended();
            }
        });
        // Counted before the start, because a failed start may be reported from inside start(),
        // and that handler already takes the child off again.
        ++running;
        process->start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--worker"), QString::number(first), QString::number(count),
                        QStringLiteral("--balls"), QString::number(options.balls),
                        QStringLiteral("--first-seed"), QString::number(options.firstSeed)});
    }
    // If all launched children have already ended, quit() was called before the loop ran and had
    // no effect; exec() would then wait for an end that never comes.
    if (running > 0) {
        loop.exec();
    }
    // A child can exit with 0 and still have reported too few draws, so remaining zeros count as a
    // failure. The extra message is for that case alone, as it has not been explained yet.
    if (failed || std::count(ballOfVisit.begin(), ballOfVisit.end(), 0) > 0) {
        if (!failed) {
            Fail(QStringLiteral("a worker left visits out"));
        }
        return std::nullopt;
    }
    return ballOfVisit;
}

bool WriteCsv(const QString& path, const std::vector<int>& counts, std::int64_t visits) {
    // The text goes to a temporary file that replaces the target at commit(), so a failed write
    // leaves an existing file as it was. commit() also reports earlier write errors, which is why
    // the result of write() is not looked at.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    QByteArray text = "ball,count,expected\n";
    // The same for each ball: 1000 visits of a 10-ball cage give 100. It need not be whole, as
    // 1000 visits of 16 balls give 62.5.
    const double expected = double(visits) / double(counts.size());
    for (std::size_t i = 0; i < counts.size(); ++i) {
        // The counts are indexed from 0 and the balls numbered from 1, so counts[0] is written as
        // ball 1.
        text += QByteArray::number(qulonglong(i + 1)) + ',' + QByteArray::number(counts[i]) + ',' +
                QByteArray::number(expected, 'g', 10) + '\n';
    }
    file.write(text);
    return file.commit();
}

// Shell-readable lines for scripts: visits=, balls=, chi_square=, degrees_of_freedom=, p_value=.
bool WriteStats(const QString& path, std::int64_t visits, int balls, double statistic, double p) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // The p-value is written with significant digits instead of fixed decimals, so a tiny one such
    // as 0.0000012 appears as 1.2e-06 and not as zero.
    const QString text = QStringLiteral(
                             "visits=%1\nballs=%2\nchi_square=%3\ndegrees_of_freedom=%4\n"
                             "p_value=%5\n")
                             .arg(visits)
                             .arg(balls)
                             .arg(statistic, 0, 'f', 4)
                             .arg(balls - 1)
                             .arg(p, 0, 'g', 6);
    file.write(text.toUtf8());
    return file.commit();
}

}  // namespace

int main(int argc, char* argv[]) {
    // Headless: no window is made, but the spin screen's pictures need a GUI application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // Must happen before the application object is made, since that is when the platform
        // plugin is loaded. A platform already chosen in the environment is kept.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Pelmora"));
    QCoreApplication::setApplicationName(QStringLiteral("Drumvolta"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DRUMVOLTA_VERSION));
    // Every visit is a launch, and a launch says which audio device it opened; warnings stay.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Counts the first draws of seeded visits of a cage and tests them "
                       "against equal shares."));
    parser.addHelpOption();
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 QStringLiteral("Write ball,count,expected to <file>."),
                                 QStringLiteral("file"));
    const QCommandLineOption stats(QStringLiteral("stats"),
                                   QStringLiteral("Write the chi-square test to <file>."),
                                   QStringLiteral("file"));
    const QCommandLineOption jobs(QStringLiteral("jobs"),
                                  QStringLiteral("Run the visits in <n> processes."),
                                  QStringLiteral("n"));
    const QCommandLineOption balls(QStringLiteral("balls"),
                                   QStringLiteral("Balls in the cage (default 10)."),
                                   QStringLiteral("n"), QStringLiteral("10"));
    const QCommandLineOption firstSeed(QStringLiteral("first-seed"),
                                       QStringLiteral("Seed of the first visit (default 1000)."),
                                       QStringLiteral("n"), QStringLiteral("1000"));
    const QCommandLineOption worker(QStringLiteral("worker"),
                                    QStringLiteral("Run visits FIRST to FIRST+COUNT-1 and print "
                                                   "each draw (used by the jobs)."));
    parser.addOptions({csv, stats, jobs, balls, firstSeed, worker});
    parser.addPositionalArgument(QStringLiteral("visits"), QStringLiteral("How many visits."));
    // Prints the help or reports an unknown option and then ends the program itself, so the code
    // below sees only options it knows.
    parser.process(application);

    FairnessRun::Options options;
    // Checked ahead of the worker branch because RunInChildren passes both options on to its
    // children, which read them here as well.
    const std::optional<std::int64_t> ballCount = ParseCount(parser.value(balls), FairnessRun::MIN_BALLS);
    const std::optional<std::int64_t> seed = ParseCount(parser.value(firstSeed), 0);
    if (!ballCount || *ballCount > FairnessRun::MAX_BALLS || !seed) {
        Fail(QStringLiteral("--balls needs %1 to %2 and --first-seed a non-negative integer")
                 .arg(FairnessRun::MIN_BALLS)
                 .arg(FairnessRun::MAX_BALLS));
        return kUsage;
    }
    options.balls = int(*ballCount);
    options.firstSeed = std::uint64_t(*seed);

    const QStringList positional = parser.positionalArguments();
    // A worker takes two numbers where a normal run takes one: --worker 300 100 covers visits 300
    // to 399. It returns before the job handling, so a child starts no children of its own.
    if (parser.isSet(worker)) {
        const std::optional<std::int64_t> first =
            positional.size() == 2 ? ParseCount(positional[0], 0) : std::nullopt;
        const std::optional<std::int64_t> count =
            positional.size() == 2 ? ParseCount(positional[1], 0) : std::nullopt;
        if (!first || !count) {
            Fail(QStringLiteral("--worker needs FIRST and COUNT"));
            return kUsage;
        }
        options.firstVisit = *first;
        options.visits = *count;
        return RunWorker(options);
    }

    const std::optional<std::int64_t> visits =
        positional.size() == 1 ? ParseCount(positional[0], 1) : std::nullopt;
    if (!visits || !parser.isSet(csv)) {
        Fail(QStringLiteral("usage: drumvolta_fairness VISITS --csv FILE [--stats FILE] [--jobs J]"));
        return kUsage;
    }
    options.visits = *visits;
    // One job per hardware thread unless --jobs says otherwise.
    int jobCount = QThread::idealThreadCount();
    if (parser.isSet(jobs)) {
        const std::optional<std::int64_t> value = ParseCount(parser.value(jobs), 1);
        if (!value || *value > 256) {
            Fail(QStringLiteral("--jobs needs 1 to 256"));
            return kUsage;
        }
        jobCount = int(*value);
    }
    // No more jobs than visits, so each can have at least one: 3 visits on 8 threads make 3 jobs.
    jobCount = int(std::clamp<std::int64_t>(jobCount, 1, *visits));

    // The last seed is included in the range: 500 visits from seed 1000 use the seeds 1000 to
    // 1499.
    std::printf("%lld visits of a %d-ball cage, seeds %llu to %llu, %d job%s\n",
                static_cast<long long>(options.visits), options.balls,
                static_cast<unsigned long long>(options.firstSeed),
                static_cast<unsigned long long>(options.firstSeed + std::uint64_t(options.visits) - 1),
                jobCount, jobCount == 1 ? "" : "s");
    std::fflush(stdout);
    Progress progress(options.visits);
    std::vector<int> counts;
    // A single job runs in this process and receives finished counts; several jobs bring back one
    // ball per visit, which is tallied below into the same form.
    if (jobCount == 1) {
        const FairnessRun::Result result =
            FairnessRun::Run(options, [&progress](std::int64_t, int) { progress.Visited(); });
        if (!result.error.isEmpty()) {
            Fail(result.error);
            return 1;
        }
        counts = result.counts;
    } else {
        const std::optional<std::vector<int>> ballOfVisit = RunInChildren(options, jobCount, progress);
        if (!ballOfVisit) {
            return 1;
        }
        counts.assign(std::size_t(options.balls), 0);
        for (const int ball : *ballOfVisit) {
            // RunInChildren lets through only balls from 1 to options.balls, so the index stays
            // inside the vector.
            ++counts[std::size_t(ball - 1)];
        }
    }

    const std::optional<double> statistic = ChiSquare::StatisticForEqualExpectations(counts);
    // The counts must add up to the number of visits, so the last one follows from the others: 10
    // balls leave 9 degrees of freedom.
    const std::optional<double> p =
        statistic ? ChiSquare::PValue(*statistic, options.balls - 1) : std::nullopt;
    if (!p) {
        Fail(QStringLiteral("no chi-square for these counts"));
        return 1;
    }
    // The files are written after the test has given a result, so a run that fails before this
    // point leaves the output of an earlier one alone.
    if (!WriteCsv(parser.value(csv), counts, options.visits)) {
        Fail(QStringLiteral("cannot write %1").arg(parser.value(csv)));
        return 1;
    }
    if (parser.isSet(stats) &&
        !WriteStats(parser.value(stats), options.visits, options.balls, *statistic, *p)) {
        Fail(QStringLiteral("cannot write %1").arg(parser.value(stats)));
        return 1;
    }
    QStringList shown;
    for (const int count : counts) {
        shown.append(QString::number(count));
    }
    std::printf("first draws: %s\nchi-square %.2f with %d degrees of freedom, p = %.4f\n",
                qPrintable(shown.join(QLatin1Char(' '))), *statistic, options.balls - 1, *p);
    return 0;
}
