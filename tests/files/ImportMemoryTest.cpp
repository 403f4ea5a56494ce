// An import's memory is bounded by the file, whatever the file holds: a child process imports
// a hostile cage file through the import screen under a data-segment limit of twice the
// file's size plus 300 MB above what the app used before, and must end with a result.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <cstdio>
#include <memory>

#include "HeadlessApp.h"
#include "TempDataDir.h"
#include "TestChild.h"
#include "cages/UserCage.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"
#include "files/InterfaceImport.h"
#include "platform/Base64.h"
#include "platform/Files.h"
#include "platform/SceneManager.h"

namespace {

constexpr const char* kChildVariable = "DRUMVOLTA_IMPORT_MEMORY_CHILD";
constexpr qint64 kMegabyte = qint64(1) << 20;

// A size of the process's status in bytes: "VmData" (what RLIMIT_DATA counts), "VmRSS",
// "VmHWM" (the peak resident size); -1 when it cannot be read.
qint64 StatusBytes(const QByteArray& field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':')) {
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
    }
    return -1;
}

// Starts the peak resident size afresh from the resident size now.
void ResetPeakResident() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) {
        clear.write("5");
    }
}

QByteArray CageFile(const QByteArray& name, const QByteArray& order) {
    return "app:es.pelmora.drumvolta\nfileformat:v1\ndata:cage\nappversion:1.0.0\n"
           "platform:android\nname:" +
           Base64::Encode(name) + "\ncolor:FFFFFFFF\nnumberofballs:2\norder:" + order +
           "\nball0text:MQ==\nball0color:FF0000FF\nball0picture:\nball0sound:Stock/Tada\n"
           "ball0resulttextalignment:middle\nball0numcopies:1\nball0textcolor:000000FF\n"
           "ball1text:Mg==\nball1color:FF0000FF\nball1picture:\nball1sound:Stock/Tada\n"
           "ball1resulttextalignment:middle\nball1numcopies:1\nball1textcolor:000000FF\npicture:";
}

// The child: the app's services in the data folder, the limit, then the import of the file
// through the screen. Once the screen shows a result it prints a line "IMPORTED result <n>
// name <length> order <text> title <length> data <MB> peak <MB>" (the growth of the data
// segment and of the peak resident size) and exits 0.
int RunChild(const QString& request) {
    const QStringList parts = request.split(QLatin1Char('|'));
    if (parts.size() != 3) {
        return 2;
    }
    const QString folder = parts.at(0);
    const QString file = parts.at(1);
    const qint64 allowance = parts.at(2).toLongLong();
    HeadlessApp services(3, {"CageList", "Spin"}, folder);

    ResetPeakResident();
    const qint64 resident = StatusBytes("VmRSS");
    const qint64 base = StatusBytes("VmData");
    const rlimit limit{rlim_t(base + allowance), rlim_t(base + allowance)};
    if (base < 0 || setrlimit(RLIMIT_DATA, &limit) != 0) {
        return 2;
    }
    services.App().OnOpenWithUrl(file);
    services.Loop().RunFrames(1);
    auto* screen = qobject_cast<InterfaceImport*>(services.Scenes().CurrentController());
    if (!screen) {
        return 4;
    }
    QElapsedTimer clock;
    clock.start();
    while (!screen->ResultsVisible() && clock.elapsed() < 60000) {
        services.Loop().RunFrames(1);
        QThread::msleep(1);
    }
    if (!screen->ResultsVisible()) {
        return 5;
    }
    const auto cage = services.CageStore().GetCage(0);
    std::printf("\nIMPORTED result %d name %lld order %s title %lld data %lld peak %lld\n",
                screen->ResultValue(), cage ? qint64(cage->Name().size()) : -1LL,
                cage ? qPrintable(cage->GetOrderString()) : "-", qint64(screen->Title().size()),
                (StatusBytes("VmData") - base) / kMegabyte,
                (StatusBytes("VmHWM") - resident) / kMegabyte);
    std::fflush(stdout);
    return 0;
}

QString CurrentTestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return QString::fromLatin1(info->test_suite_name()) + QLatin1Char('.') +
           QString::fromLatin1(info->name());
}

TEST(ImportMemory, HostileTextsStayWithinTwiceTheFileAndThreeHundredMegabytes) {
    // The same test started again by itself as the child.
    if (const QString request = qEnvironmentVariable(kChildVariable); !request.isEmpty()) {
        const int code = RunChild(request);
        std::fflush(stdout);
        _exit(code);
    }
    if (UnderAddressSanitizer()) {
        GTEST_SKIP() << "the sanitizer's shadow memory counts against the limit";
    }
    const struct {
        const char* label;
        QByteArray name;
        QByteArray order;
        const char* expectedOrder;
    } cases[] = {
        {"ten-million-character name", QByteArray(10'000'000, 'x'), "1,0", "1,0"},
        // Commas past the announced balls are never read.
        {"comma order text", "Commas", "1,0" + QByteArray(150'000'000, ','), "1,0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDataDir data;
        const QString file = data.File(QStringLiteral("hostile.vqx"));
        {
            const QByteArray text = CageFile(c.name, c.order);
            ASSERT_TRUE(Files::WriteBytes(file, text));
        }
        const qint64 allowance = 2 * Files::Size(file) + 300 * kMegabyte;
        const QString folder = data.File(QStringLiteral("data"));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kChildVariable),
                   QStringLiteral("%1|%2|%3").arg(folder, file).arg(allowance));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=") + CurrentTestName()});
        ASSERT_TRUE(child.waitForStarted(5000));
        ASSERT_TRUE(child.waitForFinished(120000));
        const QByteArray out = child.readAllStandardOutput();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << child.readAllStandardError().right(2000).toStdString();
        EXPECT_EQ(child.exitCode(), 0);
        const qsizetype at = out.indexOf("\nIMPORTED ");
        const QList<QByteArray> words =
            at < 0 ? QList<QByteArray>() : out.mid(at + 10).split('\n').value(0).split(' ');
        ASSERT_EQ(words.size(), 12) << out.toStdString();
        // For people to read: what the import added, in MB.
        std::printf("%s: file %lld MB, data segment +%s MB, peak resident +%s MB\n", c.label,
                    Files::Size(file) / kMegabyte, words[9].constData(), words[11].constData());
        EXPECT_EQ(words[1].toInt(), int(c.name.size() > UserCageManager::MAX_TEXT_LENGTH
                                            ? InterfaceImport::ImportResult::Warning
                                                            : InterfaceImport::ImportResult::Ok));
        const qint64 longest = UserCageManager::MAX_TEXT_LENGTH;
        EXPECT_EQ(words[3].toLongLong(), qMin<qint64>(c.name.size(), longest));
        EXPECT_EQ(words[5], c.expectedOrder);
        EXPECT_LE(words[7].toLongLong(), longest);
    }
}

}  // namespace
