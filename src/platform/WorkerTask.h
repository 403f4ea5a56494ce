#pragma once

#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

// Where slow work runs. Work that computes shares the process's pool, a thread per core.
// Work that also waits for the disk (files written and synced) has a pool of its own with
// twice as many threads, so that the cores keep computing while some of it waits.
enum class WorkerPool { Shared, Disk };

inline QThreadPool& GetWorkerPool(WorkerPool which) {
    if (which == WorkerPool::Shared) {
        return *QThreadPool::globalInstance();
    }
    struct DiskPool : QThreadPool {
        DiskPool() { setMaxThreadCount(2 * QThread::idealThreadCount()); }
    };
    // Destroyed at exit once its work has ended, as the shared pool is.
    static DiskPool disk;
    return disk;
}

// A piece of slow work run on a thread pool, shared between the worker and the routine on
// the main thread that waits for it (`WaitUntil([task] { return task->IsDone(); })`). The
// work must not touch objects of the main thread.
//
// A waiting side that goes away first calls Abandon(): the result, once there, is handed to
// `discard` (on whichever thread comes last) instead of being dropped silently, so work that
// wrote files can remove them. Work abandoned before a worker picked it up is never run.
template <typename Result>
class WorkerTask {
public:
    using Work = std::function<Result()>;
    using Discard = std::function<void(Result&)>;

    static std::shared_ptr<WorkerTask> Start(Work work, Discard discard = {},
                                             WorkerPool pool = WorkerPool::Shared) {
        auto task = std::shared_ptr<WorkerTask>(new WorkerTask(std::move(discard)));
        GetWorkerPool(pool).start([task, work = std::move(work)] {
            if (task->IsAbandoned()) {
                task->done.store(true, std::memory_order_release);
                return;
            }
            Result result = work();
            std::lock_guard lock(task->mutex);
            if (task->abandoned) {
                if (task->discard) {
                    task->discard(result);
                }
            } else {
                task->result = std::move(result);
            }
            task->done.store(true, std::memory_order_release);
        });
        return task;
    }

    bool IsDone() const { return done.load(std::memory_order_acquire); }

    // How many pieces of work a pool runs at once; more than this only wait in the queue.
    static int Workers(WorkerPool pool = WorkerPool::Shared) {
        return GetWorkerPool(pool).maxThreadCount();
    }

    // The result, once; empty before the work is done or after it was taken.
    std::optional<Result> Take() {
        std::lock_guard lock(mutex);
        std::optional<Result> taken = std::move(result);
        result.reset();
        return taken;
    }

    // Nobody will take the result: discard it now if it is there, or when it comes.
    void Abandon() {
        std::lock_guard lock(mutex);
        abandoned = true;
        if (result && discard) {
            discard(*result);
        }
        result.reset();
    }

private:
    explicit WorkerTask(Discard discard) : discard(std::move(discard)) {}

    bool IsAbandoned() {
        std::lock_guard lock(mutex);
        return abandoned;
    }

    std::mutex mutex;
    std::atomic<bool> done{false};
    bool abandoned = false;
    std::optional<Result> result;
    Discard discard;
};
