#include "platform/StoreCheckpointer.h"

#include <sqlite3.h>

#include <QFile>

#include "platform/Log.h"

StoreCheckpointer::StoreCheckpointer(QString path) : path(std::move(path)) {}

StoreCheckpointer::~StoreCheckpointer() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (worker.joinable()) {
        worker.join();
    }
    // Never the last connection (the store's own outlives it), so closing copies nothing.
    sqlite3_close_v2(db);
}

bool StoreCheckpointer::Open() {
    opened = true;
    if (sqlite3_threadsafe() == 0) {
        return false;
    }
    // Opened on the caller's thread, so that the answer to the first request is known; from
    // then on only the worker uses it.
    int rc =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* mode = nullptr;
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        // The copy syncs the file before the log may be reused, as the store's own would.
        rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr);
    }
    const bool wal =
        rc == SQLITE_OK && sqlite3_step(mode) == SQLITE_ROW &&
        qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal") == 0;
    sqlite3_finalize(mode);
    if (!wal) {
        qCWarning(lcStore) << "no second connection for copying the log of" << path << ":"
                           << (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        db = nullptr;
        return false;
    }
    worker = std::thread([this] { Run(); });
    return true;
}

bool StoreCheckpointer::Request() {
    std::unique_lock lock(mutex);
    if (!opened && !Open()) {
        return false;
    }
    if (!db) {
        return false;
    }
    pending = true;
    lock.unlock();
    wake.notify_one();
    return true;
}

void StoreCheckpointer::Run() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return pending || stopping; });
        if (stopping) {
            break;
        }
        pending = false;
        lock.unlock();
        // First everything that can be copied without holding up a write. Then, when the
        // store is not writing or reading just now (nothing here waits for that), the log is
        // marked as copied whole, so that the next commit writes it from its start again
        // instead of making it longer: the store only does that itself when the copy was
        // done before its transaction began.
        int rc = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
        }
        // Busy: the store is at work, or copying by itself; a later request copies the rest.
        if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) {
            qCWarning(lcStore) << "copying the log into" << path << "failed:" << sqlite3_errmsg(db)
                               << rc;
        }
        lock.lock();
    }
}
