// One running app per data folder: the lock on the canonical folder, the hand-over on a
// socket of this user's own, and what other users and killed runs leave in the way.

#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

#include "TempDataDir.h"
#include "TestChild.h"
#include "platform/Files.h"
#include "platform/SingleInstance.h"

namespace {

using Claim = SingleInstance::Claim;

// A process that holds a data folder: it claims the folder (listening or not), says "R" and
// then runs its event loop, writing every path it is handed as "P <path>" on a line.
int HoldFolder(const QStringList& arguments) {
    if (arguments.size() != 2) {
        return 2;
    }
    SingleInstance single(arguments.at(0));
    SingleInstance::Receiver receiver;
    if (arguments.at(1) == QLatin1String("listen")) {
        receiver = [](const QString& path) {
            std::printf("P %s\n", qPrintable(path));
            std::fflush(stdout);
        };
    }
    if (single.ClaimFolder(QString(), receiver) != Claim::Running) {
        return 3;
    }
    std::printf("R\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
[[maybe_unused]] const bool kHoldFolderRegistered = RegisterTestChild("hold-folder", HoldFolder);

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid());
        hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        previousRuntime = qgetenv("XDG_RUNTIME_DIR");
        // Sockets of their own, away from a real app's.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        ASSERT_EQ(SingleInstance::SocketFolder(), runtime.path());
    }
    void TearDown() override {
        if (hadRuntime) {
            qputenv("XDG_RUNTIME_DIR", previousRuntime);
        } else {
            qunsetenv("XDG_RUNTIME_DIR");
        }
    }

    // A launch in a thread of its own, as another process would be, while this thread's
    // event loop serves the app that runs here.
    static Claim LaunchElsewhere(const QString& folder, const QString& path) {
        std::atomic<bool> done{false};
        Claim claim = Claim::Unlockable;
        std::thread launch([&] {
            SingleInstance other(folder);
            claim = other.ClaimFolder(path, {});
            done = true;
        });
        while (!done) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        launch.join();
        return claim;
    }

    QString SocketPath() const {
        return SingleInstance::SocketPathFor(Files::DataFolder(), runtime.path());
    }

    QTemporaryDir runtime;
    TempDataDir data;
    bool hadRuntime = false;
    QByteArray previousRuntime;
};

TEST_F(SingleInstanceTest, EverySpellingOfTheFolderIsOneApp) {
    const QString root = QFileInfo(data.Path()).canonicalFilePath();
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("real/data")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/real/data"), root + QStringLiteral("/link")));
    const QString previousCurrent = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root + QStringLiteral("/real")));
    const QString canonical = root + QStringLiteral("/real/data");

    struct Spelling {
        const char* name;
        QString running;
        QString launched;
        QString path;
    };
    const Spelling spellings[] = {
        {"relative, then absolute", QStringLiteral("data"), canonical, QStringLiteral("/c/a.vqx")},
        {"absolute with dots, then relative", root + QStringLiteral("/real/./data/../data/"),
         QStringLiteral("data"), QStringLiteral("/c/two\nlines.vqx")},
        {"through a link, then relative", root + QStringLiteral("/link"), QStringLiteral("./data"),
         QString()},
    };
    // Each row starts after the previous app has ended: the lock goes with its app.
    for (const Spelling& s : spellings) {
        SCOPED_TRACE(s.name);
        Files::SetDataFolder(s.running);
        EXPECT_EQ(Files::DataFolder(), canonical);
        QStringList received;
        SingleInstance app(Files::DataFolder());
        ASSERT_EQ(app.ClaimFolder(QString(), [&](const QString& p) { received.append(p); }),
                  Claim::Running);
        EXPECT_TRUE(app.IsListening());
        Files::SetDataFolder(s.launched);
        EXPECT_EQ(Files::DataFolder(), canonical);
        EXPECT_EQ(LaunchElsewhere(Files::DataFolder(), s.path), Claim::HandedOver);
        EXPECT_EQ(received, QStringList{s.path});
    }
    QDir::setCurrent(previousCurrent);
}

// Another process holds the folder: a live app takes the path, one that does not answer is
// reported, and a killed one leaves nothing that stops the next launch.
TEST_F(SingleInstanceTest, AHeldFolderIsHandedOverReportedOrFreedByItsProcess) {
    struct Case {
        const char* name;
        const char* mode;
        enum { Live, Stopped, Killed } state;
        Claim expected;
    } const cases[] = {
        {"an app that takes files", "listen", Case::Live, Claim::HandedOver},
        {"an app that listens for nothing", "quiet", Case::Live, Claim::NotAnswering},
        {"a stopped app", "listen", Case::Stopped, Claim::NotAnswering},
        {"a killed app", "listen", Case::Killed, Claim::Running},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess holder;
        StartTestChild(holder, "hold-folder", {Files::DataFolder(), QString::fromLatin1(c.mode)});
        ASSERT_TRUE(holder.waitForReadyRead(20000));
        ASSERT_EQ(holder.readLine(), "R\n");
        if (c.state == Case::Stopped) {
            ::kill(pid_t(holder.processId()), SIGSTOP);
        } else if (c.state == Case::Killed) {
            holder.kill();
            ASSERT_TRUE(holder.waitForFinished(5000));
            ASSERT_TRUE(QFile::exists(Files::InDataFolder(SingleInstance::LockFileName())));
            ASSERT_TRUE(QFileInfo::exists(SocketPath()));
        }

        QStringList received;
        SingleInstance launch(Files::DataFolder());
        launch.SetHandOverTimeoutMs(1000);
        EXPECT_EQ(launch.ClaimFolder(QStringLiteral("/c/cage.vqx"),
                                     [&](const QString& p) { received.append(p); }),
                  c.expected);
        EXPECT_EQ(launch.IsListening(), c.expected == Claim::Running);
        if (c.expected == Claim::HandedOver) {
            ASSERT_TRUE(holder.canReadLine() || holder.waitForReadyRead(5000));
            EXPECT_EQ(holder.readLine(), "P /c/cage.vqx\n");
        }
        if (c.state == Case::Stopped) {
            ::kill(pid_t(holder.processId()), SIGCONT);
        }
        holder.kill();
        holder.waitForFinished(5000);
    }
}

// The socket's folder is $XDG_RUNTIME_DIR when that is this user's private folder, else a
// folder of our own under the temporary folder, and never one that others could enter.
TEST_F(SingleInstanceTest, TheSocketLivesInAFolderOnlyThisUserCanEnter) {
    QTemporaryDir temp;
    struct RestoreTemp {
        bool had = qEnvironmentVariableIsSet("TMPDIR");
        QByteArray value = qgetenv("TMPDIR");
        ~RestoreTemp() { had ? void(qputenv("TMPDIR", value)) : void(qunsetenv("TMPDIR")); }
    } restoreTemp;
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const QString own = temp.filePath(QStringLiteral("drumvolta-") + QString::number(::geteuid()));
    const QByteArray ownNative = QFile::encodeName(own);
    QTemporaryDir elsewhere;

    struct Case {
        const char* name;
        std::function<void()> prepare;
        QString expected;
    } const cases[] = {
        {"the runtime folder",
         [this] { qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path())); }, runtime.path()},
        {"no runtime folder: our own, made private", [] { qunsetenv("XDG_RUNTIME_DIR"); }, own},
        {"a runtime folder others can enter",
         [&] {
             ::chmod(QFile::encodeName(elsewhere.path()).constData(), 0755);
             qputenv("XDG_RUNTIME_DIR", QFile::encodeName(elsewhere.path()));
         },
         own},
        {"our folder opened to others",
         [&] {
             qunsetenv("XDG_RUNTIME_DIR");
             ::chmod(ownNative.constData(), 0755);
         },
         QString()},
        {"our folder's place taken by a link",
         [&] {
             ::rmdir(ownNative.constData());
             QFile::link(elsewhere.path(), own);
             ::chmod(QFile::encodeName(elsewhere.path()).constData(), 0700);
         },
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        EXPECT_EQ(SingleInstance::SocketFolder(), c.expected);
        if (c.expected == own) {
            struct stat info = {};
            ASSERT_EQ(::lstat(ownNative.constData(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0700u);
        }
    }
    // Without a safe folder the app still runs; it only cannot be handed files.
    SingleInstance app(Files::DataFolder());
    EXPECT_EQ(app.ClaimFolder(QString(), [](const QString&) {}), Claim::Running);
    EXPECT_FALSE(app.IsListening());
}

// ---- other users (the tests act as "nobody", which needs root) ----

struct Nobody {
    uid_t uid = 0;
    gid_t gid = 0;
};

std::optional<Nobody> FindNobody() {
    if (::geteuid() != 0) {
        return std::nullopt;
    }
    const passwd* entry = ::getpwnam("nobody");
    if (!entry || entry->pw_uid == 0) {
        return std::nullopt;
    }
    return Nobody{entry->pw_uid, entry->pw_gid};
}

sockaddr_un Address(const QString& path) {
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(),
                std::min<size_t>(size_t(native.size()), sizeof address.sun_path - 1));
    return address;
}

// What another user's process saw, written back to the test through a pipe.
struct Seen {
    int connections = 0;
    long bytes = 0;
};

// Runs `body` in a child process as "nobody"; the child only makes system calls (it is a
// fork of a process with threads). `body` gets the write end of the report pipe and the
// read end of the stop pipe (closed by the parent to end it).
struct NobodyProcess {
    pid_t pid = -1;
    int report = -1;
    int stop = -1;

    NobodyProcess(const Nobody& nobody, const std::function<void(int, int)>& body) {
        int reportPipe[2];
        int stopPipe[2];
        if (::pipe(reportPipe) != 0 || ::pipe(stopPipe) != 0) {
            return;
        }
        pid = ::fork();
        if (pid == 0) {
            ::close(reportPipe[0]);
            ::close(stopPipe[1]);
            if (::setgid(nobody.gid) != 0 || ::setuid(nobody.uid) != 0) {
                _exit(2);
            }
            body(reportPipe[1], stopPipe[0]);
            _exit(0);
        }
        ::close(reportPipe[1]);
        ::close(stopPipe[0]);
        report = reportPipe[0];
        stop = stopPipe[1];
    }

    // Reads one report, waiting for it while the test's event loop keeps running.
    template <typename T>
    bool Read(T& value, int timeoutMs = 10000) {
        QElapsedTimer clock;
        clock.start();
        pollfd wait = {report, POLLIN, 0};
        while (clock.elapsed() < timeoutMs) {
            QCoreApplication::processEvents();
            if (::poll(&wait, 1, 5) == 1) {
                return ::read(report, &value, sizeof value) == ssize_t(sizeof value);
            }
        }
        return false;
    }

    ~NobodyProcess() {
        if (stop >= 0) {
            ::close(stop);
        }
        if (pid > 0) {
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
        if (report >= 0) {
            ::close(report);
        }
    }
};

// A socket of another user in the socket's place: the app starts as usual, and neither the
// app nor a later launch sends it anything or removes it.
TEST_F(SingleInstanceTest, ASocketOfAnotherUserIsNeitherUsedNorRemoved) {
    const std::optional<Nobody> nobody = FindNobody();
    if (!nobody) {
        GTEST_SKIP() << "acting as another user needs root and a \"nobody\" account";
    }
    struct Case {
        const char* name;
        bool fileMadeOurs;  // only the peer's credentials tell it apart
    } const cases[] = {{"its file and its process are another user's", false},
                       {"its process is another user's", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir open;
        ASSERT_EQ(::chmod(QFile::encodeName(open.path()).constData(), 0777), 0);
        const sockaddr_un bindAddress = Address(open.filePath(QStringLiteral("s")));
        NobodyProcess squatter(*nobody, [&bindAddress](int report, int stop) {
            const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::bind(listener, reinterpret_cast<const sockaddr*>(&bindAddress),
                       sizeof bindAddress) != 0 ||
                ::listen(listener, 8) != 0) {
                _exit(3);
            }
            const char ready = 'R';
            if (::write(report, &ready, 1) != 1) {
                _exit(4);
            }
            Seen seen;
            pollfd watch[8] = {{listener, POLLIN, 0}, {stop, POLLIN, 0}};
            nfds_t count = 2;
            while (true) {
                ::poll(watch, count, 1000);
                if (watch[1].revents) {
                    break;
                }
                if ((watch[0].revents & POLLIN) && count < 8) {
                    watch[count++] = {::accept(listener, nullptr, nullptr), POLLIN, 0};
                    ++seen.connections;
                }
                for (nfds_t i = 2; i < count; ++i) {
                    if (watch[i].fd >= 0 && (watch[i].revents & POLLIN)) {
                        char bytes[256];
                        const ssize_t n = ::read(watch[i].fd, bytes, sizeof bytes);
                        if (n <= 0) {
                            ::close(watch[i].fd);
                            watch[i].fd = -1;
                        } else {
                            seen.bytes += n;
                        }
                    }
                }
            }
            if (::write(report, &seen, sizeof seen) != ssize_t(sizeof seen)) {
                _exit(5);
            }
        });
        ASSERT_GT(squatter.pid, 0);
        char ready = 0;
        ASSERT_TRUE(squatter.Read(ready));
        const QByteArray socketPath = QFile::encodeName(SocketPath());
        ASSERT_EQ(::rename(QFile::encodeName(open.filePath(QStringLiteral("s"))).constData(),
                           socketPath.constData()),
                  0);
        if (c.fileMadeOurs) {
            ASSERT_EQ(::lchown(socketPath.constData(), ::geteuid(), ::getegid()), 0);
        }

        QStringList received;
        SingleInstance app(Files::DataFolder());
        EXPECT_EQ(app.ClaimFolder(QStringLiteral("/secret/first.vqx"),
                                  [&](const QString& p) { received.append(p); }),
                  Claim::Running);
        EXPECT_FALSE(app.IsListening());
        // A later launch finds the folder held and the socket not ours to talk to.
        SingleInstance second(Files::DataFolder());
        EXPECT_EQ(second.ClaimFolder(QStringLiteral("/secret/second.vqx"), {}),
                  Claim::NotAnswering);

        ::close(squatter.stop);
        squatter.stop = -1;
        Seen seen;
        ASSERT_TRUE(squatter.Read(seen));
        EXPECT_EQ(seen.bytes, 0);
        if (!c.fileMadeOurs) {
            EXPECT_EQ(seen.connections, 0);
        }
        struct stat info = {};
        EXPECT_EQ(::lstat(socketPath.constData(), &info), 0) << "the socket was removed";
        EXPECT_TRUE(received.isEmpty());
        ::unlink(socketPath.constData());
    }
}

// The running app takes nothing from another user, even when its socket could be reached.
TEST_F(SingleInstanceTest, TheRunningAppTurnsAwayAnotherUsersLaunch) {
    const std::optional<Nobody> nobody = FindNobody();
    if (!nobody) {
        GTEST_SKIP() << "acting as another user needs root and a \"nobody\" account";
    }
    QStringList received;
    SingleInstance app(Files::DataFolder());
    ASSERT_EQ(app.ClaimFolder(QString(), [&](const QString& p) { received.append(p); }),
              Claim::Running);
    ASSERT_TRUE(app.IsListening());
    const QByteArray socketPath = QFile::encodeName(SocketPath());
    ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(socketPath.constData(), 0777), 0);

    const sockaddr_un address = Address(SocketPath());
    const QByteArray message = QByteArray("/evil/cage.vqx").toBase64() + '\n';
    NobodyProcess launch(*nobody, [&address, &message](int report, int) {
        // 1: connected; 2: sent; 3: an answer came.
        int reached = 0;
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            reached = 1;
            if (::send(socket, message.constData(), size_t(message.size()), MSG_NOSIGNAL) ==
                ssize_t(message.size())) {
                reached = 2;
                pollfd wait = {socket, POLLIN, 0};
                char answer[8];
                if (::poll(&wait, 1, 3000) == 1 && ::read(socket, answer, sizeof answer) > 0) {
                    reached = 3;
                }
            }
        }
        if (::write(report, &reached, sizeof reached) != ssize_t(sizeof reached)) {
            _exit(5);
        }
    });
    ASSERT_GT(launch.pid, 0);
    int reached = 0;
    ASSERT_TRUE(launch.Read(reached));
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    // It reached the socket (so the peer check, not the file's rights, turned it away), and
    // was cut off before or after it spoke, with no answer.
    EXPECT_GE(reached, 1);
    EXPECT_LE(reached, 2);
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(received.isEmpty());
}

}  // namespace
