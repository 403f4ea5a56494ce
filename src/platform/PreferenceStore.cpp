#include "platform/PreferenceStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cerrno>
#include <optional>
#include <vector>

#include "platform/Log.h"
#include "platform/StoreSalvage.h"

namespace {

// Stored in the `type` column; a key holds one type at a time.
constexpr int kTypeString = 0;
constexpr int kTypeInt = 1;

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
    };

    sqlite3* db = nullptr;
    QHash<QString, Value> mirror;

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
        if (db) {
            sqlite3_close_v2(db);
            db = nullptr;
        }
        mirror.clear();
        readOnly = false;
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
        // Sizing the mirror up front saves rehashing it a dozen times for a big store.
        Statement count;
        if (count.Prepare(db, "SELECT count(*) FROM prefs") == SQLITE_OK &&
            sqlite3_step(count.get()) == SQLITE_ROW) {
            mirror.reserve(sqlite3_column_int64(count.get(), 0));
        }
        count.Finalize();

        Statement load;
        int rc = load.Prepare(db, "SELECT key, type, value FROM prefs");
        if (rc != SQLITE_OK) {
            *error = SqliteError(db, rc);
            return rc;
        }
        int skipped = 0;
        while ((rc = sqlite3_step(load.get())) == SQLITE_ROW) {
            QString key = ColumnText(load.get(), 0);
            const int type = sqlite3_column_int(load.get(), 1);
            if (type == kTypeString) {
                mirror.insert(std::move(key), ColumnText(load.get(), 2));
            } else if (type == kTypeInt) {
                mirror.insert(std::move(key), sqlite3_column_int(load.get(), 2));
            } else {
                ++skipped;
            }
        }
        if (rc != SQLITE_DONE) {
            mirror.clear();
            *error = SqliteError(db, rc);
            return rc;
        }
        if (skipped > 0) {
            qCWarning(lcStore) << "ignored" << skipped << "rows of unknown type in" << filePath;
        }
        return SQLITE_OK;
    }

    void RestoreMirror() {
        for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
            if (it->before) {
                mirror.insert(it->key, *it->before);
            } else {
                mirror.remove(it->key);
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
        const auto found = mirror.constFind(key);
        std::optional<Value> before;
        if (found != mirror.constEnd()) {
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
            mirror.insert(key, *value);
        } else {
            mirror.remove(key);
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

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const QString& path, OpenResult* result) {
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
    return impl->mirror.contains(key);
}

QString PreferenceStore::GetString(const QString& key, const QString& defaultValue) const {
    const auto found = impl->mirror.constFind(key);
    if (found != impl->mirror.constEnd()) {
        if (const auto* text = std::get_if<QString>(&*found)) {
            return *text;
        }
    }
    return defaultValue;
}

int PreferenceStore::GetInt(const QString& key, int defaultValue) const {
    const auto found = impl->mirror.constFind(key);
    if (found != impl->mirror.constEnd()) {
        if (const auto* number = std::get_if<int>(&*found)) {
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
    return impl->mirror.keys();
}

int PreferenceStore::Count() const {
    return static_cast<int>(impl->mirror.size());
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
