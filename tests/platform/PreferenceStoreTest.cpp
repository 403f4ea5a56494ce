#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <climits>
#include <random>
#include <thread>
#include <variant>

#include "TempDataDir.h"
#include "platform/PreferenceStore.h"

namespace {

constexpr int kCrashKeys = 3500;
constexpr const char* kCrashWriterVariable = "DRUMVOLTA_STORE_CRASH_WRITER";

QString CrashKey(int i) {
    return QStringLiteral("cages/%1/balls/%2/text").arg(i / 500).arg(i % 500);
}

QString CrashValue(const QString& generation, int i) {
    return generation + QLatin1Char('-') + QString::number(i);
}

// The crash test starts this binary again with kCrashWriterVariable = "<generation>|<path>".
// That copy writes one generation in one transaction and exits before gtest or Qt start, so
// the parent can kill it anywhere inside the write.
[[maybe_unused]] const bool kRunAsCrashWriter = [] {
    const QString request = qEnvironmentVariable(kCrashWriterVariable);
    if (request.isEmpty()) {
        return false;
    }
    const QString generation = request.section(QLatin1Char('|'), 0, 0);
    const QString path = request.section(QLatin1Char('|'), 1);
    auto store = PreferenceStore::Open(path);
    if (!store) {
        _exit(2);
    }
    if (write(STDOUT_FILENO, "R", 1) != 1) {
        _exit(4);
    }
    PreferenceStore::Transaction transaction(*store);
    for (int i = 0; i < kCrashKeys; ++i) {
        store->SetString(CrashKey(i), CrashValue(generation, i));
    }
    _exit(transaction.Commit() ? 0 : 3);
}();

// First column of the first row of `sql`, read through a connection of its own.
QString RawQuery(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    QString answer = QStringLiteral("<no row>");
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            answer = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        } else {
            answer = QString::fromUtf8(sqlite3_errmsg(db));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close_v2(db);
    return answer;
}

QString StoredValue(const QString& path, const QString& key) {
    const QByteArray sql = "SELECT value FROM prefs WHERE key = '" + key.toUtf8() + "'";
    return RawQuery(path, sql.constData());
}

// Counts the store's warnings while it lives.
class StoreWarnings {
public:
    StoreWarnings() {
        previous = qInstallMessageHandler(&Handle);
        count = 0;
    }
    ~StoreWarnings() { qInstallMessageHandler(previous); }
    int Count() const { return count; }

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtWarningMsg && qstrcmp(context.category, "drumvolta.store") == 0) {
            ++count;
        }
        previous(type, context, text);
    }
    static inline QtMessageHandler previous = nullptr;
    static inline int count = 0;
};

using Stored = std::variant<QString, int>;

void ExpectHolds(const PreferenceStore& store, const QString& key, const Stored& value) {
    SCOPED_TRACE(key.toStdString());
    EXPECT_TRUE(store.HasKey(key));
    if (const auto* text = std::get_if<QString>(&value)) {
        EXPECT_EQ(store.GetString(key, QStringLiteral("default")), *text);
        EXPECT_EQ(store.GetInt(key, -99), -99);  // the other type reads as missing
    } else {
        EXPECT_EQ(store.GetInt(key, -99), std::get<int>(value));
        EXPECT_EQ(store.GetString(key, QStringLiteral("default")), QStringLiteral("default"));
    }
}

TEST(StoreTest, ValuesTypesAndDefaultsSurviveReopen) {
    TempDataDir dir;
    const QString path = dir.File(QStringLiteral("deep/er/prefs.db"));  // folders made on open
    const struct {
        QString key;
        Stored value;
    } cases[] = {
        {QStringLiteral("settings/language"), QStringLiteral("en")},
        {QStringLiteral("settings/empty"), QString("")},
        {QStringLiteral("cages/0/name"), QString::fromUtf8("Bälle ✓ 日本語 🎲 'quote'")},
        {QStringLiteral("misc/numappstarts"), 7},
        {QStringLiteral("misc/min"), INT_MIN},
        {QStringLiteral("misc/max"), INT_MAX},
        {QStringLiteral("misc/zero"), 0},
    };

    {
        PreferenceStore::OpenResult result;
        auto store = PreferenceStore::Open(path, &result);
        ASSERT_TRUE(store);
        EXPECT_TRUE(result.ok);
        EXPECT_FALSE(result.recovered);
        EXPECT_EQ(store->Count(), 0);
        EXPECT_EQ(RawQuery(path, "PRAGMA journal_mode"), QStringLiteral("wal"));

        for (const auto& c : cases) {
            const bool written = std::holds_alternative<QString>(c.value)
                                     ? store->SetString(c.key, std::get<QString>(c.value))
                                     : store->SetInt(c.key, std::get<int>(c.value));
            EXPECT_TRUE(written);
        }
        // Writing the same value again is fine; a key changes type when written with the other.
        EXPECT_TRUE(store->SetString(QStringLiteral("settings/language"), QStringLiteral("en")));
        EXPECT_TRUE(store->SetString(QStringLiteral("retyped"), QStringLiteral("12")));
        EXPECT_TRUE(store->SetInt(QStringLiteral("retyped"), 12));
        EXPECT_TRUE(store->SetInt(QStringLiteral("gone"), 1));
        EXPECT_TRUE(store->DeleteKey(QStringLiteral("gone")));
        EXPECT_TRUE(store->DeleteKey(QStringLiteral("never-there")));
    }

    auto store = PreferenceStore::Open(path);
    ASSERT_TRUE(store);
    for (const auto& c : cases) {
        ExpectHolds(*store, c.key, c.value);
    }
    ExpectHolds(*store, QStringLiteral("retyped"), 12);
    for (const char* missing : {"gone", "never-there"}) {
        EXPECT_FALSE(store->HasKey(QLatin1String(missing)));
        EXPECT_EQ(store->GetString(QLatin1String(missing), QStringLiteral("d")),
                  QStringLiteral("d"));
        EXPECT_EQ(store->GetInt(QLatin1String(missing), 5), 5);
    }
    EXPECT_EQ(store->GetString(QStringLiteral("gone")), QString());
    EXPECT_EQ(store->GetInt(QStringLiteral("gone")), 0);

    QStringList expectedKeys{QStringLiteral("retyped")};
    for (const auto& c : cases) {
        expectedKeys << c.key;
    }
    QStringList keys = store->Keys();
    keys.sort();
    expectedKeys.sort();
    EXPECT_EQ(keys, expectedKeys);
    EXPECT_EQ(store->Count(), expectedKeys.size());
}

// A store holding {a: "old", n: 1}, closed and reopened per test as needed.
class StoreTransactionTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.File(QStringLiteral("prefs.db"));
        store = PreferenceStore::Open(path);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->SetString(QStringLiteral("a"), QStringLiteral("old")));
        ASSERT_TRUE(store->SetInt(QStringLiteral("n"), 1));
    }

    // The mirror, and the file as read back by a fresh store, hold exactly the starting data.
    void ExpectStartingData() {
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "mirror" : "reopened");
            EXPECT_EQ(store->Count(), 2);
            ExpectHolds(*store, QStringLiteral("a"), QStringLiteral("old"));
            ExpectHolds(*store, QStringLiteral("n"), 1);
            store.reset();
            store = PreferenceStore::Open(path);
            ASSERT_TRUE(store);
        }
    }

    TempDataDir dir;
    QString path;
    std::unique_ptr<PreferenceStore> store;
};

TEST_F(StoreTransactionTest, CommitWritesEverythingAsOneCommit) {
    {
        PreferenceStore::Transaction transaction(*store);
        EXPECT_TRUE(store->SetString(QStringLiteral("a"), QStringLiteral("new")));
        EXPECT_TRUE(store->DeleteKey(QStringLiteral("n")));
        EXPECT_TRUE(store->SetInt(QStringLiteral("b"), 2));
        // Reads see the pending writes; another reader of the file does not yet.
        EXPECT_EQ(store->GetString(QStringLiteral("a")), QStringLiteral("new"));
        EXPECT_FALSE(store->HasKey(QStringLiteral("n")));
        EXPECT_EQ(StoredValue(path, QStringLiteral("a")), QStringLiteral("old"));
        EXPECT_EQ(StoredValue(path, QStringLiteral("n")), QStringLiteral("1"));
        EXPECT_TRUE(transaction.Commit());
        EXPECT_TRUE(transaction.IsOk());
        EXPECT_EQ(StoredValue(path, QStringLiteral("a")), QStringLiteral("new"));
    }
    store.reset();
    store = PreferenceStore::Open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Count(), 2);
    ExpectHolds(*store, QStringLiteral("a"), QStringLiteral("new"));
    ExpectHolds(*store, QStringLiteral("b"), 2);
}

TEST_F(StoreTransactionTest, GuardWithoutCommitRollsBackFileAndMirror) {
    {
        PreferenceStore::Transaction transaction(*store);
        // Several changes to one key, a type change and a delete: undone in reverse order.
        EXPECT_TRUE(store->SetString(QStringLiteral("a"), QStringLiteral("first")));
        EXPECT_TRUE(store->SetInt(QStringLiteral("a"), 3));
        EXPECT_TRUE(store->DeleteKey(QStringLiteral("n")));
        EXPECT_TRUE(store->SetInt(QStringLiteral("n"), 9));
        EXPECT_TRUE(store->SetString(QStringLiteral("fresh"), QStringLiteral("x")));
        EXPECT_TRUE(store->SetString(QStringLiteral("fresh"), QStringLiteral("y")));
    }
    ExpectStartingData();
    EXPECT_TRUE(store->SetString(QStringLiteral("a"), QStringLiteral("later")));  // usable again
}

TEST_F(StoreTransactionTest, NestedGuardsCommitOnlyWithTheOutermost) {
    {
        PreferenceStore::Transaction outer(*store);
        EXPECT_TRUE(store->SetString(QStringLiteral("a"), QStringLiteral("outer")));
        {
            PreferenceStore::Transaction inner(*store);
            EXPECT_TRUE(store->SetInt(QStringLiteral("n"), 2));
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_EQ(StoredValue(path, QStringLiteral("n")), QStringLiteral("1"));
        EXPECT_TRUE(outer.Commit());
    }
    EXPECT_EQ(StoredValue(path, QStringLiteral("a")), QStringLiteral("outer"));
    EXPECT_EQ(StoredValue(path, QStringLiteral("n")), QStringLiteral("2"));
}

TEST_F(StoreTransactionTest, InnerGuardWithoutCommitCancelsTheWholeGroup) {
    {
        PreferenceStore::Transaction outer(*store);
        EXPECT_TRUE(store->SetString(QStringLiteral("a"), QStringLiteral("outer")));
        {
            PreferenceStore::Transaction inner(*store);
            EXPECT_TRUE(store->SetInt(QStringLiteral("n"), 2));
        }
        EXPECT_FALSE(outer.IsOk());
        EXPECT_FALSE(store->SetString(QStringLiteral("late"), QStringLiteral("z")));
        EXPECT_FALSE(outer.Commit());
    }
    ExpectStartingData();
}

// Records in memory that follow a group of writes are put back only when the group is
// rolled back, whichever guard ends it, and last registered first.
TEST_F(StoreTransactionTest, RollBackActionsRunOnlyWhenTheGroupIsRolledBack) {
    enum class End { OuterCommits, OuterLeftWithoutCommit, InnerLeftWithoutCommit };
    for (const End end : {End::OuterCommits, End::OuterLeftWithoutCommit,
                          End::InnerLeftWithoutCommit}) {
        SCOPED_TRACE(int(end));
        QStringList ran;
        {
            PreferenceStore::Transaction outer(*store);
            EXPECT_TRUE(store->OnRollBack([&ran] { ran << "first"; }));
            {
                PreferenceStore::Transaction inner(*store);
                EXPECT_TRUE(store->SetInt(QStringLiteral("n"), 2));
                EXPECT_TRUE(store->OnRollBack([&ran] { ran << "second"; }));
                if (end != End::InnerLeftWithoutCommit) {
                    EXPECT_TRUE(inner.Commit());
                }
            }
            // A doomed group takes no more actions: there is nothing left to undo later.
            EXPECT_EQ(store->OnRollBack([&ran] { ran << "late"; }),
                      end != End::InnerLeftWithoutCommit);
            if (end == End::OuterCommits) {
                EXPECT_TRUE(outer.Commit());
            }
        }
        if (end == End::OuterCommits) {
            EXPECT_TRUE(ran.isEmpty());
            ExpectHolds(*store, QStringLiteral("n"), 2);
            ASSERT_TRUE(store->SetInt(QStringLiteral("n"), 1));
        } else {
            const QStringList expected = end == End::InnerLeftWithoutCommit
                                             ? QStringList{"second", "first"}
                                             : QStringList{"late", "second", "first"};
            EXPECT_EQ(ran, expected);
            ExpectStartingData();
        }
    }
    // Outside a transaction there is nothing to roll back.
    EXPECT_FALSE(store->OnRollBack([] {}));
}

// Ways to make the next write fail: sqlite's page limit (a full disk, failing inside the
// statement) and the process's file size limit (an I/O error, failing when pages hit the WAL).
enum class Fault { DiskFull, WriteError };

sqlite3* g_lastOpened = nullptr;
int RememberConnection(sqlite3* db, const char**, const struct sqlite3_api_routines*) {
    g_lastOpened = db;
    return SQLITE_OK;
}

class FaultInjector {
public:
    FaultInjector(Fault fault, sqlite3* db, const QString& path) : fault(fault), db(db) {
        if (fault == Fault::DiskFull) {
            // The limit cannot go below the current size, so this freezes the file as it is.
            Exec("PRAGMA max_page_count = 1");
        } else {
            previousSignal = signal(SIGXFSZ, SIG_IGN);
            getrlimit(RLIMIT_FSIZE, &previousLimit);
            const qint64 largest =
                std::max(QFileInfo(path).size(), QFileInfo(path + QStringLiteral("-wal")).size());
            rlimit limit = previousLimit;
            limit.rlim_cur = static_cast<rlim_t>(largest + 64 * 1024);
            setrlimit(RLIMIT_FSIZE, &limit);
        }
    }
    ~FaultInjector() {
        if (fault == Fault::DiskFull) {
            Exec("PRAGMA max_page_count = 1073741823");
        } else {
            setrlimit(RLIMIT_FSIZE, &previousLimit);
            signal(SIGXFSZ, previousSignal);
        }
    }
    FaultInjector(const FaultInjector&) = delete;
    FaultInjector& operator=(const FaultInjector&) = delete;

private:
    void Exec(const char* sql) {
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    }

    Fault fault;
    sqlite3* db;
    rlimit previousLimit{};
    sighandler_t previousSignal = SIG_DFL;
};

struct FaultCase {
    const char* name;
    Fault fault;
    bool inTransaction;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

class StoreFaultTest : public StoreTransactionTest,
                       public ::testing::WithParamInterface<FaultCase> {
protected:
    void SetUp() override {
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&RememberConnection));
        StoreTransactionTest::SetUp();
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&RememberConnection));
        db = g_lastOpened;
        ASSERT_NE(db, nullptr);
    }
    sqlite3* db = nullptr;
};

TEST_P(StoreFaultTest, FailedWriteLeavesFileAndMirrorAsTheyWere) {
    const FaultCase& c = GetParam();
    const QString big(300 * 1024, QLatin1Char('x'));  // needs pages the limits do not allow
    StoreWarnings warnings;
    {
        FaultInjector fault(c.fault, db, path);
        if (c.inTransaction) {
            PreferenceStore::Transaction transaction(*store);
            EXPECT_TRUE(store->SetString(QStringLiteral("fresh"), QStringLiteral("small")));
            const bool wrote = store->SetString(QStringLiteral("a"), big);
            if (c.fault == Fault::DiskFull) {
                EXPECT_FALSE(wrote);
                EXPECT_FALSE(transaction.IsOk());
            }
            store->SetInt(QStringLiteral("n"), 5);
            EXPECT_FALSE(transaction.Commit());
            EXPECT_FALSE(transaction.IsOk());
        } else {
            EXPECT_FALSE(store->SetString(QStringLiteral("a"), big));
        }
        EXPECT_FALSE(store->HasKey(QStringLiteral("fresh")));
        EXPECT_EQ(store->GetString(QStringLiteral("a")), QStringLiteral("old"));
        EXPECT_EQ(store->GetInt(QStringLiteral("n")), 1);
    }
    EXPECT_EQ(warnings.Count(), 1);
    EXPECT_EQ(RawQuery(path, "PRAGMA integrity_check"), QStringLiteral("ok"));
    ExpectStartingData();
    EXPECT_TRUE(store->SetString(QStringLiteral("a"), big));  // writes work again
}

INSTANTIATE_TEST_SUITE_P(StoreFaults, StoreFaultTest,
                         ::testing::Values(FaultCase{"DiskFullSingle", Fault::DiskFull, false},
                                           FaultCase{"DiskFullTransaction", Fault::DiskFull, true},
                                           FaultCase{"WriteErrorSingle", Fault::WriteError, false},
                                           FaultCase{"WriteErrorTransaction", Fault::WriteError,
                                                     true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoreOpenTest, DamagedFileIsMovedAsideAndAFreshStoreWorks) {
    const struct {
        const char* name;
        bool garbage;  // else: a real store with some of its pages overwritten
    } cases[] = {{"garbage bytes with a wal", true}, {"overwritten pages", false}};

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDataDir dir;
        const QString path = dir.File(QStringLiteral("prefs.db"));
        QByteArray damaged;
        if (c.garbage) {
            std::mt19937 random(7);
            for (int i = 0; i < 8192; ++i) {
                damaged.append(static_cast<char>(random() & 0xff));
            }
            QFile wal(path + QStringLiteral("-wal"));
            ASSERT_TRUE(wal.open(QIODevice::WriteOnly));
            wal.write(damaged.left(1000));
        } else {
            {
                auto store = PreferenceStore::Open(path);
                ASSERT_TRUE(store);
                PreferenceStore::Transaction transaction(*store);
                for (int i = 0; i < 2000; ++i) {
                    store->SetString(CrashKey(i), QStringLiteral("value of a ball, %1").arg(i));
                }
                ASSERT_TRUE(transaction.Commit());
            }
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            damaged = file.readAll();
            ASSERT_GT(damaged.size(), 8 * 4096);
            damaged.replace(4096, 3 * 4096, QByteArray(3 * 4096, '\x5a'));
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
        file.close();

        PreferenceStore::OpenResult result;
        auto store = PreferenceStore::Open(path, &result);
        ASSERT_TRUE(store);
        EXPECT_TRUE(result.ok);
        EXPECT_TRUE(result.recovered);
        EXPECT_TRUE(result.movedAsidePath.startsWith(path + QStringLiteral(".damaged-")))
            << result.movedAsidePath.toStdString();
        QFile aside(result.movedAsidePath);
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), damaged);
        if (c.garbage) {
            QFile asideWal(result.movedAsidePath + QStringLiteral("-wal"));
            ASSERT_TRUE(asideWal.open(QIODevice::ReadOnly));
            EXPECT_EQ(asideWal.readAll(), damaged.left(1000));
        }

        EXPECT_EQ(store->Count(), 0);
        EXPECT_TRUE(store->SetString(QStringLiteral("after"), QStringLiteral("recovery")));
        store.reset();
        store = PreferenceStore::Open(path, &result);
        ASSERT_TRUE(store);
        EXPECT_FALSE(result.recovered);
        EXPECT_EQ(store->GetString(QStringLiteral("after")), QStringLiteral("recovery"));
    }
}

TEST(StoreOpenTest, UnusableLocationGivesNoStoreAndAnError) {
    TempDataDir dir;
    QFile blocker(dir.File(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    for (const QString& path : {dir.File(QStringLiteral("not-a-folder/prefs.db")), dir.Path()}) {
        SCOPED_TRACE(path.toStdString());
        PreferenceStore::OpenResult result;
        EXPECT_EQ(PreferenceStore::Open(path, &result), nullptr);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.recovered);
        EXPECT_FALSE(result.error.isEmpty());
    }
    EXPECT_TRUE(QFileInfo(dir.File(QStringLiteral("not-a-folder"))).isFile());  // left alone
}

// Starts a writer of `generation`; answers once it has opened the store and begins writing.
bool StartWriter(QProcess& writer, const QString& path, const QString& generation) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kCrashWriterVariable), generation + QLatin1Char('|') + path);
    writer.setProcessEnvironment(env);
    writer.start(QCoreApplication::applicationFilePath(), {});
    return writer.waitForStarted(5000) && writer.waitForReadyRead(5000);
}

// The generation that every key holds, or "" when the keys are incomplete or mixed.
QString WholeGeneration(const PreferenceStore& store) {
    if (store.Count() != kCrashKeys) {
        return QString();
    }
    const QString generation = store.GetString(CrashKey(0)).section(QLatin1Char('-'), 0, 0);
    for (int i = 0; i < kCrashKeys; ++i) {
        if (store.GetString(CrashKey(i)) != CrashValue(generation, i)) {
            return QString();
        }
    }
    return generation;
}

TEST(StoreCrashTest, KilledWriterLeavesOneWholeGeneration) {
    TempDataDir dir;
    const QString path = dir.File(QStringLiteral("prefs.db"));
    {
        auto store = PreferenceStore::Open(path);
        ASSERT_TRUE(store);
        PreferenceStore::Transaction transaction(*store);
        for (int i = 0; i < kCrashKeys; ++i) {
            store->SetString(CrashKey(i), CrashValue(QStringLiteral("gen1"), i));
        }
        ASSERT_TRUE(transaction.Commit());
    }

    // One undisturbed write tells how long a whole generation takes.
    qint64 writeNanos = 0;
    {
        QProcess writer;
        ASSERT_TRUE(StartWriter(writer, path, QStringLiteral("gen2")));
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(writer.waitForFinished(10000));
        writeNanos = timer.nsecsElapsed();
        ASSERT_EQ(writer.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(writer.exitCode(), 0);
    }

    std::mt19937 random(20240611);
    std::uniform_int_distribution<qint64> delay(0, writeNanos * 6 / 5);
    QString current = QStringLiteral("gen2");
    int keptOld = 0;
    int tookNew = 0;
    for (int round = 0; round < 60; ++round) {
        const QString next = QStringLiteral("gen%1").arg(round + 3);
        SCOPED_TRACE(next.toStdString());
        QProcess writer;
        ASSERT_TRUE(StartWriter(writer, path, next));
        std::this_thread::sleep_for(std::chrono::nanoseconds(delay(random)));
        ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(10000));
        if (writer.exitStatus() == QProcess::NormalExit) {
            ASSERT_EQ(writer.exitCode(), 0);
        }

        ASSERT_EQ(RawQuery(path, "PRAGMA integrity_check"), QStringLiteral("ok"));
        PreferenceStore::OpenResult result;
        auto store = PreferenceStore::Open(path, &result);
        ASSERT_TRUE(store);
        ASSERT_FALSE(result.recovered);
        const QString found = WholeGeneration(*store);
        ASSERT_TRUE(found == current || found == next) << "found '" << found.toStdString() << "'";
        if (found == next) {
            ++tookNew;
            current = next;
        } else {
            ++keptOld;
        }
    }
    // Both outcomes must occur, or the kills never landed inside a write.
    EXPECT_GT(keptOld, 0);
    EXPECT_GT(tookNew, 0);
    RecordProperty("kept_old", keptOld);
    RecordProperty("took_new", tookNew);
}

}  // namespace
