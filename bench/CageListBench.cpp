// Opening the cage list on a store of many cages, in the app's real window: from the request
// for the "CageList" scene to its first frame on the screen (the screen's start, which reads
// every cage's counts from the store, the list's first layout and the render). The cages are
// small (ten balls); every fourth has a picture. Each opening is the first of its run of the
// app, so no cage has been read before it. peak_MB is the process's peak resident memory
// while the list opens.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <memory>

#include "BenchApp.h"
#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "cages/UserCageManager.h"
#include "core/Scenes.h"
#include "editing/InterfaceCages.h"
#include "platform/PreferenceStore.h"
#include "platform/SceneManager.h"
#include "tools/PelmoraColorTools.h"
#include "tools/Tools.h"

namespace {

constexpr int kBallsPerCage = 10;
constexpr int kPictures = 8;

// A closed store of `cages` cages and the pictures they name, built once per size.
QString ManyCagesStore(int cages) {
    static QTemporaryDir folder;
    static QHash<int, QString> built;
    if (built.contains(cages)) {
        return built.value(cages);
    }
    QString result;
    {
        const QString data = folder.filePath(QStringLiteral("cages-%1").arg(cages));
        BenchApp app(data);
        QStringList pictures;
        for (int p = 0; p < kPictures; ++p) {
            QImage picture(512, 512, QImage::Format_RGB32);
            picture.fill(QColor::fromHsv(p * 45, 160, 220));
            const QString big = data + QStringLiteral("/cage-picture-%1.png").arg(p);
            picture.save(big);
            picture.scaled(128, 128).save(Tools::GetSmallImageFileNameFromBigImageFilename(big));
            pictures << big;
        }
        UserCageManager& store = app.Services().CageStore();
        store.InitializeUserCageManager();
        PreferenceStore::Transaction transaction(*app.Services().Store());
        for (int c = 0; c < cages; ++c) {
            UserCage::BallList balls;
            for (int b = 0; b < kBallsPerCage; ++b) {
                balls.append(std::make_shared<UserCageBall>(
                    QStringLiteral("Prize %1").arg(b + 1), Tools::GetDefaultOptionColour(b),
                    QString(), nullptr, ResultTextAlignment::Id::Middle, 1 + b % 3,
                    QStringLiteral("000000")));
            }
            store.AddNewCage(std::make_shared<UserCage>(
                QStringLiteral("Raffle number %1").arg(c + 1), balls,
                c % 4 == 0 ? pictures.at((c / 4) % kPictures) : QString(),
                PelmoraColorTools::ColorToString(Tools::GetDefaultOptionColour(c))));
        }
        if (transaction.Commit() && store.GetNumCages() == cages) {
            result = app.Services().Store()->Path();
        }
    }
    built.insert(cages, result);
    return result;
}

void BM_CageListOpen(benchmark::State& state) {
    const int cages = int(state.range(0));
    const QString fixture = ManyCagesStore(cages);
    if (fixture.isEmpty()) {
        state.SkipWithError("fixture store missing");
        return;
    }
    double peakMB = 0;
    double extraMB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<QTemporaryDir> folder = DataFolderWithStore(fixture);
        if (!folder) {
            state.SkipWithError("cannot copy the store");
            return;
        }
        auto app = std::make_unique<BenchApp>(folder->path());
        if (!app->Ok()) {
            state.SkipWithError("no window for the app's views");
            return;
        }
        // The list is opened from the start screen, as the user does.
        app->LoadScene(Scenes::START);
        for (int frame = 0; frame < 3; ++frame) {
            app->NextFrame();
        }
        ResetPeakResidentBytes();
        const qint64 before = ResidentBytes();
        state.ResumeTiming();

        app->LoadScene(Scenes::CAGELIST);
        if (!app->NextFrame()) {
            state.SkipWithError("the cage list's first frame did not come");
            return;
        }

        state.PauseTiming();
        const qint64 peak = PeakResidentBytes();
        peakMB = std::max(peakMB, double(peak) / (1024.0 * 1024.0));
        extraMB = std::max(extraMB, double(peak - before) / (1024.0 * 1024.0));
        auto* list = qobject_cast<InterfaceCages*>(app->Services().Scenes().CurrentController());
        if (!list || list->SiblingOrder().size() != cages + 1) {
            state.SkipWithError("the cage list did not show the cages");
            return;
        }
        app.reset();
        folder.reset();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peakMB;
    state.counters["peak_extra_MB"] = extraMB;
}
BENCHMARK(BM_CageListOpen)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
