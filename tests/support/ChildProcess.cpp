/*
 * Run() starts the current test program again with an entry's name in an environment variable; in
 * that copy RunIfChild() finds the name and calls the entry. The two processes share no memory, so
 * arguments travel on the command line, and results come back as the exit code and the merged
 * output. The peak memory is a line in that output, which Run() parses.
 */
#include "ChildProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <cstdio>

namespace ChildProcess {
namespace {

constexpr const char* kVariable = "DRUMVOLTA_TEST_CHILD";
constexpr const char* kPeakPrefix = "drumvolta-child-peak-kb:";

// A local static exists from its first use, so static initialisers in other files can register in
// whatever order they run.
QHash<QString, Entry>& Entries() {
    static QHash<QString, Entry> entries;
    return entries;
}

// The peak resident memory of this program since it started. The kernel's resource usage
// would not do: it carries the parent's size over through fork and exec.
qint64 PeakKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    // "VmHWM:   5120 kB" loses its six-character label, is trimmed to "5120 kB" and yields 5120.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return -1;
}

}  // namespace

bool Register(const char* name, Entry entry) {
    // A name registered twice keeps the later entry.
    Entries().insert(QString::fromLatin1(name), entry);
    return true;
}

Result Run(const char* name, const QStringList& arguments, int timeoutMs) {
    Result result;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kVariable), QString::fromLatin1(name));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForStarted(10000)) {
        return result;
    }
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        // Reaps the killed copy, so that its output up to then can be kept; `finished` stays
        // false.
        child.waitForFinished(10000);
        result.output = QString::fromLocal8Bit(child.readAll());
        return result;
    }
    result.finished = true;
    result.crashed = child.exitStatus() == QProcess::CrashExit;
    result.exitCode = child.exitCode();
    result.output = QString::fromLocal8Bit(child.readAll());
    // A crashed copy prints no such line, and a reported -1 has no digit after the colon: both
    // leave -1.
    const QRegularExpression peak(QString::fromLatin1(kPeakPrefix) + QStringLiteral("(\\d+)"));
    const QRegularExpressionMatch match = peak.match(result.output);
    if (match.hasMatch()) {
        result.peakKilobytes = match.captured(1).toLongLong();
    }
    return result;
}

int RunIfChild() {
    const QString name = qEnvironmentVariable(kVariable);
    if (name.isEmpty()) {
        return -1;
    }
    const auto entry = Entries().constFind(name);
    if (entry == Entries().constEnd()) {
        std::fprintf(stderr, "no child entry named %s\n", qPrintable(name));
        // Not -1, which would mean a normal test run.
        return 125;
    }
    const int code = (*entry)(QCoreApplication::arguments().mid(1));
    std::printf("\n%s%lld\n", kPeakPrefix, static_cast<long long>(PeakKilobytes()));
    std::fflush(stdout);
    return code;
}

}  // namespace ChildProcess
