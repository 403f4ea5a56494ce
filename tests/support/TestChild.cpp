/*
 * Lets a test program run itself again as a named child. Entries go into a table during static
 * initialisation; the parent passes the name in an environment variable and the arguments after
 * "--", and the child looks the name up and returns the entry's result as its exit code. Peak
 * memory comes back as a marked line in the child's stdout.
 */
#include "TestChild.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <cstdio>

namespace {

constexpr const char* kChildVariable = "DRUMVOLTA_TEST_CHILD";

// A static inside the function is built at first use, so entries can register from other files'
// static initialisers in whatever order those run.
QHash<QString, TestChildEntry>& Entries() {
    static QHash<QString, TestChildEntry> entries;
    return entries;
}

}  // namespace

bool RegisterTestChild(const char* name, TestChildEntry entry) {
    Entries().insert(QString::fromLatin1(name), entry);
    return true;
}

std::optional<int> RunRequestedTestChild() {
    const QString name = qEnvironmentVariable(kChildVariable);
    if (name.isEmpty()) {
        return std::nullopt;
    }
    const TestChildEntry entry = Entries().value(name);
    // An unregistered name looks up as a null pointer; the child then ends with 127 instead of
    // running the tests.
    if (!entry) {
        return 127;
    }
    // The arguments follow "--" on the command line.
    QStringList arguments = QCoreApplication::arguments();
    const qsizetype dashes = arguments.indexOf(QStringLiteral("--"));
    arguments = dashes < 0 ? QStringList() : arguments.mid(dashes + 1);
    return entry(arguments);
}

void StartTestChild(QProcess& process, const char* name, const QStringList& arguments,
                    const QStringList& extraEnvironment) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), QString::fromLatin1(name));
    for (const QString& entry : extraEnvironment) {
        // Splits at the first equals sign, so a value may contain more: "A=b=c" sets A to "b=c".
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        environment.insert(entry.left(equals), entry.mid(equals + 1));
    }
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(),
                  QStringList{QStringLiteral("--")} + arguments);
}

namespace {
constexpr const char* kPeakPrefix = "drumvolta-child-peak-kb:";
}  // namespace

TestChildRun RunTestChild(const char* name, const QStringList& arguments, int timeoutMs) {
    TestChildRun run;
    QProcess child;
    StartTestChild(child, name, arguments);
    if (!child.waitForStarted(10000)) {
        return run;
    }
    // On a timeout `finished` stays false and exitCode -1, but the output written so far is kept.
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished(10000);
        run.output = QString::fromLocal8Bit(child.readAllStandardOutput());
        return run;
    }
    run.finished = true;
    run.crashed = child.exitStatus() == QProcess::CrashExit;
    run.exitCode = child.exitCode();
    run.output = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QRegularExpressionMatch peak =
        QRegularExpression(QString::fromLatin1(kPeakPrefix) + QStringLiteral("(\\d+)"))
            .match(run.output);
    if (peak.hasMatch()) {
        run.peakKilobytes = peak.captured(1).toLongLong();
    }
    return run;
}

void ReportPeakMemory() {
    QFile status(QStringLiteral("/proc/self/status"));
    qint64 peak = -1;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            // From "VmHWM:  5120 kB" this takes 5120. Without such a line -1 is printed, which the
            // parent's digits-only pattern does not match, so its figure stays -1 as well.
            if (line.startsWith("VmHWM:")) {
                peak = line.mid(6).trimmed().split(' ').value(0).toLongLong();
            }
        }
    }
    std::printf("\n%s%lld\n", kPeakPrefix, static_cast<long long>(peak));
    std::fflush(stdout);
}
