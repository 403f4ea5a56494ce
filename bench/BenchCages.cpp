/*
 * Makes large, repeatable cages and a store file full of them for the benchmarks. Each cage is
 * computed from its variant number alone, so the same number gives the same content. The store is
 * filled through the ordinary cage manager in one transaction, while an AudioGuard provides the
 * manager for the sounds the balls name.
 */
#include "BenchCages.h"

#include <QTemporaryDir>

#include "audio/DrumvoltaAudioManager.h"
#include "audio/DrumvoltaResultAudioElement.h"
#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "cages/UserCageManager.h"
#include "platform/PreferenceStore.h"
#include "tools/PelmoraColorTools.h"

namespace BenchCages {

AudioGuard::AudioGuard() {
    if (!PelmoraAudioManager::Instance()) {
        // Set only when no manager exists, so the guard never destroys one it did not make.
        audio = std::make_unique<DrumvoltaAudioManager>();
        audio->InitializeAudio();
    }
}

// Defined here because unique_ptr needs the complete audio manager type to delete it.
AudioGuard::~AudioGuard() = default;

std::shared_ptr<UserCage> MakeFullCage(int variant) {
    using Id = ResultTextAlignment::Id;
    constexpr int kBalls = UserCageManager::MAX_BALLS;
    static const char* const kSounds[] = {"Tada", "Booo", "Shot", "Great", "Fun"};
    UserCage::BallList balls;
    balls.reserve(kBalls);
    for (int j = 0; j < kBalls; ++j) {
        // Fields cycle with `v`: variant 1 and ball 2 give v = 3, so sound "Great", alignment 0, 4
        // copies and colour (3, 21, 39). The next ball, or the same ball of the next variant, has
        // v = 4.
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

QString FullCagesStore() {
    static QTemporaryDir folder;
    static const QString path = [] {
        AudioGuard audio;
        const QString file = folder.filePath(QStringLiteral("full-cages.db"));
        auto store = PreferenceStore::Open(file, nullptr, UserCageManager::StoreKeyGroups());
        if (!store) {
            return QString();
        }
        PreferenceStore* previous = PreferenceStore::Instance();
        PreferenceStore::SetInstance(store.get());
        bool ok = true;
        {
            // This scope ends the transaction and then the manager while the store they use is
            // still open.
            UserCageManager manager(store.get());
            manager.InitializeUserCageManager();
            PreferenceStore::Transaction transaction(*store);
            for (int c = 0; c < kFullCages && ok; ++c) {
                ok = manager.AddNewCage(MakeFullCage(c));
            }
            ok = ok && transaction.Commit();
        }
        // Put back before `store` closes on return, so the global instance does not point at a
        // destroyed store.
        PreferenceStore::SetInstance(previous);
        // The result is kept for the whole run, so a failed build is not tried again.
        return ok ? file : QString();
    }();
    return path;
}

}  // namespace BenchCages
