// The cage store over a realistic worst case: 100 cages of 500 balls, every field of every
// ball different from its neighbours, so moving a cage down a slot rewrites nearly all of
// its keys. The fixture store is built once per run and copied for each benchmark.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "audio/DrumvoltaAudioManager.h"
#include "audio/DrumvoltaResultAudioElement.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"
#include "platform/PreferenceStore.h"
#include "tools/PelmoraColorTools.h"

namespace {

constexpr int kCages = 100;
constexpr int kBalls = UserCageManager::MAX_BALLS;

QTemporaryDir& Folder() {
    static QTemporaryDir folder;
    return folder;
}

// The audio manager, so that loading looks every sound up as the app does.
void EnsureAudio() {
    static std::unique_ptr<DrumvoltaAudioManager> audio = [] {
        auto manager = std::make_unique<DrumvoltaAudioManager>();
        manager->InitializeAudio();
        return manager;
    }();
}

// A full cage; `variant` changes every field of every ball.
std::shared_ptr<UserCage> MakeCage(int variant) {
    using Id = ResultTextAlignment::Id;
    static const char* const kSounds[] = {"Tada", "Booo", "Shot", "Great", "Fun"};
    UserCage::BallList balls;
    balls.reserve(kBalls);
    for (int j = 0; j < kBalls; ++j) {
        const int v = variant + j;
        balls.append(std::make_shared<UserCageBall>(
            QStringLiteral("Ball %1 of %2").arg(j).arg(variant),
            PelmoraColorTools::GetColor(v % 256, (v * 7) % 256, (v * 13) % 256),
            QStringLiteral("/data/image-2024-06-11-10-00-00-%1-%2.png").arg(variant).arg(j),
            DrumvoltaAudioManager::GetResultStockSoundByName(QString::fromLatin1(kSounds[v % 5])),
            static_cast<Id>(v % 3), 1 + v % 4,
            PelmoraColorTools::ColorToString(
                PelmoraColorTools::GetColor((v * 3) % 256, 0, v % 256))));
    }
    OrderList order;
    order.SetDefaultOrder(kBalls, QString());
    order.ReorderList(variant % kBalls, (variant * 31 + 7) % kBalls);
    return std::make_shared<UserCage>(QStringLiteral("Cage %1").arg(variant), std::move(balls),
                                      QString(), QStringLiteral("FF8800"), order);
}

// A closed store of kCages full cages, built on first use.
QString FixtureStore() {
    static const QString path = [] {
        EnsureAudio();
        const QString file = Folder().filePath(QStringLiteral("fixture.db"));
        auto store = PreferenceStore::Open(file);
        if (!store) {
            return QString();
        }
        PreferenceStore::SetInstance(store.get());
        {
            UserCageManager manager(store.get());
            manager.InitializeUserCageManager();
            for (int c = 0; c < kCages; ++c) {
                if (!manager.AddNewCage(MakeCage(c))) {
                    PreferenceStore::SetInstance(nullptr);
                    return QString();
                }
            }
        }
        PreferenceStore::SetInstance(nullptr);
        return file;
    }();
    return path;
}

// A private copy of the fixture, opened as the app's store, with a loaded cage store.
class CageStoreCopy {
public:
    explicit CageStoreCopy(const QString& name) {
        EnsureAudio();
        const QString fixture = FixtureStore();
        const QString path = Folder().filePath(name);
        QFile::remove(path);
        if (fixture.isEmpty() || !QFile::copy(fixture, path)) {
            return;
        }
        store = PreferenceStore::Open(path);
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
    const std::shared_ptr<UserCage> cages[] = {MakeCage(1000), MakeCage(1001)};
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
    for (auto _ : state) {
        copy.manager->InitializeUserCageManager();
        if (copy.manager->GetNumCages() != kCages) {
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
        const bool ok = copy.manager->AddNewCage(MakeCage(added++));
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("re-adding failed");
            break;
        }
    }
}
BENCHMARK(BM_DeleteFirstOf100)->Unit(benchmark::kMillisecond)->Iterations(8);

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
