#pragma once

#include <gtest/gtest.h>

#include <QMap>
#include <QString>
#include <QStringList>
#include <climits>
#include <memory>

#include "TempDataDir.h"
#include "audio/DrumvoltaAudioManager.h"
#include "audio/DrumvoltaResultAudioElement.h"
#include "cages/UserCage.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"
#include "platform/PreferenceStore.h"
#include "tools/PelmoraColorTools.h"

// A cage store over a real preference store in a data folder of its own, with the cage
// app's audio manager (no sound device needed) and app controller for the selection.
// Reopen() closes everything and loads again from the file, so that a test checks what was
// stored, not what stayed in memory.
class CageStoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        previousStore = PreferenceStore::Instance();
        path = dir.File(QStringLiteral("prefs.db"));
        OpenStore();
        audio = std::make_unique<DrumvoltaAudioManager>();
        audio->InitializeAudio();
        app = std::make_unique<DrumvoltaApp>();
        StartManager();
    }

    void TearDown() override {
        manager.reset();
        app.reset();
        audio.reset();
        PreferenceStore::SetInstance(previousStore);
        store.reset();
    }

    // As the app opens it: each cage's balls are read from the file when first needed.
    void OpenStore() {
        store = PreferenceStore::Open(path, nullptr, UserCageManager::StoreKeyGroups());
        ASSERT_TRUE(store);
        PreferenceStore::SetInstance(store.get());
    }

    void StartManager() {
        manager = std::make_unique<UserCageManager>(store.get());
        ASSERT_EQ(UserCageManager::Instance(), manager.get());
        manager->InitializeUserCageManager();
    }

    void Reopen() {
        manager.reset();
        PreferenceStore::SetInstance(nullptr);
        store.reset();
        OpenStore();
        StartManager();
    }

    // Every key with its value; integers are marked so that a type change shows.
    QMap<QString, QString> Snapshot() const {
        QMap<QString, QString> all;
        for (const QString& key : store->Keys()) {
            const int number = store->GetInt(key, INT_MIN);
            all.insert(key, number != INT_MIN ? QStringLiteral("int:") + QString::number(number)
                                              : store->GetString(key));
        }
        return all;
    }

    QStringList SlotKeys(int slot) const {
        const QString prefix = QStringLiteral("cages/%1/").arg(slot);
        QStringList keys;
        for (const QString& key : store->Keys()) {
            if (key.startsWith(prefix)) {
                keys.append(key);
            }
        }
        return keys;
    }

    std::shared_ptr<AudioElement> Sound(const char* name) const {
        return DrumvoltaAudioManager::GetResultStockSoundByName(QString::fromLatin1(name));
    }

    // A cage whose every field tells it apart: texts carry `tag`, and the ball fields vary
    // with the ball index. Pictures get `picturePrefix` + index when it is given.
    std::shared_ptr<UserCage> MakeCage(const QString& tag, int numBalls,
                                       const QString& picturePrefix = QString()) const {
        using Id = ResultTextAlignment::Id;
        static const char* const kSounds[] = {"Tada", "Booo", "Shot", "None"};
        UserCage::BallList balls;
        for (int j = 0; j < numBalls; ++j) {
            const Color colour = PelmoraColorTools::GetColor((j * 37) % 256, (j * 11) % 256,
                                                             (tag.size() * 50 + j) % 256);
            balls.append(std::make_shared<UserCageBall>(
                QStringLiteral("%1 ball %2").arg(tag).arg(j), colour,
                picturePrefix.isEmpty() ? QString() : picturePrefix + QString::number(j) + ".png",
                Sound(kSounds[j % 4]), static_cast<Id>(j % 3), 1 + j % 4,
                j % 2 ? QStringLiteral("FFFFFF") : QStringLiteral("1A2B3C")));
        }
        OrderList order;
        order.SetDefaultOrder(numBalls, QString());
        if (numBalls > 1) {
            order.ReorderList(numBalls - 1, 0);
        }
        return std::make_shared<UserCage>(tag + QStringLiteral(" cage"), std::move(balls),
                                          QStringLiteral("/pictures/%1.png").arg(tag),
                                          QStringLiteral("A1B2C3"), order);
    }

    static void ExpectSameCage(const UserCage& actual, const UserCage& expected) {
        EXPECT_EQ(actual.Name(), expected.Name());
        EXPECT_EQ(PelmoraColorTools::ColorToString(actual.CageColor()),
                  PelmoraColorTools::ColorToString(expected.CageColor()));
        EXPECT_EQ(actual.PicturePath(), expected.PicturePath());
        EXPECT_EQ(actual.GetOrderString(), expected.GetOrderString());
        ASSERT_EQ(actual.GetNumberOfBalls(), expected.GetNumberOfBalls());
        for (int j = 0; j < actual.GetNumberOfBalls(); ++j) {
            SCOPED_TRACE(j);
            const UserCageBall& a = *actual.GetBallAt(j);
            const UserCageBall& e = *expected.GetBallAt(j);
            EXPECT_EQ(a.Text(), e.Text());
            EXPECT_EQ(PelmoraColorTools::ColorToString(a.Colour()),
                      PelmoraColorTools::ColorToString(e.Colour()));
            EXPECT_EQ(PelmoraColorTools::ColorToString(a.TextColour()),
                      PelmoraColorTools::ColorToString(e.TextColour()));
            EXPECT_EQ(a.PicturePath(), e.PicturePath());
            EXPECT_EQ(a.TextAlignmentForResult(), e.TextAlignmentForResult());
            EXPECT_EQ(a.NumCopies(), e.NumCopies());
            EXPECT_EQ(a.ResultSoundId(), e.ResultSoundId());
        }
    }

    TempDataDir dir;
    QString path;
    PreferenceStore* previousStore = nullptr;
    std::unique_ptr<PreferenceStore> store;
    std::unique_ptr<DrumvoltaAudioManager> audio;
    std::unique_ptr<DrumvoltaApp> app;
    std::unique_ptr<UserCageManager> manager;
};
