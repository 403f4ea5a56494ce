#include "platform/PreferenceStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/StoreCheckpointer.h"
#include "platform/StoreMirror.h"
#include "platform/StoreSalvage.h"

namespace {

// Stored in the `type` column; a key holds one type at a time.
constexpr int kTypeString = 0;
constexpr int kTypeInt = 1;

// A commit that leaves this many pages in the write-ahead log has them copied into the file
// on the checkpointer's thread (SQLite's own default, which does it inside the commit).
constexpr int kCheckpointPages = 1000;
// A log this long is copied inside the commit after all: the checkpointer cannot keep up.
constexpr int kLogPagesBound = 16 * kCheckpointPages;

PreferenceStore* g_instance = nullptr;

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

using Failure = PreferenceStore::Failure;

// Whether the store's file (or, before it exists, its folder) can be written; what the
// WAL needs beside it is made in the folder too.
bool Writable(const QString& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::access(folder.constData(), W_OK) != 0) {
        return false;
    }
    return !QFileInfo::exists(path) || ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

// What an SQLite failure means to the user. Read right after the failure: the system's
// error number is that of the connection's last call.
Failure Classify(int rc, sqlite3* db, const QString& path) {
    const int primary = rc & 0xff;
    if (primary == SQLITE_FULL) {
        return Failure::NoSpace;
    }
    if (primary == SQLITE_READONLY || primary == SQLITE_PERM || primary == SQLITE_AUTH) {
        return Failure::ReadOnly;
    }
    const int error = db ? sqlite3_system_errno(db) : 0;
    if (error == ENOSPC || error == EDQUOT || error == EFBIG) {
        return Failure::NoSpace;
    }
    if (error == EROFS || error == EACCES || error == EPERM) {
        return Failure::ReadOnly;
    }
    if (primary == SQLITE_CANTOPEN && !Writable(path)) {
        return Failure::ReadOnly;
    }
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
        return Failure::Damaged;
    }
    return Failure::Other;
}

// SQLite turns UTF-16 into UTF-8 by pairing a high surrogate with whatever unit follows it,
// which loses that character; an unpaired surrogate is stored as U+FFFD instead.
QString WithoutLoneSurrogates(const QString& text) {
    QString clean;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        const bool paired = c.isHighSurrogate() ? i + 1 < n && text.at(i + 1).isLowSurrogate()
                            : c.isLowSurrogate() ? i > 0 && text.at(i - 1).isHighSurrogate()
                                                 : true;
        if (!paired) {
            if (clean.isNull()) {
                clean = text.left(i);
            }
            clean.append(QChar::ReplacementCharacter);
        } else if (!clean.isNull()) {
            clean.append(c);
        }
    }
    return clean.isNull() ? text : clean;
}

QString SqliteError(sqlite3* db, int rc) {
    return QStringLiteral("%1 (%2)")
        .arg(QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)))
        .arg(rc);
}

void BindText(sqlite3_stmt* stmt, int index, const QString& text) {
    // The QString outlives the step, so SQLite need not copy it.
    sqlite3_bind_text16(stmt, index, text.utf16(), static_cast<int>(text.size() * 2),
                        SQLITE_STATIC);
}

QString ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt, column));
}

// Runs one statement that returns at most a single text row, e.g. a PRAGMA.
int ExecText(sqlite3* db, const char* sql, QString* firstValue = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        return rc;
    }
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW && firstValue) {
        *firstValue = ColumnText(stmt, 0);
    }
    while (rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt);
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A statement prepared once and reset after every use.
class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt); }

    int Prepare(sqlite3* db, const char* sql) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    }
    sqlite3_stmt* get() const { return stmt; }
    // Steps to the end and resets; answers the step's result code.
    int Run() {
        int rc = sqlite3_step(stmt);
        while (rc == SQLITE_ROW) {
            rc = sqlite3_step(stmt);
        }
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc;
    }
    void Finalize() {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }

private:
    sqlite3_stmt* stmt = nullptr;
};

}  // namespace

struct PreferenceStore::Impl {
    enum class OpenOutcome { Ok, Damaged, Failed };

    struct Undo {
        QString key;
        std::optional<Value> before;  // none: the key did not exist
        // `key` is a group that a rollback forgets, to read it again as the file has it.
        bool dropsGroup = false;
    };

    sqlite3* db = nullptr;
    // Made on the first commit that fills the log.
    std::unique_ptr<StoreCheckpointer> checkpointer;
    StoreMirror mirror;
    // The statement that reads a group, prepared on first use for the connection named.
    Statement groupRead;
    sqlite3* groupReadDb = nullptr;

    Statement upsert;
    Statement remove;
    Statement begin;
    Statement commit;
    Statement rollback;

    bool readOnly = false;  // opened for reading only: every write is refused
    QString filePath;
    Failure lastFailure = Failure::None;
    std::function<void(Failure)> onFailure;

    int depth = 0;          // open Transaction guards
    bool txOpen = false;    // an SQLite transaction is running
    bool txFailed = false;  // the running guards are doomed: writes are refused until they end
    std::vector<Undo> undo;
    // What owners of records in memory undo when the running group is rolled back.
    std::vector<std::function<void()>> rollBackActions;

    ~Impl() { Close(); }

    void Close() {
        upsert.Finalize();
        remove.Finalize();
        begin.Finalize();
        commit.Finalize();
        rollback.Finalize();
        groupRead.Finalize();
        groupReadDb = nullptr;
        shiftRead.Finalize();
        shiftUpdate.Finalize();
        shiftType.Finalize();
        // Before the store's own connection, whose close then copies the whole log.
        checkpointer.reset();
        if (db) {
            sqlite3_close_v2(db);
            db = nullptr;
        }
        mirror.Clear();
        readOnly = false;
    }

    // After every commit to the log, with the pages it now holds. Replaces SQLite's own
    // automatic checkpoint, which rewrites and syncs the file inside the commit.
    static int OnLogCommitted(void* arg, sqlite3* db, const char* name, int logPages) {
        Impl& impl = *static_cast<Impl*>(arg);
        if (logPages < kCheckpointPages) {
            return SQLITE_OK;
        }
        if (logPages < kLogPagesBound) {
            if (!impl.checkpointer) {
                impl.checkpointer = std::make_unique<StoreCheckpointer>(impl.filePath);
            }
            if (impl.checkpointer->Request()) {
                return SQLITE_OK;
            }
        }
        // As SQLite's own: a copy that fails leaves the log to the next one, and the commit
        // has succeeded whatever it answers.
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return SQLITE_OK;
    }

    void Report(Failure failure) {
        lastFailure = failure;
        if (onFailure) {
            onFailure(failure);
        }
    }

    // quick_check on a connection of its own that only reads: a damaged file, and the WAL
    // beside it, must reach the place they are moved to as they were found (a read-write
    // connection would checkpoint and delete the WAL when it closes).
    OpenOutcome CheckExisting(const QString& path, QString* error) {
        sqlite3* reader = nullptr;
        int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &reader, SQLITE_OPEN_READONLY,
                                 nullptr);
        QString check;
        if (rc == SQLITE_OK) {
            rc = ExecText(reader, "PRAGMA quick_check", &check);
        }
        OpenOutcome outcome = OpenOutcome::Ok;
        if (rc != SQLITE_OK) {
            *error = QStringLiteral("quick_check failed: ") + SqliteError(reader, rc);
            outcome = IsDamage(rc) ? OpenOutcome::Damaged : OpenOutcome::Failed;
        } else if (check != QLatin1String("ok")) {
            *error = QStringLiteral("quick_check: ") + check;
            outcome = OpenOutcome::Damaged;
        }
        sqlite3_close_v2(reader);
        return outcome;
    }

    OpenOutcome OpenFile(const QString& path, QString* error, Failure* failure) {
        Close();
        filePath = path;
        *failure = Failure::None;
        // When the read-only check cannot run (say, a journal only a writer may roll back),
        // the writer runs it instead.
        bool checked = false;
        if (QFileInfo(path).size() > 0) {
            const OpenOutcome outcome = CheckExisting(path, error);
            if (outcome == OpenOutcome::Damaged) {
                *failure = Failure::Damaged;
                return outcome;
            }
            checked = outcome == OpenOutcome::Ok;
        }

        auto fail = [&](int rc, const QString& what) {
            *error = what + QStringLiteral(": ") + SqliteError(db, rc);
            *failure = Classify(rc, db, path);
            const OpenOutcome outcome = IsDamage(rc) ? OpenOutcome::Damaged : OpenOutcome::Failed;
            Close();
            return outcome;
        };

        int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            return fail(rc, QStringLiteral("cannot open"));
        }
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 2000);
        // SQLite quietly opens a file it may not write for reading only.
        if (sqlite3_db_readonly(db, "main") == 1) {
            return fail(SQLITE_READONLY, QStringLiteral("the file cannot be written"));
        }

        if (!checked) {
            QString check;
            rc = ExecText(db, "PRAGMA quick_check", &check);
            if (rc != SQLITE_OK) {
                return fail(rc, QStringLiteral("quick_check failed"));
            }
            if (check != QLatin1String("ok")) {
                *error = QStringLiteral("quick_check: ") + check;
                *failure = Failure::Damaged;
                Close();
                return OpenOutcome::Damaged;
            }
        }

        QString mode;
        rc = ExecText(db, "PRAGMA journal_mode=WAL", &mode);
        if (rc != SQLITE_OK) {
            return fail(rc, QStringLiteral("cannot switch to WAL"));
        }
        if (mode != QLatin1String("wal")) {
            // Still a working store, only with a weaker journal on this file system.
            qCWarning(lcStore) << "journal mode is" << mode << "instead of wal for" << path;
        }
        rc = ExecText(db, "PRAGMA synchronous=FULL");
        if (rc != SQLITE_OK) {
            return fail(rc, QStringLiteral("cannot set synchronous"));
        }
        // Deleted rows and freed pages are zeroed, so that what a damaged file still holds is
        // only what the store held last: its pages can be salvaged without old rows coming back.
        rc = ExecText(db, "PRAGMA secure_delete=ON");
        if (rc != SQLITE_OK) {
            return fail(rc, QStringLiteral("cannot set secure_delete"));
        }
        // The log is copied into the file off the committing thread; see OnLogCommitted.
        sqlite3_wal_hook(db, &Impl::OnLogCommitted, this);
        // Moving every slot down rewrites nearly every page of a big store in one transaction.
        // With SQLite's default of 2 MB, its pages would be written to the log mid-way and read
        // back from the file for the next move. Pages are only held once read, so a small store
        // stays small.
        rc = ExecText(db, "PRAGMA cache_size=-32768");
        if (rc != SQLITE_OK) {
            return fail(rc, QStringLiteral("cannot size the page cache"));
        }
        rc = ExecText(db,
                      "CREATE TABLE IF NOT EXISTS prefs ("
                      "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID");
        if (rc != SQLITE_OK) {
            return fail(rc, QStringLiteral("cannot create the table"));
        }

        // A table of another shape means the file is not ours: treat it as damaged.
        struct {
            Statement* stmt;
            const char* sql;
        } statements[] = {
            {&upsert, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"},
            {&remove, "DELETE FROM prefs WHERE key = ?1"},
            {&begin, "BEGIN IMMEDIATE"},
            {&commit, "COMMIT"},
            {&rollback, "ROLLBACK"},
        };
        for (const auto& s : statements) {
            rc = s.stmt->Prepare(db, s.sql);
            if (rc != SQLITE_OK) {
                return fail((rc & 0xff) == SQLITE_ERROR ? SQLITE_CORRUPT : rc,
                            QStringLiteral("unexpected table layout"));
            }
        }

        rc = sqlite3_create_function_v2(db, "moved_value", 3, SQLITE_UTF8 | SQLITE_DIRECTONLY,
                                        this, &Impl::MovedValue, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            return fail(rc, QStringLiteral("cannot register a function"));
        }

        rc = LoadMirror(error);
        if (rc != SQLITE_OK) {
            return fail(rc, QStringLiteral("cannot read the keys"));
        }
        return OpenOutcome::Ok;
    }

    // Opens a store that can be read but not written: through SQLite's read-only mode, or,
    // when that needs files it cannot make beside it (a WAL store on a read-only medium),
    // as an unchanging file, which is only right when no log beside it holds transactions.
    OpenOutcome OpenReadOnly(const QString& path, QString* error) {
        Close();
        filePath = path;
        if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0) {
            *error = QStringLiteral("no store to read at ") + path;
            return OpenOutcome::Failed;
        }
        const bool logInUse = QFileInfo(path + QStringLiteral("-wal")).size() > 0;
        const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
        for (const char* mode : {"?mode=ro", "?immutable=1"}) {
            if (logInUse && qstrcmp(mode, "?immutable=1") == 0) {
                break;
            }
            int rc = sqlite3_open_v2((uri + mode).constData(), &db,
                                     SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
            QString check;
            if (rc == SQLITE_OK) {
                sqlite3_extended_result_codes(db, 1);
                sqlite3_busy_timeout(db, 2000);
                rc = ExecText(db, "PRAGMA quick_check", &check);
            }
            if (rc == SQLITE_OK && check == QLatin1String("ok")) {
                rc = LoadMirror(error);
                if (rc == SQLITE_OK) {
                    readOnly = true;
                    return OpenOutcome::Ok;
                }
            }
            *error = QStringLiteral("cannot open for reading (%1): ").arg(QLatin1String(mode)) +
                     (rc == SQLITE_OK ? check : SqliteError(db, rc));
            Close();
        }
        return OpenOutcome::Failed;
    }

    int LoadMirror(QString* error) {
        int skipped = 0;
        int rc;
        if (mirror.HasGroups()) {
            // The groups are read when first used; only the keys outside them are read now.
            rc = ScanRange(QString(), QString(),
                           [this](QString key, Value value) { mirror.Insert(key, value); },
                           [](const QString&) {}, &skipped);
        } else {
            rc = ReadEverything(&skipped);
        }
        if (rc != SQLITE_DONE) {
            mirror.Clear();
            *error = SqliteError(db, rc);
            return rc;
        }
        if (skipped > 0) {
            qCWarning(lcStore) << "ignored" << skipped << "rows of unknown type in" << filePath;
        }
        return SQLITE_OK;
    }

    // A row's value; none for a type this store does not know.
    static std::optional<Value> RowValue(sqlite3_stmt* stmt) {
        const int type = sqlite3_column_int(stmt, 1);
        if (type == kTypeString) {
            return Value(ColumnText(stmt, 2));
        }
        if (type == kTypeInt) {
            return Value(sqlite3_column_int(stmt, 2));
        }
        return std::nullopt;
    }

    int ReadEverything(int* skipped) {
        // Sizing the mirror up front saves rehashing it a dozen times for a big store.
        Statement count;
        if (count.Prepare(db, "SELECT count(*) FROM prefs") == SQLITE_OK &&
            sqlite3_step(count.get()) == SQLITE_ROW) {
            mirror.Reserve(sqlite3_column_int64(count.get(), 0));
        }
        count.Finalize();

        Statement load;
        int rc = load.Prepare(db, "SELECT key, type, value FROM prefs");
        if (rc != SQLITE_OK) {
            return rc;
        }
        while ((rc = sqlite3_step(load.get())) == SQLITE_ROW) {
            if (std::optional<Value> value = RowValue(load.get())) {
                mirror.Insert(ColumnText(load.get(), 0), *value);
            } else {
                ++*skipped;
            }
        }
        return rc;
    }

    // Steps through the rows from `from` on, below `end` (a null end: to the last row), in
    // key order. The rows outside every group go to onRow(key, value); of each group only its
    // prefix goes to onGroup(group), once, and its rows are skipped over. Answers SQLITE_DONE
    // or the error.
    template <typename OnRow, typename OnGroup>
    int ScanRange(const QString& from, const QString& end, OnRow onRow, OnGroup onGroup,
                  int* skipped) {
        Statement scan;
        int rc = scan.Prepare(db, end.isNull()
                                      ? "SELECT key, type, value FROM prefs WHERE key >= ?1 "
                                        "ORDER BY key"
                                      : "SELECT key, type, value FROM prefs WHERE key >= ?1 "
                                        "AND key < ?2 ORDER BY key");
        if (rc != SQLITE_OK) {
            return rc;
        }
        QString cursor = from;
        BindText(scan.get(), 1, cursor);
        if (!end.isNull()) {
            BindText(scan.get(), 2, end);
        }
        while ((rc = sqlite3_step(scan.get())) == SQLITE_ROW) {
            QString key = ColumnText(scan.get(), 0);
            const QString group = mirror.GroupOf(key);
            if (group.isNull()) {
                if (std::optional<Value> value = RowValue(scan.get())) {
                    onRow(std::move(key), std::move(*value));
                } else {
                    ++*skipped;
                }
                continue;
            }
            onGroup(group);
            // On past the group: one seek instead of stepping through its rows.
            cursor = StoreMirror::PrefixEnd(group);
            if (cursor.isEmpty()) {
                return SQLITE_DONE;
            }
            sqlite3_reset(scan.get());
            BindText(scan.get(), 1, cursor);
        }
        return rc;
    }

    // Reads a group in whole.
    bool LoadGroup(const QString& group) {
        if (!db) {
            return false;
        }
        // Prepared once per connection: a list screen reads hundreds of groups at once.
        int rc = SQLITE_OK;
        if (groupReadDb != db) {
            groupRead.Finalize();
            rc = groupRead.Prepare(db, "SELECT key, type, value FROM prefs WHERE key >= ?1 AND "
                                       "key < ?2");
            groupReadDb = rc == SQLITE_OK ? db : nullptr;
        }
        sqlite3_stmt* read = groupRead.get();
        const QString end = StoreMirror::PrefixEnd(group);
        StoreMirror::Entries entries;
        int skipped = 0;
        if (rc == SQLITE_OK) {
            BindText(read, 1, group);
            BindText(read, 2, end);
            while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
                if (std::optional<Value> value = RowValue(read)) {
                    entries.insert(ColumnText(read, 0).mid(group.size()), *value);
                } else {
                    ++skipped;
                }
            }
            sqlite3_reset(read);
            sqlite3_clear_bindings(read);
        }
        if (rc != SQLITE_DONE) {
            qCWarning(lcStore) << "cannot read the keys under" << group << ":" << SqliteError(db, rc);
            return false;
        }
        if (skipped > 0) {
            qCWarning(lcStore) << "ignored" << skipped << "rows of unknown type under" << group;
        }
        mirror.AddGroup(group, std::move(entries));
        if (txOpen) {
            // Read with the transaction's own changes, which a rollback takes back.
            undo.push_back({group, std::nullopt, true});
        }
        return true;
    }

    // Makes sure the group `key` lies in is read in; false when reading it failed.
    bool Prepare(const QString& key) {
        return mirror.IsLoadedFor(key) || LoadGroup(mirror.GroupOf(key));
    }

    const Value* Find(const QString& key) {
        Prepare(key);
        return mirror.Find(key);
    }

    // Reads in every group there is, for the answers that need every key.
    void LoadAllGroups() {
        if (!mirror.HasGroups() || !db) {
            return;
        }
        int skipped = 0;
        const int rc = ScanRange(
            QString(), QString(), [](QString, Value) {},
            [this](const QString& group) {
                if (!mirror.IsLoaded(group)) {
                    LoadGroup(group);
                }
            },
            &skipped);
        if (rc != SQLITE_DONE) {
            qCWarning(lcStore) << "cannot read every key:" << SqliteError(db, rc);
        }
    }

    // Refuses a change of several keys at once that cannot reach the file.
    bool CanChangeRanges(const QString& what) {
        if (depth > 0 && txFailed) {
            qCDebug(lcStore) << "move of" << what << "refused: the transaction already failed";
            return false;
        }
        if (!db) {
            qCWarning(lcStore) << "move of" << what << "failed: the store is closed";
            return false;
        }
        if (readOnly) {
            qCDebug(lcStore) << "move of" << what << "refused: the store is read-only";
            if (depth > 0) {
                txFailed = true;
            }
            Report(Failure::ReadOnly);
            return false;
        }
        return true;
    }

    // What the mirror needs to follow a move of the keys under `from` to `to` (a null `to`:
    // a removal), found before the file changes.
    struct MovePlan {
        QString from;
        QString to;
        QString fromEnd;
        QString toEnd;
        QStringList containing;  // groups a prefix reaches into, read in
        QStringList under;       // groups under `from`
    };

    std::optional<MovePlan> PlanMove(const QString& from, const QString& to) {
        MovePlan plan{from, to, StoreMirror::PrefixEnd(from),
                      to.isNull() ? QString() : StoreMirror::PrefixEnd(to), {}, {}};
        const bool removing = to.isNull();
        if (plan.fromEnd.isEmpty() || (!removing && plan.toEnd.isEmpty())) {
            qCWarning(lcStore) << "cannot move the keys under" << from;
            return std::nullopt;
        }
        // A group that a prefix reaches into takes its changes key by key, so it is read in;
        // a group under `from` keeps its keys together when the move lands it on a group
        // again, and is otherwise read in too.
        for (const QString& prefix : {from, to}) {
            const QString group = prefix.isNull() ? QString() : mirror.GroupOf(prefix);
            if (!group.isNull() && group.size() < prefix.size()) {
                if (!mirror.IsLoaded(group) && !LoadGroup(group)) {
                    return std::nullopt;
                }
                plan.containing.append(group);
            }
        }
        if (mirror.HasGroups()) {
            int skipped = 0;
            QStringList& under = plan.under;
            // A group that holds `from` is one the prefix reaches into, not one under it.
            const int rc = ScanRange(from, plan.fromEnd, [](QString, Value) {},
                                     [&under, &from](const QString& group) {
                                         if (group.startsWith(from)) {
                                             under.append(group);
                                         }
                                     },
                                     &skipped);
            if (rc != SQLITE_DONE) {
                qCWarning(lcStore) << "cannot read the keys under" << from << ":"
                                   << SqliteError(db, rc);
                return std::nullopt;
            }
            for (const QString& group : mirror.LoadedGroupsUnder(from)) {
                if (!under.contains(group)) {
                    under.append(group);  // read in, but with no row left in the file
                }
            }
        }
        for (const QString& group : std::as_const(plan.under)) {
            if (!removing && !KeepsTogether(plan, group) && !mirror.IsLoaded(group) &&
                !LoadGroup(group)) {
                return std::nullopt;
            }
        }
        return plan;
    }

    static QString Landing(const MovePlan& plan, const QString& group) {
        return plan.to + group.mid(plan.from.size());
    }
    bool KeepsTogether(const MovePlan& plan, const QString& group) const {
        return !plan.to.isNull() && mirror.GroupOf(Landing(plan, group)) == Landing(plan, group);
    }

    // Runs one statement over a range of keys; answers the step's result code.
    int RunRangeStatement(const char* sql, const QString& a, const QString& b,
                          const QString& c = QString(), int d = 0) {
        Statement statement;
        int rc = statement.Prepare(db, sql);
        if (rc == SQLITE_OK) {
            BindText(statement.get(), 1, a);
            BindText(statement.get(), 2, b);
            if (!c.isNull()) {
                BindText(statement.get(), 3, c);
                sqlite3_bind_int(statement.get(), 4, d);
            }
            rc = statement.Run();
        }
        return rc;
    }

    // Rolls the group back after a statement of a move failed.
    bool FailMove(const QString& what, int rc) {
        const Failure failure = Classify(rc, db, filePath);
        qCWarning(lcStore) << "move of the keys under" << what
                           << "failed, transaction rolled back:" << SqliteError(db, rc);
        RollBackAll();
        Report(failure);
        return false;
    }

    // Deletes every key under `to` and gives every key under `from` the prefix `to` instead;
    // with a null `to`, deletes every key under `from`. A few range statements in one
    // transaction, whatever the number of keys.
    bool MoveRange(PreferenceStore& store, const QString& from, const QString& to) {
        const bool removing = to.isNull();
        if (!CanChangeRanges(from)) {
            return false;
        }
        const std::optional<MovePlan> plan = PlanMove(from, to);
        if (!plan) {
            return false;
        }

        PreferenceStore::Transaction transaction(store);
        if (!txOpen) {
            return false;
        }
        int rc = RunRangeStatement("DELETE FROM prefs WHERE key >= ?1 AND key < ?2",
                                   removing ? from : to, removing ? plan->fromEnd : plan->toEnd);
        if (rc == SQLITE_DONE && !removing) {
            // A copy under the new prefix, then the old range deleted: SQLite moves each row
            // of an UPDATE of the key on its own, which is slower by a fifth for a cage.
            // substr counts characters, as length() does.
            const int skip = static_cast<int>(from.toUcs4().size()) + 1;
            rc = RunRangeStatement(
                "INSERT INTO prefs (key, type, value) SELECT ?3 || substr(key, ?4), type, "
                "value FROM prefs WHERE key >= ?1 AND key < ?2 ORDER BY key",
                from, plan->fromEnd, to, skip);
            if (rc == SQLITE_DONE) {
                rc = RunRangeStatement("DELETE FROM prefs WHERE key >= ?1 AND key < ?2", from,
                                       plan->fromEnd);
            }
        }
        if (rc != SQLITE_DONE) {
            return FailMove(from, rc);
        }
        FollowMove(*plan);
        return transaction.Commit();
    }

    // Bytes kept one after another; each piece is found again by where it went.
    class Buffer {
    public:
        // Where the bytes went. Never a null pointer, even for none: SQLite takes a null text
        // for NULL.
        size_t Append(const void* data, int length) {
            if (!buffer || used + size_t(length) > capacity) {
                Grow(std::max({2 * capacity, used + size_t(length), size_t(256)}));
            }
            const size_t at = used;
            if (length > 0) {
                std::memcpy(buffer.get() + at, data, size_t(length));
            }
            used += size_t(length);
            return at;
        }
        const char* At(size_t at) const { return buffer.get() + at; }
        size_t Size() const { return used; }
        void Clear() { used = 0; }
        void Grow(size_t wanted) {
            if (buffer && wanted <= capacity) {
                return;
            }
            auto larger = std::make_unique_for_overwrite<char[]>(wanted);
            if (used > 0) {
                std::memcpy(larger.get(), buffer.get(), used);
            }
            buffer = std::move(larger);
            capacity = wanted;
        }

    private:
        std::unique_ptr<char[]> buffer;
        size_t used = 0;
        size_t capacity = 0;
    };

    // The rows of one range as read from the file: each key without the range's prefix and
    // its value exactly as stored. A shift of a hundred full slots passes a third of a million
    // rows through here, so it is kept plain: the values in one buffer, the key suffixes in
    // another that every range of the shift shares, since slots of the same shape hold the
    // same suffixes and a row that takes another's value keeps its suffix.
    struct StoredRows {
        struct Row {
            size_t suffix = 0;  // in `suffixes`
            size_t bytes = 0;   // in `values`
            int suffixLength = 0;
            int byteLength = 0;
            int type = 0;
            int valueClass = SQLITE_NULL;
            union {
                qint64 integer = 0;
                double real;
            };
        };
        Buffer* suffixes = nullptr;
        Buffer values;
        std::vector<Row> rows;

        explicit StoredRows(Buffer* suffixes) : suffixes(suffixes) {}
        void Clear() {
            values.Clear();
            rows.clear();
        }
        // Room for about as much as `like` holds, so that filling it rarely reallocates.
        void ReserveLike(const StoredRows& like) {
            values.Grow(like.values.Size() + like.values.Size() / 8 + 256);
            rows.reserve(like.rows.size() + like.rows.size() / 8 + 8);
        }
        QByteArrayView Suffix(const Row& row) const {
            return QByteArrayView(suffixes->At(row.suffix), row.suffixLength);
        }
        const char* Bytes(const Row& row) const { return values.At(row.bytes); }

        // Key order: SQLite's BINARY collation over the UTF-8 bytes.
        static bool Less(QByteArrayView a, QByteArrayView b) {
            const size_t common = size_t(std::min(a.size(), b.size()));
            const int order = common > 0 ? std::memcmp(a.data(), b.data(), common) : 0;
            return order != 0 ? order < 0 : a.size() < b.size();
        }
        static bool Same(QByteArrayView a, QByteArrayView b) {
            return a.size() == b.size() &&
                   (a.isEmpty() || std::memcmp(a.data(), b.data(), size_t(a.size())) == 0);
        }
    };

    // Reads the rows under `prefix` in key order.
    int ReadRows(const QString& prefix, const QString& end, StoredRows* out) {
        const QByteArray prefixBytes = prefix.toUtf8();
        const int skip = int(prefixBytes.size());
        if (shiftRead.get() == nullptr) {
            const int rc = shiftRead.Prepare(
                db, "SELECT key, type, value FROM prefs WHERE key >= ?1 AND key < ?2 ORDER BY key");
            if (rc != SQLITE_OK) {
                return rc;
            }
        }
        sqlite3_stmt* read = shiftRead.get();
        BindText(read, 1, prefix);
        BindText(read, 2, end);
        int rc;
        while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
            StoredRows::Row row;
            const int keyLength = sqlite3_column_bytes(read, 0);
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(read, 0));
            if (keyLength < skip || memcmp(key, prefixBytes.constData(), skip) != 0) {
                // A prefix SQLite reads otherwise than Qt writes it (a lone surrogate).
                rc = SQLITE_MISMATCH;
                break;
            }
            row.suffixLength = keyLength - skip;
            row.suffix = out->suffixes->Append(key + skip, row.suffixLength);
            row.type = sqlite3_column_int(read, 1);
            row.valueClass = sqlite3_column_type(read, 2);
            if (row.valueClass == SQLITE_INTEGER) {
                row.integer = sqlite3_column_int64(read, 2);
            } else if (row.valueClass == SQLITE_FLOAT) {
                row.real = sqlite3_column_double(read, 2);
            } else if (row.valueClass == SQLITE_TEXT || row.valueClass == SQLITE_BLOB) {
                const void* bytes = row.valueClass == SQLITE_TEXT
                                        ? static_cast<const void*>(sqlite3_column_text(read, 2))
                                        : sqlite3_column_blob(read, 2);
                row.byteLength = sqlite3_column_bytes(read, 2);
                row.bytes = out->values.Append(bytes, row.byteLength);
            }
            out->rows.push_back(row);
        }
        sqlite3_reset(read);
        sqlite3_clear_bindings(read);
        return rc;
    }

    // Binds a stored value as the statement's parameter `index`, exactly as it was stored.
    static void BindStored(sqlite3_stmt* stmt, int index, const StoredRows& rows,
                           const StoredRows::Row& row) {
        switch (row.valueClass) {
            case SQLITE_INTEGER:
                sqlite3_bind_int64(stmt, index, row.integer);
                break;
            case SQLITE_FLOAT:
                sqlite3_bind_double(stmt, index, row.real);
                break;
            case SQLITE_TEXT:
                sqlite3_bind_text(stmt, index, rows.Bytes(row), row.byteLength, SQLITE_STATIC);
                break;
            case SQLITE_BLOB:
                sqlite3_bind_blob(stmt, index, rows.Bytes(row), row.byteLength, SQLITE_STATIC);
                break;
            default:
                sqlite3_bind_null(stmt, index);
        }
    }

    // Appends a value as SQLite holds it to `rows` as a row of its own. `sameSuffix`, when
    // given, is a row whose suffix is this one's, already among the shared suffixes.
    static void AppendRow(StoredRows* rows, QByteArrayView suffix, int type, sqlite3_value* value,
                          const StoredRows::Row* sameSuffix) {
        StoredRows::Row row;
        row.suffixLength = int(suffix.size());
        row.suffix = sameSuffix ? sameSuffix->suffix
                                : rows->suffixes->Append(suffix.data(), row.suffixLength);
        row.type = type;
        row.valueClass = sqlite3_value_type(value);
        if (row.valueClass == SQLITE_INTEGER) {
            row.integer = sqlite3_value_int64(value);
        } else if (row.valueClass == SQLITE_FLOAT) {
            row.real = sqlite3_value_double(value);
        } else if (row.valueClass == SQLITE_TEXT || row.valueClass == SQLITE_BLOB) {
            const void* bytes = row.valueClass == SQLITE_TEXT
                                    ? static_cast<const void*>(sqlite3_value_text(value))
                                    : sqlite3_value_blob(value);
            row.byteLength = sqlite3_value_bytes(value);
            row.bytes = rows->values.Append(bytes, row.byteLength);
        }
        rows->rows.push_back(row);
    }

    // What the running shift statement reads and writes.
    struct ShiftFeed {
        const StoredRows* source = nullptr;  // the values the keys take, by key suffix
        std::vector<char> taken;             // which of them a key took
        StoredRows* replaced = nullptr;      // the keys' own rows, as they were
        std::vector<size_t> unmatched;       // rows of `replaced` that nothing moves onto
        std::vector<size_t> retyped;         // rows of `source` whose key held another type
        // What the row being written (the last kept) takes; none when nothing moves onto it.
        const StoredRows::Row* lastRow = nullptr;
        int skip = 0;                        // bytes of the prefix the keys start with
        size_t next = 0;                     // the row of `source` the next key likely takes
    };
    ShiftFeed shift;
    Statement shiftRead;
    Statement shiftUpdate;
    Statement shiftType;

    // SQL function moved_value(key, type, value): the value that the row of `key` takes from
    // the rows moved onto it, or its own when nothing moves onto it. It keeps the row as it
    // was, which the next range down takes. A type that changes too is noted, to be written
    // after the statement: nearly every key keeps its type, and one call a row costs less.
    static void MovedValue(sqlite3_context* context, int, sqlite3_value** argv) {
        ShiftFeed& feed = static_cast<Impl*>(sqlite3_user_data(context))->shift;
        const auto* key = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        const int length = sqlite3_value_bytes(argv[0]);
        if (!feed.source || !key || length < feed.skip) {
            sqlite3_result_error(context, "no rows are being moved", -1);
            return;
        }
        const QByteArrayView suffix(key + feed.skip, length - feed.skip);
        {
            const int type = sqlite3_value_int(argv[1]);
            const StoredRows& source = *feed.source;
            const auto& rows = source.rows;
            const auto matches = [&](size_t i) {
                return i < rows.size() && StoredRows::Same(source.Suffix(rows[i]), suffix);
            };
            // The statement walks the keys in order, so the row is nearly always the next.
            size_t at = feed.next;
            if (!matches(at)) {
                at = size_t(std::lower_bound(rows.begin(), rows.end(), suffix,
                                             [&source](const StoredRows::Row& row,
                                                       QByteArrayView wanted) {
                                                 return StoredRows::Less(source.Suffix(row),
                                                                         wanted);
                                             }) -
                            rows.begin());
            }
            if (matches(at)) {
                feed.next = at + 1;
                feed.taken[at] = true;
                feed.lastRow = &rows[at];
                if (rows[at].type != type) {
                    feed.retyped.push_back(at);
                }
            } else {
                feed.unmatched.push_back(feed.replaced->rows.size());
                feed.lastRow = nullptr;
            }
            AppendRow(feed.replaced, suffix, type, argv[2], feed.lastRow);
        }
        const StoredRows::Row* row = feed.lastRow;
        if (!row) {
            sqlite3_result_value(context, argv[2]);
        } else {
            switch (row->valueClass) {
                case SQLITE_INTEGER:
                    sqlite3_result_int64(context, row->integer);
                    break;
                case SQLITE_FLOAT:
                    sqlite3_result_double(context, row->real);
                    break;
                case SQLITE_TEXT:
                    sqlite3_result_text(context, feed.source->Bytes(*row), row->byteLength,
                                        SQLITE_STATIC);
                    break;
                case SQLITE_BLOB:
                    sqlite3_result_blob(context, feed.source->Bytes(*row), row->byteLength,
                                        SQLITE_STATIC);
                    break;
                default:
                    sqlite3_result_null(context);
            }
        }
    }

    // Gives the keys under `to` those in `source` (the rows under the prefix after it), as
    // the DELETE and INSERT of MoveRange do, and answers in `replaced` the rows under `to` as
    // they were. A key under both keeps its row and takes the other's value in place:
    // rewriting values leaves the file's tree as it is, where moving keys deletes and inserts
    // every row. The rows replaced are read by the same statement that writes them.
    int MoveRowsOnto(const QString& to, const QString& toEnd, const StoredRows& source,
                     StoredRows* replaced) {
        int rc = SQLITE_OK;
        if (shiftUpdate.get() == nullptr) {
            rc = shiftUpdate.Prepare(db,
                                     "UPDATE prefs SET value = moved_value(key, type, value) "
                                     "WHERE key >= ?1 AND key < ?2");
            if (rc != SQLITE_OK) {
                return rc;
            }
        }
        const QByteArray toBytes = to.toUtf8();
        shift = ShiftFeed();
        shift.source = &source;
        shift.taken.assign(source.rows.size(), 0);
        shift.replaced = replaced;
        shift.skip = int(toBytes.size());
        BindText(shiftUpdate.get(), 1, to);
        BindText(shiftUpdate.get(), 2, toEnd);
        rc = shiftUpdate.Run();
        const ShiftFeed feed = std::exchange(shift, ShiftFeed());
        if (rc != SQLITE_DONE) {
            return rc;
        }
        const auto fullKey = [&toBytes](QByteArrayView suffix) {
            QByteArray key = toBytes;
            key.append(suffix.data(), suffix.size());
            return key;
        };
        for (const size_t index : feed.unmatched) {
            if (rc != SQLITE_DONE) {
                break;
            }
            const QByteArray key = fullKey(replaced->Suffix(replaced->rows[index]));
            sqlite3_bind_text(remove.get(), 1, key.constData(), int(key.size()), SQLITE_STATIC);
            rc = remove.Run();
        }
        if (rc == SQLITE_DONE && !feed.retyped.empty() && shiftType.get() == nullptr) {
            rc = shiftType.Prepare(db, "UPDATE prefs SET type = ?2 WHERE key = ?1");
            rc = rc == SQLITE_OK ? SQLITE_DONE : rc;
        }
        for (const size_t index : feed.retyped) {
            if (rc != SQLITE_DONE) {
                break;
            }
            const QByteArray key = fullKey(source.Suffix(source.rows[index]));
            sqlite3_bind_text(shiftType.get(), 1, key.constData(), int(key.size()),
                              SQLITE_STATIC);
            sqlite3_bind_int(shiftType.get(), 2, source.rows[index].type);
            rc = shiftType.Run();
        }
        // Kept in key order for the lookups of the next range down.
        const auto bySuffix = [replaced](const StoredRows::Row& a, const StoredRows::Row& b) {
            return StoredRows::Less(replaced->Suffix(a), replaced->Suffix(b));
        };
        if (!std::is_sorted(replaced->rows.begin(), replaced->rows.end(), bySuffix)) {
            std::sort(replaced->rows.begin(), replaced->rows.end(), bySuffix);
        }
        for (size_t i = 0; i < source.rows.size() && rc == SQLITE_DONE; ++i) {
            if (feed.taken[i]) {
                continue;
            }
            const StoredRows::Row& row = source.rows[i];
            const QByteArray key = fullKey(source.Suffix(row));
            sqlite3_bind_text(upsert.get(), 1, key.constData(), int(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(upsert.get(), 2, row.type);
            BindStored(upsert.get(), 3, source, row);
            rc = upsert.Run();
        }
        return rc;
    }

    // As removing the keys under prefixes[0] and then moving those under prefixes[i + 1]
    // to prefixes[i] for each i in turn. The file takes the moves from the last one down, so
    // that each range's old rows, read while they are overwritten, are what the range below
    // it takes next.
    bool ShiftRanges(PreferenceStore& store, const QStringList& prefixes) {
        if (prefixes.size() == 1) {
            return MoveRange(store, prefixes.front(), QString());
        }
        if (!CanChangeRanges(prefixes.front())) {
            return false;
        }
        std::vector<MovePlan> plans;
        for (qsizetype i = 0; i + 1 < prefixes.size(); ++i) {
            std::optional<MovePlan> plan = PlanMove(prefixes[i + 1], prefixes[i]);
            if (!plan) {
                return false;
            }
            plans.push_back(std::move(*plan));
        }

        PreferenceStore::Transaction transaction(store);
        if (!txOpen) {
            return false;
        }
        // Two sets of rows in turn, each slot's kept for the one below it: their buffers are
        // reused rather than allocated again for every slot.
        Buffer suffixes;
        StoredRows source(&suffixes);
        StoredRows replaced(&suffixes);
        int rc = ReadRows(plans.back().from, plans.back().fromEnd, &source);
        for (auto plan = plans.rbegin(); plan != plans.rend() && rc == SQLITE_DONE; ++plan) {
            replaced.Clear();
            replaced.ReserveLike(source);
            rc = MoveRowsOnto(plan->to, plan->toEnd, source, &replaced);
            std::swap(source, replaced);
        }
        if (rc == SQLITE_DONE) {
            rc = RunRangeStatement("DELETE FROM prefs WHERE key >= ?1 AND key < ?2",
                                   plans.back().from, plans.back().fromEnd);
        }
        if (rc != SQLITE_DONE) {
            return FailMove(prefixes.front(), rc);
        }
        for (const MovePlan& plan : plans) {
            FollowMove(plan);
        }
        return transaction.Commit();
    }

    // The mirror follows a move the file has made, with what a rollback needs to put it
    // back: the keys outside the groups one by one, and every group touched forgotten, to
    // be read again.
    void FollowMove(const MovePlan& plan) {
        const QString& from = plan.from;
        const QString& to = plan.to;
        const bool removing = to.isNull();
        QSet<QString> marked;
        const auto mark = [this, &marked](const QString& group) {
            if (!marked.contains(group)) {
                marked.insert(group);
                undo.push_back({group, std::nullopt, true});
            }
        };
        const auto forget = [&](const QString& group) {
            mirror.DropGroup(group);
            mark(group);
        };
        const auto put = [&](const QString& key, const std::optional<Value>& value) {
            const Value* found = mirror.Find(key);
            undo.push_back({key, found ? std::optional<Value>(*found) : std::nullopt});
            if (value) {
                mirror.Insert(key, *value);
            } else {
                mirror.Remove(key);
            }
            const QString group = mirror.GroupOf(key);
            if (!group.isNull()) {
                mark(group);
            }
        };
        const QString cleared = removing ? from : to;
        for (const QString& key : mirror.LooseKeysUnder(cleared)) {
            put(key, std::nullopt);
        }
        for (const QString& group : mirror.LoadedGroupsUnder(cleared)) {
            forget(group);
        }
        for (const QString& group : std::as_const(plan.containing)) {
            for (const QString& key : mirror.GroupKeysUnder(group, cleared)) {
                put(key, std::nullopt);
            }
        }
        if (!removing) {
            QList<std::pair<QString, Value>> moved;
            const auto take = [&](const QString& key) {
                moved.append({to + key.mid(from.size()), *mirror.Find(key)});
                put(key, std::nullopt);
            };
            for (const QString& key : mirror.LooseKeysUnder(from)) {
                take(key);
            }
            for (const QString& group : std::as_const(plan.containing)) {
                for (const QString& key : mirror.GroupKeysUnder(group, from)) {
                    take(key);
                }
            }
            for (const QString& group : std::as_const(plan.under)) {
                if (KeepsTogether(plan, group)) {
                    // Read in or not, the group moves whole: its keys stay where they are.
                    if (mirror.IsLoaded(group)) {
                        StoreMirror::Entries entries = mirror.TakeGroup(group);
                        mirror.AddGroup(Landing(plan, group), std::move(entries));
                    }
                    mark(group);
                    mark(Landing(plan, group));
                } else {
                    for (const QString& key : mirror.GroupKeysUnder(group, group)) {
                        take(key);
                    }
                    forget(group);
                }
            }
            for (const auto& [key, value] : std::as_const(moved)) {
                put(key, value);
            }
        } else {
            for (const QString& group : std::as_const(plan.under)) {
                forget(group);
            }
        }
    }
    void RestoreMirror() {
        for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
            if (it->dropsGroup) {
                mirror.DropGroup(it->key);
            } else if (it->before) {
                mirror.Insert(it->key, *it->before);
            } else {
                mirror.Remove(it->key);
            }
        }
        undo.clear();
    }

    // Ends the running SQLite transaction without keeping anything and dooms the open guards.
    void RollBackAll() {
        if (txOpen) {
            // SQLite may already have rolled back by itself after an I/O error or a full disk.
            if (!sqlite3_get_autocommit(db)) {
                const int rc = rollback.Run();
                if (rc != SQLITE_DONE) {
                    qCWarning(lcStore) << "rollback failed:" << SqliteError(db, rc);
                }
            }
            txOpen = false;
        }
        RestoreMirror();
        if (depth > 0) {
            txFailed = true;
        }
        RunRollBackActions();
    }

    void RunRollBackActions() {
        // Taken first: an action may write (outside the group, which has ended).
        std::vector<std::function<void()>> actions;
        actions.swap(rollBackActions);
        for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
            (*it)();
        }
    }

    void BeginOutermost() {
        txFailed = false;
        undo.clear();
        rollBackActions.clear();
        if (readOnly || !db) {
            // Refused at the first write, which tells the user.
            return;
        }
        const int rc = begin.Run();
        if (rc != SQLITE_DONE) {
            qCWarning(lcStore) << "cannot begin a transaction:" << SqliteError(db, rc);
            txFailed = true;
            Report(Classify(rc, db, filePath));
            return;
        }
        txOpen = true;
    }

    bool CommitOutermost() {
        if (txFailed) {
            return false;
        }
        if (!txOpen) {
            return true;
        }
        const int rc = commit.Run();
        if (rc != SQLITE_DONE) {
            qCWarning(lcStore) << "commit failed, changes rolled back:" << SqliteError(db, rc);
            const Failure failure = Classify(rc, db, filePath);
            RollBackAll();
            Report(failure);
            return false;
        }
        txOpen = false;
        undo.clear();
        rollBackActions.clear();
        return true;
    }

    void EndGuard() {
        if (--depth == 0) {
            if (txOpen) {
                RollBackAll();
            } else if (txFailed) {
                // Refused before anything reached the file (a read-only store).
                RunRollBackActions();
            }
            txFailed = false;
            undo.clear();
            rollBackActions.clear();
        }
    }

    // Writes `value` under `key`, or deletes the key when `value` is none.
    bool Write(const QString& rawKey, const std::optional<Value>& rawValue) {
        const QString key = WithoutLoneSurrogates(rawKey);
        std::optional<Value> value = rawValue;
        if (value) {
            if (const auto* text = std::get_if<QString>(&*value)) {
                value = Value(WithoutLoneSurrogates(*text));
            }
        }
        if (!Prepare(key)) {
            qCWarning(lcStore) << "write of" << key << "failed: its group cannot be read";
            return false;
        }
        const Value* found = mirror.Find(key);
        std::optional<Value> before;
        if (found) {
            before = *found;
        }
        if (before == value) {
            return true;
        }
        if (depth > 0 && txFailed) {
            qCDebug(lcStore) << "write of" << key << "refused: the transaction already failed";
            return false;
        }
        if (!db) {
            qCWarning(lcStore) << "write of" << key << "failed: the store is closed";
            return false;
        }
        if (readOnly) {
            qCDebug(lcStore) << "write of" << key << "refused: the store is read-only";
            if (depth > 0) {
                txFailed = true;
            }
            Report(Failure::ReadOnly);
            return false;
        }

        int rc;
        if (value) {
            BindText(upsert.get(), 1, key);
            if (const auto* text = std::get_if<QString>(&*value)) {
                sqlite3_bind_int(upsert.get(), 2, kTypeString);
                BindText(upsert.get(), 3, *text);
            } else {
                sqlite3_bind_int(upsert.get(), 2, kTypeInt);
                sqlite3_bind_int(upsert.get(), 3, std::get<int>(*value));
            }
            rc = upsert.Run();
        } else {
            BindText(remove.get(), 1, key);
            rc = remove.Run();
        }

        if (rc != SQLITE_DONE) {
            const Failure failure = Classify(rc, db, filePath);
            if (txOpen) {
                qCWarning(lcStore) << "write of" << key
                                   << "failed, transaction rolled back:" << SqliteError(db, rc);
                RollBackAll();
            } else {
                qCWarning(lcStore) << "write of" << key << "failed:" << SqliteError(db, rc);
                // An autocommit statement that failed leaves no transaction behind; make sure.
                if (!sqlite3_get_autocommit(db)) {
                    rollback.Run();
                }
            }
            Report(failure);
            return false;
        }

        if (txOpen) {
            undo.push_back({key, std::move(before)});
        }
        if (value) {
            mirror.Insert(key, *value);
        } else {
            mirror.Remove(key);
        }
        return true;
    }
};

namespace {

// Renames `from` to `to` when `from` exists; true when nothing is left at `from`.
bool MoveIfPresent(const QString& from, const QString& to, QString* error) {
    if (!QFileInfo::exists(from)) {
        return true;
    }
    QFile file(from);
    if (!file.rename(to)) {
        *error = QStringLiteral("cannot move %1 aside: %2").arg(from, file.errorString());
        return false;
    }
    return true;
}

// Moves a damaged store and its companions to "<path>.damaged-<time>"; answers the new path.
std::optional<QString> MoveAside(const QString& path, QString* error) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(target); ++n) {
        target = path + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
    }
    if (!MoveIfPresent(path, target, error)) {
        return std::nullopt;
    }
    // A stale WAL next to a fresh file would be replayed into it, so it must go too.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (!MoveIfPresent(path + QLatin1String(suffix), target + QLatin1String(suffix), error)) {
            return std::nullopt;
        }
    }
    return target;
}

}  // namespace

PreferenceStore::PreferenceStore(QString path) : impl(std::make_unique<Impl>()), path(path) {}

PreferenceStore::~PreferenceStore() {
    if (g_instance == this) {
        g_instance = nullptr;
    }
}

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const QString& path, OpenResult* result,
                                                      const QString& groupPattern) {
    OpenResult local;
    OpenResult& r = result ? *result : local;
    r = OpenResult();

    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString folder = QFileInfo(absolute).absolutePath();
    auto refuse = [&r, &absolute](Failure failure, const QString& error) {
        r.failure = failure;
        r.error = error;
        qCWarning(lcStore) << "cannot open store" << absolute << ":" << error;
        return std::unique_ptr<PreferenceStore>();
    };
    if (path.isEmpty()) {
        return refuse(Failure::Other, QStringLiteral("no path given"));
    }
    if (QFileInfo(absolute).isDir()) {
        return refuse(Failure::FolderInTheWay, QStringLiteral("a folder is in the file's place"));
    }
    if (!QDir().mkpath(folder)) {
        // The nearest folder that exists tells why.
        QFileInfo existing(folder);
        while (!existing.exists() && existing.absoluteFilePath() != existing.absolutePath()) {
            existing = QFileInfo(existing.absolutePath());
        }
        const bool readOnly = existing.isDir() && !Writable(existing.absoluteFilePath() +
                                                            QStringLiteral("/x"));
        return refuse(readOnly ? Failure::ReadOnly : Failure::Other,
                      QStringLiteral("cannot create the folder ") + folder);
    }

    std::unique_ptr<PreferenceStore> store(new PreferenceStore(absolute));
    if (!store->impl->mirror.SetGroupPattern(groupPattern)) {
        qCWarning(lcStore) << "ignored the key group pattern" << groupPattern;
    }
    QString error;
    Failure failure = Failure::None;
    Impl::OpenOutcome outcome = store->impl->OpenFile(absolute, &error, &failure);
    if (outcome == Impl::OpenOutcome::Damaged) {
        qCWarning(lcStore) << "store" << absolute << "is damaged:" << error;
        const std::optional<QString> moved = MoveAside(absolute, &error);
        if (!moved) {
            return refuse(Writable(absolute) ? Failure::Damaged : Failure::ReadOnly, error);
        }
        r.recovered = true;
        r.movedAsidePath = *moved;
        qCWarning(lcStore) << "damaged store moved to" << *moved << "; starting a fresh one";
        outcome = store->impl->OpenFile(absolute, &error, &failure);
        if (outcome == Impl::OpenOutcome::Ok) {
            r.salvagedRows = store->Salvage(*moved);
        }
    }
    if (outcome != Impl::OpenOutcome::Ok) {
        if ((failure == Failure::ReadOnly || failure == Failure::NoSpace) && !r.recovered) {
            QString readError;
            if (store->impl->OpenReadOnly(absolute, &readError) == Impl::OpenOutcome::Ok) {
                qCWarning(lcStore) << "store" << absolute << "opened read-only:" << error;
                r.ok = true;
                r.readOnly = true;
                r.failure = failure;
                r.error = error;
                return store;
            }
            error += QStringLiteral("; ") + readError;
        }
        return refuse(failure == Failure::None ? Failure::Other : failure, error);
    }
    r.ok = true;
    return store;
}

int PreferenceStore::Salvage(const QString& damagedPath) {
    const std::vector<StoreSalvage::Row> rows = StoreSalvage::ReadRows(damagedPath);
    if (rows.empty()) {
        return 0;
    }
    Transaction transaction(*this);
    for (const StoreSalvage::Row& row : rows) {
        impl->Write(row.key, row.value);
    }
    if (!transaction.Commit()) {
        qCWarning(lcStore) << "the rows read from" << damagedPath << "could not be stored";
        return 0;
    }
    qCWarning(lcStore) << rows.size() << "rows of the damaged store came back";
    return static_cast<int>(rows.size());
}

PreferenceStore* PreferenceStore::Instance() {
    return g_instance;
}

void PreferenceStore::SetInstance(PreferenceStore* store) {
    g_instance = store;
}

bool PreferenceStore::HasKey(const QString& key) const {
    return impl->Find(key) != nullptr;
}

QString PreferenceStore::GetString(const QString& key, const QString& defaultValue) const {
    if (const Value* found = impl->Find(key)) {
        if (const auto* text = std::get_if<QString>(found)) {
            return *text;
        }
    }
    return defaultValue;
}

int PreferenceStore::GetInt(const QString& key, int defaultValue) const {
    if (const Value* found = impl->Find(key)) {
        if (const auto* number = std::get_if<int>(found)) {
            return *number;
        }
    }
    return defaultValue;
}

bool PreferenceStore::SetString(const QString& key, const QString& value) {
    return impl->Write(key, Value(value));
}

bool PreferenceStore::SetInt(const QString& key, int value) {
    return impl->Write(key, Value(value));
}

bool PreferenceStore::DeleteKey(const QString& key) {
    return impl->Write(key, std::nullopt);
}

bool PreferenceStore::OnRollBack(std::function<void()> action) {
    if (impl->depth == 0 || impl->txFailed || !action) {
        return false;
    }
    impl->rollBackActions.push_back(std::move(action));
    return true;
}

bool PreferenceStore::IsReadOnly() const {
    return impl->readOnly;
}

PreferenceStore::Failure PreferenceStore::LastWriteFailure() const {
    return impl->lastFailure;
}

void PreferenceStore::SetWriteFailureHandler(std::function<void(Failure)> handler) {
    impl->onFailure = std::move(handler);
}

QStringList PreferenceStore::Keys() const {
    impl->LoadAllGroups();
    return impl->mirror.Keys();
}

int PreferenceStore::Count() const {
    impl->LoadAllGroups();
    return static_cast<int>(impl->mirror.Size());
}

PreferenceStore::Transaction::Transaction(PreferenceStore& store)
    : store(store), outermost(store.impl->depth == 0) {
    ++store.impl->depth;
    if (outermost) {
        store.impl->BeginOutermost();
    }
}

PreferenceStore::Transaction::~Transaction() {
    Impl& impl = *store.impl;
    if (!done && !impl.txFailed && impl.txOpen) {
        // Leaving a guard without Commit() (an early return, an error) cancels the whole
        // group: committing the outer part alone would store half of it.
        if (!outermost) {
            qCWarning(lcStore) << "inner transaction ended without Commit(); rolling back";
        }
        impl.RollBackAll();
    }
    impl.EndGuard();
}

bool PreferenceStore::Transaction::Commit() {
    if (done) {
        return committed;
    }
    done = true;
    committed = outermost ? store.impl->CommitOutermost() : !store.impl->txFailed;
    return committed;
}

bool PreferenceStore::Transaction::IsOk() const {
    return done ? committed : !store.impl->txFailed;
}

bool PreferenceStore::MovePrefix(const QString& from, const QString& to) {
    if (from == to) {
        return !from.isEmpty();
    }
    if (from.isEmpty() || to.isEmpty() || from.startsWith(to) || to.startsWith(from)) {
        qCWarning(lcStore) << "cannot move the keys under" << from << "to" << to;
        return false;
    }
    return impl->MoveRange(*this, from, to);
}

bool PreferenceStore::ShiftPrefixesDown(const QStringList& prefixes) {
    for (qsizetype i = 0; i < prefixes.size(); ++i) {
        for (qsizetype j = 0; j < prefixes.size(); ++j) {
            if (prefixes[i].isEmpty() || (i != j && prefixes[i].startsWith(prefixes[j]))) {
                qCWarning(lcStore) << "cannot shift the keys under" << prefixes;
                return false;
            }
        }
    }
    if (prefixes.isEmpty()) {
        return true;
    }
    return impl->ShiftRanges(*this, prefixes);
}

bool PreferenceStore::RemovePrefix(const QString& prefix) {
    if (prefix.isEmpty()) {
        qCWarning(lcStore) << "refused to remove every key";
        return false;
    }
    return impl->MoveRange(*this, prefix, QString());
}
