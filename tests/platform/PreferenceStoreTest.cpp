#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <random>
#include <thread>
#include <variant>

#include "TestChild.h"
#include "TempDataDir.h"
#include "platform/PreferenceStore.h"

namespace {

constexpr int kCrashKeys = 3500;  // a full cage's worth
constexpr const char* kCrashWriterVariable = "DRUMVOLTA_STORE_CRASH_WRITER";

QString CrashKey(int i) {
    return QStringLiteral("cages/%1/balls/%2/text").arg(i / 500).arg(i % 500);
}

// `padding` characters after the number make a generation big enough to need many pages.
QString CrashValue(const QString& generation, int i, int padding = 0) {
    return generation + QLatin1Char('-') + QString::number(i) + QString(padding, QLatin1Char('.'));
}

// The crash test starts this binary again with kCrashWriterVariable =
// "<generation>|<keys>|<padding>|<path>". That copy writes one generation in one transaction
// and exits before gtest or Qt start, so the parent can kill it anywhere inside the write. A
// padded generation fills the write-ahead log, so the writer then closes the store, which
// waits for the log's copy into the file: the kills land in that copy too.
[[maybe_unused]] const bool kRunAsCrashWriter = [] {
    const QString request = qEnvironmentVariable(kCrashWriterVariable);
    if (request.isEmpty()) {
        return false;
    }
    const QString generation = request.section(QLatin1Char('|'), 0, 0);
    const int keys = request.section(QLatin1Char('|'), 1, 1).toInt();
    const int padding = request.section(QLatin1Char('|'), 2, 2).toInt();
    const QString path = request.section(QLatin1Char('|'), 3);
    auto store = PreferenceStore::Open(path);
    if (!store) {
        _exit(2);
    }
    if (write(STDOUT_FILENO, "R", 1) != 1) {
        _exit(4);
    }
    bool committed = false;
    {
        PreferenceStore::Transaction transaction(*store);
        for (int i = 0; i < keys; ++i) {
            store->SetString(CrashKey(i), CrashValue(generation, i, padding));
        }
        committed = transaction.Commit();
    }
    // Told once the commit has returned: from then on a kill must leave this generation.
    if (committed && write(STDOUT_FILENO, "C", 1) != 1) {
        _exit(4);
    }
    if (padding > 0) {
        store.reset();
    }
    _exit(committed ? 0 : 3);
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
    std::vector<PreferenceStore::Failure> told;
    store->SetWriteFailureHandler([&told](PreferenceStore::Failure f) { told.push_back(f); });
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
    // Told once, with the reason: a full disk, or an I/O error of no known kind.
    const PreferenceStore::Failure reason = c.fault == Fault::DiskFull
                                                ? PreferenceStore::Failure::NoSpace
                                                : PreferenceStore::Failure::Other;
    EXPECT_EQ(told, std::vector<PreferenceStore::Failure>{reason});
    EXPECT_EQ(store->LastWriteFailure(), reason);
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

        // Garbage holds no rows; the store with three pages gone keeps the rest of its rows.
        EXPECT_EQ(store->Count(), result.salvagedRows);
        if (c.garbage) {
            EXPECT_EQ(result.salvagedRows, 0);
        } else {
            EXPECT_GT(result.salvagedRows, 1700);
            EXPECT_LT(result.salvagedRows, 2000);
            for (const QString& key : store->Keys()) {
                const int i = key.section(QLatin1Char('/'), 1, 1).toInt() * 500 +
                              key.section(QLatin1Char('/'), 3, 3).toInt();
                ASSERT_EQ(key, CrashKey(i));
                EXPECT_EQ(store->GetString(key), QStringLiteral("value of a ball, %1").arg(i));
            }
        }
        EXPECT_TRUE(store->SetString(QStringLiteral("after"), QStringLiteral("recovery")));
        store.reset();
        store = PreferenceStore::Open(path, &result);
        ASSERT_TRUE(store);
        EXPECT_FALSE(result.recovered);
        EXPECT_EQ(store->GetString(QStringLiteral("after")), QStringLiteral("recovery"));
    }
}

// Rows of a store with long values (overflow pages) among short ones.
std::vector<std::pair<QString, Stored>> SalvageRows(int count) {
    std::vector<std::pair<QString, Stored>> rows;
    for (int i = 0; i < count; ++i) {
        const QString key = QStringLiteral("cages/%1/balls/%2/%3")
                                .arg(i / 50)
                                .arg(i % 50)
                                .arg(i % 3 == 0 ? QStringLiteral("numberofcopies")
                                                : QStringLiteral("text"));
        if (i % 3 == 0) {
            rows.emplace_back(key, i * 7 - 1000);
        } else if (i % 97 == 1) {
            rows.emplace_back(key, QString(6000 + i, QChar(0x4E00 + i % 500)));  // overflows
        } else {
            rows.emplace_back(key, QStringLiteral("ball %1 ✓").arg(i));
        }
    }
    return rows;
}

void WriteRows(PreferenceStore& store, const std::vector<std::pair<QString, Stored>>& rows) {
    PreferenceStore::Transaction transaction(store);
    for (const auto& [key, value] : rows) {
        if (const auto* text = std::get_if<QString>(&value)) {
            store.SetString(key, *text);
        } else {
            store.SetInt(key, std::get<int>(value));
        }
    }
    ASSERT_TRUE(transaction.Commit());
}

bool Holds(const PreferenceStore& store, const QString& key, const Stored& value) {
    if (const auto* text = std::get_if<QString>(&value)) {
        return store.HasKey(key) && store.GetString(key, QStringLiteral("<int>")) == *text;
    }
    return store.HasKey(key) && store.GetInt(key, INT_MIN + 1) == std::get<int>(value);
}

// One page of a closed store overwritten with random bytes, for many pages: the rows of every
// other page come back exactly, and nothing else does. A row is on the page when its key's
// bytes are there in the intact file; a long row may also lose an overflow page.
TEST(StoreSalvageTest, OnePageOverwrittenLosesOnlyTheRowsOnIt) {
    const auto rows = SalvageRows(3000);
    int recoveries = 0;
    int lost = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        TempDataDir dir;
        const QString path = dir.File(QStringLiteral("prefs.db"));
        {
            auto store = PreferenceStore::Open(path);
            ASSERT_TRUE(store);
            WriteRows(*store, rows);
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray intact = file.readAll();
        file.close();
        const int pages = int(intact.size() / 4096);
        std::mt19937 random(seed);
        const int page = seed == 1 ? 0 : int(random() % pages);  // page 1 (the header) once
        QByteArray damaged = intact;
        for (int b = 0; b < 4096; ++b) {
            damaged[page * 4096 + b] = char(random() & 0xff);
        }
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
        file.close();

        const QByteArray original = intact.mid(page * 4096, 4096);
        const auto kind = uchar(original.at(page == 0 ? 100 : 0));
        const bool maybeOverflow = kind != 0x02 && kind != 0x0A && kind != 0x05 && kind != 0x0D;
        PreferenceStore::OpenResult result;
        auto store = PreferenceStore::Open(path, &result);
        ASSERT_TRUE(store);
        int came = 0;
        for (const auto& [key, value] : rows) {
            const bool atRisk = original.contains(key.toUtf8()) ||
                                (maybeOverflow && std::holds_alternative<QString>(value) &&
                                 std::get<QString>(value).size() > 1000);
            if (Holds(*store, key, value)) {
                ++came;
            } else {
                EXPECT_TRUE(atRisk) << "lost " << key.toStdString() << " from page " << page + 1;
                EXPECT_FALSE(store->HasKey(key)) << "garbled " << key.toStdString();
            }
        }
        EXPECT_EQ(store->Count(), came);  // nothing that was not there
        if (result.recovered) {
            ++recoveries;
            EXPECT_EQ(result.salvagedRows, came);
            lost += int(rows.size()) - came;
        }
    }
    EXPECT_GT(recoveries, 6);  // most pages hold rows whose loss SQLite notices
    RecordProperty("recoveries", recoveries);
    RecordProperty("rows_lost", lost);
}

// A store damaged while its last transaction is still in the write-ahead log: the rows come
// back as that transaction left them.
TEST(StoreSalvageTest, TheLatestTransactionInTheLogComesBack) {
    TempDataDir dir;
    const QString path = dir.File(QStringLiteral("prefs.db"));
    auto rows = SalvageRows(2000);
    auto store = PreferenceStore::Open(path);
    ASSERT_TRUE(store);
    WriteRows(*store, rows);
    store.reset();  // checkpointed into the file

    store = PreferenceStore::Open(path);
    ASSERT_TRUE(store);
    // Same-length values: only the pages holding them change, never the file's header.
    for (std::size_t i = 0; i < rows.size(); i += 5) {
        if (auto* number = std::get_if<int>(&rows[i].second)) {
            *number += 1;
        }
    }
    WriteRows(*store, rows);
    const QString copy = dir.File(QStringLiteral("copy.db"));
    ASSERT_TRUE(QFile::copy(path, copy));
    ASSERT_TRUE(QFile::copy(path + QStringLiteral("-wal"), copy + QStringLiteral("-wal")));
    store.reset();

    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.write(QByteArray(16, 'x'));  // no longer a database, as far as SQLite can tell
    file.close();
    PreferenceStore::OpenResult result;
    store = PreferenceStore::Open(copy, &result);
    ASSERT_TRUE(store);
    ASSERT_TRUE(result.recovered);
    EXPECT_EQ(result.salvagedRows, int(rows.size()));
    for (const auto& [key, value] : rows) {
        EXPECT_TRUE(Holds(*store, key, value)) << key.toStdString();
    }
}

// SQLite pairs a high surrogate with whatever follows when it converts to UTF-8, which ate
// the next character; unpaired surrogates are stored as U+FFFD instead.
TEST(StoreTest, LoneSurrogatesNeverChangeTheCharacterAfterThem) {
    TempDataDir dir;
    const QString path = dir.File(QStringLiteral("prefs.db"));
    const struct {
        const char* name;
        QString written;
        QString read;
    } cases[] = {
        // Literals are split after each escape: a hex escape would take the next letter.
        {"high before a letter", QString::fromUtf16(u"a\xD800" u"b"),
         QString::fromUtf16(u"a\xFFFD" u"b")},
        {"low alone", QString::fromUtf16(u"a\xDC00" u"b"), QString::fromUtf16(u"a\xFFFD" u"b")},
        {"high at the end", QString::fromUtf16(u"ab\xD83C"), QString::fromUtf16(u"ab\xFFFD")},
        {"high before a pair", QString::fromUtf16(u"\xD83C\xD83C\xDFB2!"),
         QString::fromUtf16(u"\xFFFD\xD83C\xDFB2!")},
        {"pair reversed", QString::fromUtf16(u"\xDFB2\xD83C."),
         QString::fromUtf16(u"\xFFFD\xFFFD.")},
        {"pair kept", QString::fromUtf16(u"\xD83C\xDFB2x"), QString::fromUtf16(u"\xD83C\xDFB2x")},
    };
    {
        auto store = PreferenceStore::Open(path);
        ASSERT_TRUE(store);
        for (const auto& c : cases) {
            ASSERT_TRUE(store->SetString(QLatin1String(c.name), c.written));
            EXPECT_EQ(store->GetString(QLatin1String(c.name)), c.read) << c.name;
        }
        ASSERT_TRUE(store->SetString(QString::fromUtf16(u"key\xD800z"), QStringLiteral("v")));
    }
    auto store = PreferenceStore::Open(path);
    ASSERT_TRUE(store);
    for (const auto& c : cases) {
        EXPECT_EQ(store->GetString(QLatin1String(c.name)), c.read) << c.name;
    }
    EXPECT_EQ(store->GetString(QString::fromUtf16(u"key\xFFFDz")), QStringLiteral("v"));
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

using Failure = PreferenceStore::Failure;

// Opens the store at arguments[0] as another user when run as root (nothing is read-only to
// root), tries one write, and says what came of it.
int OpenStoreAsAnotherUser(const QStringList& arguments) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
        return 3;
    }
    PreferenceStore::OpenResult result;
    auto store = PreferenceStore::Open(arguments.value(0), &result);
    int told = 0;
    bool wrote = false;
    if (store) {
        store->SetWriteFailureHandler([&told](Failure) { ++told; });
        wrote = store->SetString(QStringLiteral("a"), QStringLiteral("new"));
    }
    std::printf("ok=%d readOnly=%d failure=%d a=%s wrote=%d told=%d last=%d\n", int(result.ok),
                int(result.readOnly), int(result.failure),
                store ? qPrintable(store->GetString(QStringLiteral("a"))) : "-", int(wrote), told,
                store ? int(store->LastWriteFailure()) : -1);
    return 0;
}
[[maybe_unused]] const bool kOpenStoreAsAnotherUserRegistered =
    RegisterTestChild("open-store-as-another-user", OpenStoreAsAnotherUser);

// A folder nobody but its owner may write: made read-only, or, for a test run as root, left
// to root and opened by another user.
void MakeReadOnlyForTheChild(const QString& folder) {
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), geteuid() == 0 ? 0755 : 0555), 0);
}

TEST(StoreOpenTest, AReadOnlyFolderOpensItsStoreForReadingAndRefusesWrites) {
    const struct {
        const char* name;
        bool withStore;
        const char* expected;
    } cases[] = {
        {"with a store", true,
         "ok=1 readOnly=1 failure=2 a=old wrote=0 told=1 last=2"},  // 2: Failure::ReadOnly
        {"without one", false, "ok=0 readOnly=0 failure=2 a=- wrote=0 told=0 last=-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDataDir dir;
        const QString path = dir.File(QStringLiteral("prefs.db"));
        if (c.withStore) {
            auto store = PreferenceStore::Open(path);
            ASSERT_TRUE(store);
            ASSERT_TRUE(store->SetString(QStringLiteral("a"), QStringLiteral("old")));
        }
        MakeReadOnlyForTheChild(dir.Path());
        const TestChildRun run = RunTestChild("open-store-as-another-user", {path});
        ::chmod(QFile::encodeName(dir.Path()).constData(), 0700);
        ASSERT_TRUE(run.finished && !run.crashed) << run.output.toStdString();
        ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QLatin1String(c.expected))) << run.output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));  // nothing written
    }
}

int NoRoomForPages(sqlite3* db, const char**, const struct sqlite3_api_routines*) {
    return sqlite3_exec(db, "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr);
}

TEST(StoreOpenTest, AStoreThatCannotOpenSaysWhy) {
    TempDataDir dir;
    // A folder where the file should be.
    const QString folder = dir.File(QStringLiteral("prefs.db"));
    ASSERT_TRUE(QDir().mkpath(folder));
    PreferenceStore::OpenResult result;
    EXPECT_EQ(PreferenceStore::Open(folder, &result), nullptr);
    EXPECT_EQ(result.failure, Failure::FolderInTheWay);
    EXPECT_TRUE(QFileInfo(folder).isDir());  // left alone

    // A new store on a full disk: SQLite may not give the file a single page.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&NoRoomForPages));
    const QString fresh = dir.File(QStringLiteral("fresh.db"));
    auto full = PreferenceStore::Open(fresh, &result);
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&NoRoomForPages));
    EXPECT_EQ(full, nullptr);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failure, Failure::NoSpace) << result.error.toStdString();
}

// Starts a writer of `generation`; answers once it has opened the store and begins writing.
bool StartWriter(QProcess& writer, const QString& path, const QString& generation, int keys,
                 int padding) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kCrashWriterVariable), QStringList{generation, QString::number(keys),
                                                                QString::number(padding), path}
                                                        .join(QLatin1Char('|')));
    writer.setProcessEnvironment(env);
    writer.start(QCoreApplication::applicationFilePath(), {});
    return writer.waitForStarted(5000) && writer.waitForReadyRead(5000);
}

// The generation that every key holds, or "" when the keys are incomplete or mixed.
QString WholeGeneration(const PreferenceStore& store, int keys, int padding) {
    if (store.Count() != keys) {
        return QString();
    }
    const QString generation = store.GetString(CrashKey(0)).section(QLatin1Char('-'), 0, 0);
    for (int i = 0; i < keys; ++i) {
        if (store.GetString(CrashKey(i)) != CrashValue(generation, i, padding)) {
            return QString();
        }
    }
    return generation;
}

struct CrashCase {
    const char* name;
    int keys;
    int padding;  // characters added to every value
    int rounds;
};

void PrintTo(const CrashCase& c, std::ostream* out) {
    *out << c.name;
}

class StoreCrashTest : public ::testing::TestWithParam<CrashCase> {};

TEST_P(StoreCrashTest, KilledWriterLeavesOneWholeGeneration) {
    const int keys = GetParam().keys;
    const int padding = GetParam().padding;
    TempDataDir dir;
    const QString path = dir.File(QStringLiteral("prefs.db"));
    {
        auto store = PreferenceStore::Open(path);
        ASSERT_TRUE(store);
        PreferenceStore::Transaction transaction(*store);
        for (int i = 0; i < keys; ++i) {
            store->SetString(CrashKey(i), CrashValue(QStringLiteral("gen1"), i, padding));
        }
        ASSERT_TRUE(transaction.Commit());
    }

    // One undisturbed write tells how long a whole generation takes.
    qint64 writeNanos = 0;
    {
        QProcess writer;
        ASSERT_TRUE(StartWriter(writer, path, QStringLiteral("gen2"), keys, padding));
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
    for (int round = 0; round < GetParam().rounds; ++round) {
        const QString next = QStringLiteral("gen%1").arg(round + 3);
        SCOPED_TRACE(next.toStdString());
        QProcess writer;
        ASSERT_TRUE(StartWriter(writer, path, next, keys, padding));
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
        const QString found = WholeGeneration(*store, keys, padding);
        ASSERT_TRUE(found == current || found == next) << "found '" << found.toStdString() << "'";
        if (writer.readAllStandardOutput().contains('C')) {
            ASSERT_EQ(found, next) << "a commit that had returned was lost";
        }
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

// A cage's worth, which the log takes; and about 6 MB, four rows to a page, which fills the
// log, so that its copy into the file runs on a thread of its own after the commit.
INSTANTIATE_TEST_SUITE_P(Generations, StoreCrashTest,
                         ::testing::Values(CrashCase{"Cage", kCrashKeys, 0, 60},
                                           CrashCase{"FillsTheLog", 6000, 940, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

// The value of `key` in the store's file alone, leaving out the write-ahead log beside it; a
// null string while it cannot be read (halfway through a copy into the file, say).
QString FileOnlyValue(const QString& path, const QString& key) {
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?immutable=1";
    sqlite3* db = nullptr;
    QString value;
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray keyBytes = key.toUtf8();
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, keyBytes.constData(), int(keyBytes.size()), SQLITE_STATIC);
            if (sqlite3_step(stmt) == SQLITE_ROW) {
                value = QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close_v2(db);
    return value;
}

// Generations big enough to fill the log, committed back to back with small writes between
// them while the log is copied into the file beside them: every commit succeeds, the file
// itself soon holds the last one while the store stays open, the next commit then reuses the
// log from its start instead of making it longer, and a reopened store reads it whole.
TEST(StoreLogCopyTest, CommitsThatFillTheLogReachTheFileWhileTheStoreStaysOpen) {
    constexpr int kKeys = 6000;
    constexpr int kPadding = 940;
    TempDataDir dir;
    const QString path = dir.File(QStringLiteral("prefs.db"));
    const QString log = path + QStringLiteral("-wal");
    auto store = PreferenceStore::Open(path);
    ASSERT_TRUE(store);
    const auto writeGeneration = [&store](const QString& generation) {
        PreferenceStore::Transaction transaction(*store);
        for (int i = 0; i < kKeys; ++i) {
            store->SetString(CrashKey(i), CrashValue(generation, i, kPadding));
        }
        return transaction.Commit();
    };
    const QString lastKey = CrashKey(kKeys - 1);
    const auto waitForFileToHold = [&](const QString& generation) {
        const QString expected = CrashValue(generation, kKeys - 1, kPadding);
        QElapsedTimer waited;
        waited.start();
        while (FileOnlyValue(path, lastKey) != expected && waited.elapsed() < 10000) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return FileOnlyValue(path, lastKey) == expected;
    };

    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(writeGeneration(QStringLiteral("gen%1").arg(round)));
        ASSERT_TRUE(store->SetInt(QStringLiteral("n"), round));
    }
    ASSERT_TRUE(waitForFileToHold(QStringLiteral("gen3"))) << "the log never reached the file";
    const qint64 logSize = QFileInfo(log).size();
    EXPECT_GT(logSize, 4 << 20);
    ASSERT_TRUE(writeGeneration(QStringLiteral("gen4")));
    EXPECT_LE(QFileInfo(log).size(), logSize);
    ASSERT_TRUE(store->DeleteKey(QStringLiteral("n")));

    store.reset();
    EXPECT_EQ(RawQuery(path, "PRAGMA integrity_check"), QStringLiteral("ok"));
    store = PreferenceStore::Open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(WholeGeneration(*store, kKeys, kPadding), QStringLiteral("gen4"));
}

}  // namespace
