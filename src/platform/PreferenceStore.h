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
class PreferenceStore {
public:
    struct OpenResult {
        bool ok = false;         // a usable store was opened
        bool recovered = false;  // the old file was damaged and was moved aside
        QString movedAsidePath;  // where the damaged file now is
        QString error;           // what went wrong, for the log
    };

    // Opens (or creates) the store at `path`. A database that fails quick_check is moved
    // aside (kept, never deleted) and a fresh store is started in its place.
    static std::unique_ptr<PreferenceStore> Open(const QString& path, OpenResult* result = nullptr);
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

    QStringList Keys() const;
    int Count() const;
    QString Path() const { return path; }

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

    friend class Transaction;
    struct Impl;
    std::unique_ptr<Impl> impl;
    QString path;
};
