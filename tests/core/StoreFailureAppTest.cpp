#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include "TempDataDir.h"

namespace {

// The app itself, started on a data folder whose store cannot be opened: it shows the window
// that says why (and stays up until closed) instead of ending with a line on stderr.
TEST(StoreFailureAppTest, AnUnusableStoreShowsTheWindowWithTheReason) {
    const struct {
        const char* name;
        bool folderInTheWay;  // else: a read-only data folder without a store
        const char* reason;
    } cases[] = {
        {"a folder in the store's place", true,
         "There is a folder where the app keeps its data file."},
        {"a read-only folder", false, "The data folder cannot be written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDataDir dir;
        const QString data = dir.File(QStringLiteral("data"));
        ASSERT_TRUE(QDir().mkpath(data));
        if (c.folderInTheWay) {
            ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/preferences.sqlite")));
        } else {
            ASSERT_EQ(::chmod(QFile::encodeName(dir.Path()).constData(), 0755), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), geteuid() == 0 ? 0755 : 0555),
                      0);
        }

        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::MergedChannels);
        if (!c.folderInTheWay && geteuid() == 0) {
            // Nothing is read-only to root: the app runs as another user.
            app.setChildProcessModifier([] {
                if (setgid(65534) != 0 || setuid(65534) != 0) {
                    _exit(3);
                }
            });
        }
        app.start(QStringLiteral(DRUMVOLTA_APP_BINARY), {QStringLiteral("--data-dir"), data});
        ASSERT_TRUE(app.waitForStarted(10000));
        // Still up after a while: the window waits for the user.
        EXPECT_FALSE(app.waitForFinished(3000)) << app.readAll().toStdString();
        const QString output = QString::fromUtf8(app.readAll());
        app.terminate();
        app.waitForFinished(5000);
        ::chmod(QFile::encodeName(data).constData(), 0700);
        EXPECT_TRUE(output.contains(QLatin1String(c.reason))) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("data folder: ") + data)) << output.toStdString();
        EXPECT_FALSE(output.contains(QStringLiteral("QML"))) << output.toStdString();
    }
}

}  // namespace
