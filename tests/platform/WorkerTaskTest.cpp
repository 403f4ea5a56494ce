#include <gtest/gtest.h>

#include <QSemaphore>
#include <atomic>
#include <vector>

#include "platform/WorkerTask.h"

namespace {

// Work given up while it waits in the queue never runs; work given up while it runs hands its
// result to the discard, and work taken gives its result once.
TEST(WorkerTaskTest, AbandonedWorkIsSkippedOrDiscardedAndTakenWorkGivesItsResultOnce) {
    QThreadPool& pool = GetWorkerPool(WorkerPool::Disk);
    // Every thread of the pool held, so that what comes next waits in the queue.
    QSemaphore hold;
    QSemaphore holding;
    std::atomic<int> ran{0};
    std::atomic<int> discarded{0};
    std::vector<std::shared_ptr<WorkerTask<int>>> holders;
    for (int i = 0; i < WorkerTask<int>::Workers(WorkerPool::Disk); ++i) {
        holders.push_back(WorkerTask<int>::Start(
            [&hold, &holding, i] {
                holding.release();
                hold.acquire();
                return i;
            },
            [&discarded](int&) { ++discarded; }, WorkerPool::Disk));
    }
    holding.acquire(int(holders.size()));

    const auto queued = WorkerTask<int>::Start([&] { return ++ran; },
                                               [&](int&) { ++discarded; }, WorkerPool::Disk);
    queued->Abandon();
    const auto running = holders.front();
    running->Abandon();
    const auto kept = WorkerTask<int>::Start([] { return 42; }, {}, WorkerPool::Disk);

    hold.release(int(holders.size()));
    pool.waitForDone();
    EXPECT_EQ(ran.load(), 0);
    EXPECT_TRUE(queued->IsDone());
    EXPECT_FALSE(running->Take());
    EXPECT_EQ(kept->Take(), 42);
    EXPECT_FALSE(kept->Take());
    EXPECT_EQ(discarded.load(), 1);  // the running one's result; the queued one had none
    for (std::size_t i = 1; i < holders.size(); ++i) {
        EXPECT_EQ(holders[i]->Take(), int(i));
    }
}

}  // namespace
