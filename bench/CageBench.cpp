// The cage store over a realistic worst case: 100 cages of 500 balls, every field of every
// ball different from its neighbours, so moving a cage down a slot changes nearly all of its
// keys. The fixture store is built once per run and copied for each benchmark.

#include <benchmark/benchmark.h>

#include <QFile>
#include <climits>
#include <QTemporaryDir>
#include <memory>

#include "BenchCages.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"
#include "platform/PreferenceStore.h"

namespace {

using BenchCages::MakeFullCage;
constexpr int kCages = BenchCages::kFullCages;
constexpr int kBalls = UserCageManager::MAX_BALLS;

QTemporaryDir& Folder() {
    static QTemporaryDir folder;
    return folder;
}

// A private copy of the fixture, opened as the app's store, with a loaded cage store.
class CageStoreCopy {
public:
    explicit CageStoreCopy(const QString& name) {
        const QString fixture = BenchCages::FullCagesStore();
        const QString path = Folder().filePath(name);
        QFile::remove(path);
        if (fixture.isEmpty() || !QFile::copy(fixture, path)) {
            return;
        }
        store = PreferenceStore::Open(path, nullptr, UserCageManager::StoreKeyGroups());
        if (!store) {
            return;
        }
        PreferenceStore::SetInstance(store.get());
        manager = std::make_unique<UserCageManager>(store.get());
        manager->InitializeUserCageManager();
    }
    ~CageStoreCopy() {
        manager.reset();
        PreferenceStore::SetInstance(nullptr);
    }
    bool Ok() const { return manager && manager->GetNumCages() == kCages; }

    // Loading looks every sound up as the app does.
    BenchCages::AudioGuard audio;
    std::unique_ptr<PreferenceStore> store;
    std::unique_ptr<UserCageManager> manager;
};

void BM_SaveFullCage(benchmark::State& state) {
    CageStoreCopy copy(QStringLiteral("save.db"));
    if (!copy.Ok()) {
        state.SkipWithError("fixture store missing");
        return;
    }
    // Two prepared cages whose every field differs, alternated, so each save rewrites all
    // 3,500 keys of the slot.
    const std::shared_ptr<UserCage> cages[] = {MakeFullCage(1000), MakeFullCage(1001)};
    int round = 0;
    for (auto _ : state) {
        if (!copy.manager->Save(50, cages[++round % 2])) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kBalls * 7);
}
BENCHMARK(BM_SaveFullCage)->Unit(benchmark::kMillisecond);

void BM_LoadCages100x500(benchmark::State& state) {
    CageStoreCopy copy(QStringLiteral("load.db"));
    if (!copy.Ok()) {
        state.SkipWithError("fixture store missing");
        return;
    }
    // Every cage read from a store just opened: the file's keys, the records and the balls.
    const QString path = copy.store->Path();
    for (auto _ : state) {
        state.PauseTiming();
        copy.manager.reset();
        PreferenceStore::SetInstance(nullptr);
        copy.store.reset();
        state.ResumeTiming();
        copy.store = PreferenceStore::Open(path, nullptr, UserCageManager::StoreKeyGroups());
        PreferenceStore::SetInstance(copy.store.get());
        copy.manager = std::make_unique<UserCageManager>(copy.store.get());
        copy.manager->InitializeUserCageManager();
        int balls = 0;
        for (int i = 0; i < copy.manager->GetNumCages(); ++i) {
            const std::shared_ptr<UserCage> cage = copy.manager->GetCage(i);
            balls += cage ? cage->GetNumberOfBalls() : 0;
        }
        if (balls != kCages * kBalls) {
            state.SkipWithError("load failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kCages * kBalls);
}
BENCHMARK(BM_LoadCages100x500)->Unit(benchmark::kMillisecond);

void BM_DeleteFirstOf100(benchmark::State& state) {
    CageStoreCopy copy(QStringLiteral("delete.db"));
    if (!copy.Ok()) {
        state.SkipWithError("fixture store missing");
        return;
    }
    // Every delete moves 99 distinct cages down a slot; a new distinct cage is added again
    // outside the timing, so the store always holds 100 and every slot changes each time.
    int added = kCages;
    for (auto _ : state) {
        if (!copy.manager->Delete(0)) {
            state.SkipWithError("delete failed");
            break;
        }
        state.PauseTiming();
        const bool ok = copy.manager->AddNewCage(MakeFullCage(added++));
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("re-adding failed");
            break;
        }
    }
}
BENCHMARK(BM_DeleteFirstOf100)->Unit(benchmark::kMillisecond)->Iterations(8);

// The anchor: the same delete written key by key, as a store without key moves does it:
// each later cage's keys written over the slot before it, then the last slot's keys deleted,
// in one transaction.
void BM_DeleteFirstOf100KeyByKey(benchmark::State& state) {
    CageStoreCopy copy(QStringLiteral("delete-keys.db"));
    if (!copy.Ok()) {
        state.SkipWithError("fixture store missing");
        return;
    }
    PreferenceStore& store = *copy.store;
    int added = kCages;
    for (auto _ : state) {
        state.PauseTiming();
        QList<QStringList> slotKeys(kCages);
        for (const QString& key : store.Keys()) {
            if (key.startsWith(QLatin1String("cages/"))) {
                slotKeys[key.section(QLatin1Char('/'), 1, 1).toInt()].append(key);
            }
        }
        state.ResumeTiming();
        PreferenceStore::Transaction transaction(store);
        for (int slot = 0; slot + 1 < kCages; ++slot) {
            const QString from = UserCageManager::CageKey(slot + 1, QLatin1String(""));
            const QString to = UserCageManager::CageKey(slot, QLatin1String(""));
            for (const QString& key : std::as_const(slotKeys[slot + 1])) {
                const QString target = to + key.mid(from.size());
                const int number = store.GetInt(key, INT_MIN);
                if (number != INT_MIN) {
                    store.SetInt(target, number);
                } else {
                    store.SetString(target, store.GetString(key));
                }
            }
        }
        for (const QString& key : std::as_const(slotKeys[kCages - 1])) {
            store.DeleteKey(key);
        }
        OrderList order = copy.manager->CageOrder();
        order.DeleteItem(0, QString(UserCageManager::ROUTE_ORDER));
        if (!transaction.Commit()) {
            state.SkipWithError("delete failed");
            break;
        }
        state.PauseTiming();
        copy.manager->InitializeUserCageManager();
        const bool ok = copy.manager->GetNumCages() == kCages - 1 &&
                        copy.manager->AddNewCage(MakeFullCage(added++));
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("re-adding failed");
            break;
        }
    }
}
BENCHMARK(BM_DeleteFirstOf100KeyByKey)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_EditBallText(benchmark::State& state) {
    CageStoreCopy copy(QStringLiteral("edit.db"));
    if (!copy.Ok()) {
        state.SkipWithError("fixture store missing");
        return;
    }
    DrumvoltaApp app;
    app.SetLastSelectedCageIndex(50);
    app.SetLastSelectedBallIndex(250);
    qint64 edit = 0;
    for (auto _ : state) {
        if (!copy.manager->EditBallText(QStringLiteral("edited %1").arg(++edit))) {
            state.SkipWithError("edit failed");
            break;
        }
    }
}
BENCHMARK(BM_EditBallText)->Unit(benchmark::kMicrosecond);

}  // namespace
