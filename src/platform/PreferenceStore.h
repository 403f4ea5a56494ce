#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <variant>

struct sqlite3;

// The app's key-value store of strings and 32-bit integers, kept in SQLite (WAL,
// synchronous=FULL). Reads come from an in-memory mirror; every write is committed before
// it returns, unless a Transaction is open, in which case the writes become one commit.
// A failed write leaves both the file and the mirror as they were and returns false.
// Text is stored as given, except that a lone UTF-16 surrogate becomes U+FFFD (in the mirror
// too), so that what is read back after a restart is what was read before it.
class PreferenceStore {
public:
    // Why a store could not be opened, or a write was refused.
    enum class Failure {
        None,
        FolderInTheWay,  // a folder stands where the store's file should be
        ReadOnly,        // the file or its folder cannot be written (medium, permissions)
        NoSpace,         // the disk (or the user's quota) is full
        Damaged,         // damaged, and could not be moved aside
        Other,
    };

    struct OpenResult {
        bool ok = false;         // a usable store was opened
        bool recovered = false;  // the old file was damaged and was moved aside
        QString movedAsidePath;  // where the damaged file now is
        int salvagedRows = 0;    // rows of the damaged file copied into the fresh store
        // Opened for reading only (the store says IsReadOnly()); `failure` says why.
        bool readOnly = false;
        Failure failure = Failure::None;  // why it did not open, or opened read-only
        QString error;                    // what went wrong, for the log
    };

    // Opens (or creates) the store at `path`. A database that fails quick_check is moved
    // aside (kept, never deleted) and a fresh store is started in its place, into which
    // every row that can still be read from the damaged file is copied. A store that can
    // be read but not written opens read-only.
    // With `groupPattern` ("head*tail/", see StoreMirror), the keys of each group are read
    // from the file only when one of them is first used, so a big store opens quickly.
    static std::unique_ptr<PreferenceStore> Open(const QString& path, OpenResult* result = nullptr,
                                                 const QString& groupPattern = QString());
    ~PreferenceStore();

    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // The app's store; tests set their own.
    static PreferenceStore* Instance();
    static void SetInstance(PreferenceStore* store);

    bool HasKey(const QString& key) const;
    // A key that holds the other type reads as missing, as on the phone.
    QString GetString(const QString& key, const QString& defaultValue = QString()) const;
    int GetInt(const QString& key, int defaultValue = 0) const;

    bool SetString(const QString& key, const QString& value);
    bool SetInt(const QString& key, int value);
    bool DeleteKey(const QString& key);

    // While a transaction is open, `action` runs if the group is rolled back instead of
    // committed (actions run last first), so that records kept in memory can follow the
    // file. False, and nothing kept, outside a transaction or once it has failed.
    bool OnRollBack(std::function<void()> action);

    // Every key under `to` is deleted and every key under `from` gets `to` in place of
    // `from`, in one step of the file (one transaction, or part of the open one); the
    // prefixes must not hold each other. False, with nothing changed, when it fails.
    bool MovePrefix(const QString& from, const QString& to);
    // As RemovePrefix(prefixes[0]) and then MovePrefix(prefixes[i + 1], prefixes[i]) for each
    // i in turn, in one step of the file: each prefix takes the keys of the one after it and
    // the last is left empty, as a list closing a gap. A key found under both prefixes of a
    // move keeps its row in the file and only takes the other's value, so moving slots of the
    // same shape costs value writes instead of moving every key. No prefix may hold another.
    // False, with nothing changed, when it fails.
    bool ShiftPrefixesDown(const QStringList& prefixes);
    // Deletes every key that starts with `prefix` in one step.
    bool RemovePrefix(const QString& prefix);

    // Both read every group in first.
    QStringList Keys() const;
    int Count() const;
    QString Path() const { return path; }

    // Every write is refused (with Failure::ReadOnly).
    bool IsReadOnly() const;
    // Why the last write that failed did so; None when none has failed yet.
    Failure LastWriteFailure() const;
    // Called on the main thread for every write that is refused or fails, with the reason,
    // so that the app can tell the user; nothing else is told.
    void SetWriteFailureHandler(std::function<void(Failure)> handler);

    // Groups writes into one atomic commit. Commit() makes them durable; a guard destroyed
    // without a successful Commit() rolls back the file and the mirror. Guards nest: only
    // the outermost one commits.
    class Transaction {
    public:
        explicit Transaction(PreferenceStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        bool Commit();
        bool IsOk() const;  // false once a write inside it failed

    private:
        PreferenceStore& store;
        bool outermost = false;
        bool done = false;       // Commit() was called (or the guard was rolled back)
        bool committed = false;  // what Commit() answered
    };

private:
    using Value = std::variant<QString, int>;
    explicit PreferenceStore(QString path);
    // Copies every readable row of the damaged file into this store; answers how many.
    int Salvage(const QString& damagedPath);

    friend class Transaction;
    struct Impl;
    std::unique_ptr<Impl> impl;
    QString path;
};
