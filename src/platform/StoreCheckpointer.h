#pragma once

#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;

// Copies a store's write-ahead log back into its file on a thread and a connection of its
// own, so that the commit that fills the log does not also rewrite and sync the file before
// it returns. The copy never waits for the store: it copies what it can beside the store's
// reads and writes, and it holds up a write at most while copying the little committed since
// its last pass. SQLite keeps the file and the log consistent at every moment, so a kill in
// the middle costs nothing that was committed.
class StoreCheckpointer {
public:
    explicit StoreCheckpointer(QString path);
    // Waits for a running copy, then closes the connection; one asked for and not begun is
    // left to the store, which copies everything when it closes.
    ~StoreCheckpointer();

    StoreCheckpointer(const StoreCheckpointer&) = delete;
    StoreCheckpointer& operator=(const StoreCheckpointer&) = delete;

    // Asks for a copy soon. False when none can run here (the file did not open a second
    // time), so that the caller copies the log itself.
    bool Request();

private:
    bool Open();
    void Run();

    QString path;
    sqlite3* db = nullptr;
    bool opened = false;  // Open() was tried; `db` says whether it worked

    std::mutex mutex;
    std::condition_variable wake;
    bool pending = false;
    bool stopping = false;
    std::thread worker;
};
