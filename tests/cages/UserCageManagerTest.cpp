/*
 * Checks how UserCageManager keeps cages as keys in the preference store, with cages and balls in
 * slots numbered from 0 without gaps and the display order under keys of its own. A typical test
 * changes cages through the manager, calls Reopen to load them again from the file, and compares
 * the cages or a Snapshot of the keys with what it expects. The fault tests make SQLite refuse
 * writes, to show that a failed change leaves the store and the loaded records alone. The repair
 * tests remove keys or overwrite a page and run RepairSalvagedSlots before a manager reads the
 * store.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <functional>
#include <random>

#include "CageStoreFixture.h"
#include "platform/Files.h"
#include "tools/Tools.h"

namespace {

using Id = ResultTextAlignment::Id;

// Collects the cage store's log lines while it lives.
class CageLog {
public:
    // The lines are static and outlast each object, so a new one starts by clearing them. Only one
    // may live at a time: a second would get Handle itself as the previous handler, and Handle
    // would then call itself without end.
    CageLog() {
        lines.clear();
        previous = qInstallMessageHandler(&Handle);
    }
    ~CageLog() { qInstallMessageHandler(previous); }
    const QStringList& Lines() const { return lines; }

private:
    // Keeps only warnings of the cage category, but passes each message on, so the log output of a
    // test run stays complete. qstrcmp also copes with a null category.
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtWarningMsg && qstrcmp(context.category, "drumvolta.cages") == 0) {
            lines.append(text);
        }
        previous(type, context, text);
    }
    // Both members are static because Qt takes a plain function as its handler, with no object to
    // go with it.
    static inline QtMessageHandler previous = nullptr;
    static inline QStringList lines;
};

// Gives these tests a suite name of their own on the shared fixture; the fault and repair tests
// derive from the same one.
class CageStoreTest : public CageStoreFixture {};

TEST_F(CageStoreTest, FreshInstallLoadsNothingAndWritesNothing) {
    EXPECT_EQ(manager->GetNumCages(), 0);
    EXPECT_EQ(manager->CageOrder().GetAsString(), QString());
    Reopen();
    EXPECT_EQ(manager->GetNumCages(), 0);
    // Loading must not write even the list order: an empty text already fits a list of no cages,
    // so there is no default to put in its place.
    EXPECT_EQ(store->Count(), 0);
}

TEST_F(CageStoreTest, SavedCageHasExactlyTheLayoutKeys) {
    const auto mine = audio->AddNewSoundToExternalGallery(QStringLiteral("Mine"),
                                                          dir.File(QStringLiteral("mine.wav")));
    ASSERT_TRUE(mine);
    UserCage::BallList balls{
        std::make_shared<UserCageBall>(
            QStringLiteral("One"), PelmoraColorTools::GetColor(255, 0, 16),
            QStringLiteral("/p/one.png"), mine, Id::Top, 3, QStringLiteral("ffffff")),
        std::make_shared<UserCageBall>(QString(), PelmoraColorTools::GetColor(0, 0, 0), QString(),
                                       nullptr, Id::Bottom, 1, QStringLiteral("000000")),
    };
    // The balls are shown in the reverse of their slots, so the stored order differs from the
    // default and cannot pass by falling back to it.
    OrderList order;
    ASSERT_TRUE(order.LoadFromString(2, QStringLiteral("1,0")));
    auto cage = std::make_shared<UserCage>(QStringLiteral("My cage"), balls, QString(),
                                           QStringLiteral("00ff00"), order);
    // The new sound has already put keys of its own into the store. Taking the snapshot after that
    // and before the cage is added lets the loop below leave just the keys that the cage wrote.
    const QMap<QString, QString> before = Snapshot();  // the gallery's keys
    ASSERT_TRUE(manager->AddNewCage(cage));

    QMap<QString, QString> written = Snapshot();
    for (auto it = before.begin(); it != before.end(); ++it) {
        written.remove(it.key());
    }
    // One list order, four cage fields and seven fields for each of two balls make 19 keys. Empty
    // texts are written too, a ball without a sound gets the default's id, and colours given in
    // lower case are stored in upper case.
    const QMap<QString, QString> expected{
        {"order", "0"},
        {"cages/0/name", "My cage"},
        {"cages/0/color", "00FF00"},
        {"cages/0/order", "1,0"},
        {"cages/0/picture", ""},
        {"cages/0/balls/0/text", "One"},
        {"cages/0/balls/0/color", "FF0010"},
        {"cages/0/balls/0/picture", "/p/one.png"},
        {"cages/0/balls/0/sound", mine->Id()},
        {"cages/0/balls/0/resulttextalignment", "top"},
        {"cages/0/balls/0/numberofcopies", "int:3"},
        {"cages/0/balls/0/textcolor", "FFFFFF"},
        {"cages/0/balls/1/text", ""},
        {"cages/0/balls/1/color", "000000"},
        {"cages/0/balls/1/picture", ""},
        {"cages/0/balls/1/sound", "Stock/Tada"},
        {"cages/0/balls/1/resulttextalignment", "bottom"},
        {"cages/0/balls/1/numberofcopies", "int:1"},
        {"cages/0/balls/1/textcolor", "000000"},
    };
    // Comparing whole maps also catches a key too many, which a check of single keys would miss.
    EXPECT_EQ(written, expected);

    audio.reset();  // the user's sound comes back from the gallery
    Reopen();
    audio = std::make_unique<DrumvoltaAudioManager>();
    // The manager that Reopen started had no gallery sounds to look up, and an unknown id plays
    // the default. So the sounds are registered first and the cages then loaded a second time.
    audio->InitializeAudio();
    audio->RegisterSoundsFromExternalGallery();
    manager->InitializeUserCageManager();
    ASSERT_EQ(manager->GetNumCages(), 1);
    ExpectSameCage(*manager->GetCage(0), *cage);
    // The external sound is counted as well, which shows that the ball got the user's own sound
    // back and not the default.
    EXPECT_EQ(manager->GetCage(0)->GetExternalSounds().size(), 1);
    EXPECT_EQ(manager->CageOrder().GetAsString(), QStringLiteral("0"));
}

TEST_F(CageStoreTest, ShrunkCageLeavesNoKeysOfItsOldBalls) {
    ASSERT_TRUE(manager->AddNewCage(MakeCage(QStringLiteral("a"), 5)));
    ASSERT_TRUE(manager->AddNewCage(MakeCage(QStringLiteral("b"), 3)));
    const auto shrunk = MakeCage(QStringLiteral("c"), 2);
    // Two balls replace five, so the keys of balls 2 to 4 must be deleted in the same save. Balls
    // are counted by their text keys, and a text left at ball 2 would bring that ball back at the
    // next load.
    ASSERT_TRUE(manager->Save(0, shrunk));
    Reopen();
    // A slot holds 4 cage fields and 7 for each ball, here 18 keys; a larger number means that old
    // balls were left behind.
    EXPECT_EQ(SlotKeys(0).size(), 4 + 2 * 7);
    for (int j = 2; j < 5; ++j) {
        EXPECT_FALSE(store->HasKey(UserCageManager::BallKey(0, j, UserCageManager::FIELD_COLOR)));
    }
    ASSERT_EQ(manager->GetNumCages(), 2);
    ExpectSameCage(*manager->GetCage(0), *shrunk);
    ExpectSameCage(*manager->GetCage(1), *MakeCage(QStringLiteral("b"), 3));
    EXPECT_EQ(store->GetString(QStringLiteral("order")), QStringLiteral("0,1"));
}

TEST_F(CageStoreTest, MissingKeysTakeTheirDefaultsAndBadOrdersAreRewritten) {
    // A hand-made store: slot 0 with three balls of which only the text keys of balls 1 and 2
    // exist, an order of the wrong length, and a cage-list order that fits no list.
    store->SetString(QStringLiteral("cages/0/name"), QStringLiteral("raw"));
    // Two entries for three balls: the order cannot be used, and the load must replace it by 0,1,2
    // both in memory and in the store.
    store->SetString(QStringLiteral("cages/0/order"), QStringLiteral("0,1"));
    store->SetString(QStringLiteral("cages/0/balls/0/text"), QStringLiteral("full"));
    store->SetString(QStringLiteral("cages/0/balls/0/color"), QStringLiteral("00ff00"));
    store->SetString(QStringLiteral("cages/0/balls/0/sound"), QStringLiteral("Stock/Shot"));
    store->SetString(QStringLiteral("cages/0/balls/0/resulttextalignment"),
                     QStringLiteral("bottom"));
    store->SetInt(QStringLiteral("cages/0/balls/0/numberofcopies"), 4);
    store->SetString(QStringLiteral("cages/0/balls/0/textcolor"), QStringLiteral("ffffff"));
    store->SetString(QStringLiteral("cages/0/balls/1/text"), QStringLiteral("bare"));
    store->SetString(QStringLiteral("cages/0/balls/2/text"), QStringLiteral("lost sound"));
    store->SetString(QStringLiteral("cages/0/balls/2/sound"), QStringLiteral("no-such-sound"));
    // Counting stops at the first gap. Ball 3 has no text, so ball 4 is not reached and the cage
    // has three balls; in the same way slot 1 has no name, so the cage in slot 2 is not loaded.
    store->SetString(QStringLiteral("cages/0/balls/4/text"), QStringLiteral("after a gap"));
    store->SetString(QStringLiteral("cages/2/name"), QStringLiteral("after a gap"));
    store->SetString(QStringLiteral("order"), QStringLiteral("0,0"));
    Reopen();

    ASSERT_EQ(manager->GetNumCages(), 1);
    const auto cage = manager->GetCage(0);
    EXPECT_EQ(PelmoraColorTools::ColorToString(cage->CageColor()), QStringLiteral("FFFFFF"));
    EXPECT_EQ(cage->PicturePath(), QString());
    ASSERT_EQ(cage->GetNumberOfBalls(), 3);
    EXPECT_EQ(cage->GetOrderString(), QStringLiteral("0,1,2"));
    EXPECT_EQ(store->GetString(QStringLiteral("cages/0/order")), QStringLiteral("0,1,2"));
    // 0,0 repeats a position and has one entry too many for the single loaded cage, so the default
    // order for one cage is written back.
    EXPECT_EQ(store->GetString(QStringLiteral("order")), QStringLiteral("0"));

    // The complete ball differs from the defaults in each field checked here, so a value that was
    // ignored while loading would show. The bare ball after it has only its text and must get the
    // defaults.
    const auto full = cage->GetBallAt(0);
    EXPECT_EQ(full->Colour(), PelmoraColorTools::StringToColor(QStringLiteral("00FF00")));
    EXPECT_EQ(full->ResultSoundId(), QStringLiteral("Stock/Shot"));
    EXPECT_EQ(full->TextAlignmentForResult(), Id::Bottom);
    EXPECT_EQ(full->NumCopies(), 4);
    EXPECT_EQ(full->TextColour(), Color::White());

    const auto bare = cage->GetBallAt(1);
    EXPECT_EQ(bare->Colour(), Color::Clear());  // "" reads as transparent black
    EXPECT_EQ(bare->PicturePath(), QString());
    EXPECT_EQ(bare->ResultSoundId(), QStringLiteral("Stock/Tada"));
    EXPECT_EQ(bare->TextAlignmentForResult(), Id::Middle);
    EXPECT_EQ(bare->NumCopies(), 1);
    EXPECT_EQ(bare->TextColour(), Color::Black());

    // An unknown sound plays the default, but the stored id stays until the next save.
    EXPECT_EQ(cage->GetBallAt(2)->ResultSoundId(), QStringLiteral("Stock/Tada"));
    EXPECT_EQ(store->GetString(QStringLiteral("cages/0/balls/2/sound")),
              QStringLiteral("no-such-sound"));
}

TEST_F(CageStoreTest, BallsBeyondTheLimitAreNotLoadedAndGoAtTheNextSave) {
    store->SetString(QStringLiteral("cages/0/name"), QStringLiteral("big"));
    // Writes 502 texts, two above the limit of 500. The other ball keys are left out, since a text
    // alone is enough for a ball to count.
    for (int j = 0; j < UserCageManager::MAX_BALLS + 2; ++j) {
        store->SetString(UserCageManager::BallKey(0, j, UserCageManager::FIELD_TEXT),
                         QString::number(j));
    }
    Reopen();
    const auto cage = manager->GetCage(0);
    ASSERT_EQ(cage->GetNumberOfBalls(), UserCageManager::MAX_BALLS);
    EXPECT_EQ(cage->GetBallAt(499)->Text(), QStringLiteral("499"));
    // The loaded cage holds balls 0 to 499 only. Saving it unchanged must still clear the keys of
    // balls 500 and 501, which the record in memory knows nothing about.
    ASSERT_TRUE(manager->Save(0, cage));
    Reopen();
    EXPECT_EQ(manager->GetCage(0)->GetNumberOfBalls(), UserCageManager::MAX_BALLS);
    EXPECT_FALSE(store->HasKey(UserCageManager::BallKey(0, 500, UserCageManager::FIELD_TEXT)));
    EXPECT_FALSE(store->HasKey(UserCageManager::BallKey(0, 501, UserCageManager::FIELD_TEXT)));
}

TEST_F(CageStoreTest, DeletingAMiddleSlotMovesLaterCagesDownAndClosesTheOrder) {
    for (const char* tag : {"a", "b", "c"}) {
        ASSERT_TRUE(manager->AddNewCage(MakeCage(QString::fromLatin1(tag), 4)));
    }
    // Slot 1 shown first, then slot 2, then slot 0.
    store->SetString(QStringLiteral("order"), QStringLiteral("2,0,1"));
    Reopen();
    ASSERT_EQ(manager->CageOrder().GetAsString(), QStringLiteral("2,0,1"));

    // Slot 1 was shown first. With its position 0 gone, slot 0 goes from position 2 to 1 and the
    // old slot 2 from 1 to 0. That cage then moves down into slot 1, so the order reads 1,0.
    ASSERT_TRUE(manager->Delete(1));
    EXPECT_EQ(manager->CageOrder().GetAsString(), QStringLiteral("1,0"));
    Reopen();
    ASSERT_EQ(manager->GetNumCages(), 2);
    ExpectSameCage(*manager->GetCage(0), *MakeCage(QStringLiteral("a"), 4));
    ExpectSameCage(*manager->GetCage(1), *MakeCage(QStringLiteral("c"), 4));
    // Exactly one cage's worth of keys in slot 1 and none in slot 2 shows that the later cage was
    // moved and not copied.
    EXPECT_EQ(SlotKeys(1).size(), 4 + 4 * 7);
    EXPECT_EQ(SlotKeys(2), QStringList());
    EXPECT_EQ(store->GetString(QStringLiteral("order")), QStringLiteral("1,0"));
    EXPECT_EQ(manager->GetCageIndexAtOrderedPosition(0), 1);

    ASSERT_TRUE(manager->DeleteAll());
    Reopen();
    EXPECT_EQ(manager->GetNumCages(), 0);
    // The order key itself stays after the last cage has gone, with an empty text as its value.
    EXPECT_EQ(store->Keys(), QStringList{QStringLiteral("order")});
    EXPECT_EQ(store->GetString(QStringLiteral("order")), QString());
}

// A delete renames the later cages' keys as they are: the store ends as saving the remaining
// cages afresh would leave it, whether their records were read or not.
TEST_F(CageStoreTest, DeleteLeavesTheKeysASaveOfTheRemainingCagesWrites) {
    // The ball counts differ so that a move has both to clear surplus keys and to add new ones.
    // With slot 0 deleted, 2 balls come to where 6 were and 9 to where 2 were; the cage without
    // balls must keep its slot too.
    const struct {
        const char* tag;
        int balls;
    } kCages[] = {{"first", 6}, {"second", 2}, {"third", 9}, {"fourth", 0}, {"fifth", 4}};
    // The first, a middle and the last slot: four, two and no later cages have to move.
    for (const int deleted : {0, 2, 4}) {
        for (const bool read : {false, true}) {
            SCOPED_TRACE(testing::Message() << "delete " << deleted << (read ? " read" : ""));
            std::vector<std::shared_ptr<UserCage>> kept;
            for (int i = 0; i < int(std::size(kCages)); ++i) {
                const auto cage = MakeCage(QLatin1String(kCages[i].tag), kCages[i].balls,
                                           QStringLiteral("/p/%1-").arg(i));
                ASSERT_TRUE(manager->AddNewCage(cage));
                if (i != deleted) {
                    kept.push_back(cage);
                }
            }
            Reopen();
            // Reading the cages makes the manager hold their records when the delete comes;
            // without it the delete runs before the test has asked for any cage since the
            // reopening. Both ways must end with the same keys.
            if (read) {
                for (int i = 0; i < manager->GetNumCages(); ++i) {
                    ASSERT_TRUE(manager->GetCage(i));
                }
            }
            ASSERT_TRUE(manager->Delete(deleted));
            for (int i = 0; i < int(kept.size()); ++i) {
                ExpectSameCage(*manager->GetCage(i), *kept[i]);
            }
            const QMap<QString, QString> afterDelete = Snapshot();
            // The five cages were added in display order, so taking out any one of them and
            // closing the gap gives 0,1,2,3.
            EXPECT_EQ(afterDelete.value(QStringLiteral("order")), QStringLiteral("0,1,2,3"));

            // The same cages saved into a store of their own.
            const QString deletedPath = path;
            // Reopen works on whatever file path names, so changing it switches to a new, empty
            // store. The old path is kept to return to afterwards.
            path = dir.File(QStringLiteral("saved-%1-%2.db").arg(deleted).arg(read));
            Reopen();
            for (const auto& cage : kept) {
                ASSERT_TRUE(manager->AddNewCage(cage));
            }
            // Only the cage keys are compared, as the two stores need not agree on anything else;
            // the list order was checked above.
            const auto cageKeys = [](const QMap<QString, QString>& all) {
                QMap<QString, QString> cages;
                for (auto it = all.begin(); it != all.end(); ++it) {
                    if (it.key().startsWith(QLatin1String("cages/"))) {
                        cages.insert(it.key(), it.value());
                    }
                }
                return cages;
            };
            EXPECT_EQ(cageKeys(afterDelete), cageKeys(Snapshot()));
            path = deletedPath;
            Reopen();
            // Empties the first store again, so that the next round's cages start in slot 0 and
            // the slot numbers in kCages hold.
            ASSERT_TRUE(manager->DeleteAll());
        }
    }
}

TEST_F(CageStoreTest, ReorderCageWritesTheOrder) {
    for (const char* tag : {"a", "b", "c"}) {
        ASSERT_TRUE(manager->AddNewCage(MakeCage(QString::fromLatin1(tag), 1)));
    }
    // The arguments are positions. The cage shown third goes to the front and the other two move
    // back by one, which turns 0,1,2 into 1,2,0.
    ASSERT_TRUE(manager->ReorderCage(2, 0));
    EXPECT_EQ(manager->CageOrder().GetAsString(), QStringLiteral("1,2,0"));
    Reopen();
    EXPECT_EQ(manager->CageOrder().GetAsString(), QStringLiteral("1,2,0"));
    EXPECT_EQ(manager->GetCageIndexAtOrderedPosition(0), 2);
}

TEST_F(CageStoreTest, ANewCageInTheSlotOfADeletedOneInheritsNothing) {
    ASSERT_TRUE(manager->AddNewCage(MakeCage(QStringLiteral("a"), 2)));
    ASSERT_TRUE(manager->AddNewCage(MakeCage(QStringLiteral("b"), 4)));
    // Makes sure that the old ball 3 had white text. The new ball 3 gets black, so a key surviving
    // the delete would be seen in the loaded colour.
    ASSERT_EQ(store->GetString(UserCageManager::BallKey(1, 3, UserCageManager::FIELD_TEXT_COLOR)),
              QStringLiteral("FFFFFF"));
    ASSERT_TRUE(manager->Delete(1));

    // The cage editor: an empty cage, then four balls appended through the single edits.
    ASSERT_TRUE(manager->AddNewCage(std::make_shared<UserCage>(
        QStringLiteral("new"), UserCage::BallList{}, QString(), QString())));
    // The single edits take no slot numbers but work on the cage and ball last selected in the
    // app, so the selection has to be set before each group of edits.
    app->SetLastSelectedCageIndex(1);
    const auto cage = manager->GetCurrentEditingCage();
    ASSERT_TRUE(cage);
    for (int j = 0; j < 4; ++j) {
        // AddBall changes the record that the manager holds, and the new ball's index must be
        // selected before the edits can reach it. The edits then name just text, colour and
        // picture; the remaining fields must still load with the values given here.
        cage->AddBall(std::make_shared<UserCageBall>(QString(), cage->GetNextBallColor(), QString(),
                                                     nullptr, Id::Middle, 1,
                                                     QStringLiteral("000000")));
        app->SetLastSelectedBallIndex(j);
        ASSERT_TRUE(manager->EditBallText(QString::number(j)));
        ASSERT_TRUE(manager->EditBallColor(Color::White()));
        ASSERT_TRUE(manager->EditBallPicture(QString()));
    }
    Reopen();
    ASSERT_EQ(manager->GetNumCages(), 2);
    const auto loaded = manager->GetCage(1);
    ASSERT_EQ(loaded->GetNumberOfBalls(), 4);
    const auto ball = loaded->GetBallAt(3);
    EXPECT_EQ(ball->Text(), QStringLiteral("3"));
    EXPECT_EQ(ball->TextColour(), Color::Black());
    EXPECT_EQ(ball->NumCopies(), 1);
    EXPECT_EQ(ball->TextAlignmentForResult(), Id::Middle);
    EXPECT_EQ(ball->ResultSoundId(), QStringLiteral("Stock/Tada"));
    // The order must have grown with the balls, from an empty list to four entries in the order in
    // which they were added.
    EXPECT_EQ(loaded->GetOrderString(), QStringLiteral("0,1,2,3"));
}

TEST_F(CageStoreTest, OutOfBoundsLookupsLogAndGiveNone) {
    for (const char* tag : {"a", "b", "c"}) {
        ASSERT_TRUE(manager->AddNewCage(MakeCage(QString::fromLatin1(tag), 1)));
    }
    const QMap<QString, QString> before = Snapshot();
    CageLog log;
    EXPECT_EQ(manager->GetCage(3), nullptr);
    EXPECT_EQ(manager->GetCage(-1), nullptr);
    EXPECT_FALSE(manager->Delete(3));
    // Each of the three failed calls logs one line, with the index asked for and the number of
    // cages. The delete is refused with the same message as a lookup.
    EXPECT_EQ(log.Lines(),
              (QStringList{"Cage out of bounds: 3 (only 3)", "Cage out of bounds: -1 (only 3)",
                           "Cage out of bounds: 3 (only 3)"}));
    EXPECT_EQ(manager->GetNumCages(), 3);
    EXPECT_EQ(Snapshot(), before);

    // The selection can point past the list too; the edits then change nothing.
    app->SetLastSelectedCageIndex(7);
    EXPECT_EQ(manager->GetCurrentEditingBall(), nullptr);
    EXPECT_FALSE(manager->EditCageName(QStringLiteral("x")));
    app->SetLastSelectedCageIndex(0);
    // Each cage has one ball, so index 1 is the first one past the end. The cage selection is
    // valid again here, which leaves the ball index as the only reason to fail.
    app->SetLastSelectedBallIndex(1);
    EXPECT_EQ(manager->GetCurrentEditingBall(), nullptr);
    EXPECT_FALSE(manager->EditBallText(QStringLiteral("x")));
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(CageStoreTest, EachEditWritesOneKeyOfTheSelectedSlot) {
    ASSERT_TRUE(manager->AddNewCage(MakeCage(QStringLiteral("a"), 2)));
    ASSERT_TRUE(manager->AddNewCage(MakeCage(QStringLiteral("b"), 3)));
    // The selected cage and ball are not the first ones, so an edit that ignored the selection and
    // used slot 0 would change the wrong key and be noticed.
    app->SetLastSelectedCageIndex(1);
    app->SetLastSelectedBallIndex(2);
    const auto shot = Sound("Shot");

    struct Case {
        const char* key;
        const char* value;
        // Each case pairs the edit with a check named holds. The check runs on the record in
        // memory right after the edit and once more on the cage loaded from the file.
        std::function<bool(UserCageManager&)> edit;
        std::function<bool(const UserCage&)> holds;
    };
    const Color blue = PelmoraColorTools::GetColor(0, 0, 255);
    const Case cases[] = {
        {"cages/1/name", "Renamed", [](auto& m) { return m.EditCageName("Renamed"); },
         [](const UserCage& c) { return c.Name() == "Renamed"; }},
        {"cages/1/color", "0000FF", [&](auto& m) { return m.EditCageColor(blue); },
         [&](const UserCage& c) { return c.CageColor() == blue; }},
        {"cages/1/picture", "/x.png", [](auto& m) { return m.EditCagePicture("/x.png"); },
         [](const UserCage& c) { return c.PicturePath() == "/x.png"; }},
        {"cages/1/balls/2/text", "Edited", [](auto& m) { return m.EditBallText("Edited"); },
         [](const UserCage& c) { return c.GetBallAt(2)->Text() == "Edited"; }},
        {"cages/1/balls/2/color", "0000FF", [&](auto& m) { return m.EditBallColor(blue); },
         [&](const UserCage& c) { return c.GetBallAt(2)->Colour() == blue; }},
        {"cages/1/balls/2/textcolor", "0000FF", [&](auto& m) { return m.EditBallTextColor(blue); },
         [&](const UserCage& c) { return c.GetBallAt(2)->TextColour() == blue; }},
        {"cages/1/balls/2/resulttextalignment", "bottom",
         [](auto& m) { return m.EditBallTextAlignment(Id::Bottom); },
         [](const UserCage& c) { return c.GetBallAt(2)->TextAlignmentForResult() == Id::Bottom; }},
        {"cages/1/balls/2/numberofcopies", "int:9", [](auto& m) { return m.EditBallNumCopies(9); },
         [](const UserCage& c) { return c.GetBallAt(2)->NumCopies() == 9; }},
        {"cages/1/balls/2/sound", "Stock/Shot", [&](auto& m) { return m.EditBallSound(shot); },
         [](const UserCage& c) { return c.GetBallAt(2)->ResultSoundId() == "Stock/Shot"; }},
        {"cages/1/balls/2/picture", "/y.png", [](auto& m) { return m.EditBallPicture("/y.png"); },
         [](const UserCage& c) { return c.GetBallAt(2)->PicturePath() == "/y.png"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Taken anew before each edit, so it contains the earlier edits. With one value replaced
        // it must match the whole store afterwards, which shows that the edit wrote that key and
        // changed no other.
        QMap<QString, QString> expected = Snapshot();
        expected.insert(QString::fromLatin1(c.key), QString::fromLatin1(c.value));
        ASSERT_TRUE(c.edit(*manager));
        EXPECT_TRUE(c.holds(*manager->GetCurrentEditingCage()));
        EXPECT_EQ(Snapshot(), expected);
    }
    // All ten edits are checked together after loading, so a later edit that undid an earlier one
    // would fail here.
    Reopen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(c.holds(*manager->GetCage(1)));
    }
    ExpectSameCage(*manager->GetCage(0), *MakeCage(QStringLiteral("a"), 2));
}

TEST_F(CageStoreTest, ReplaceSoundChangesEveryBallThatUsedIt) {
    ASSERT_TRUE(manager->AddNewCage(MakeCage(QStringLiteral("a"), 6)));  // Booo at 1 and 5
    ASSERT_TRUE(manager->AddNewCage(MakeCage(QStringLiteral("b"), 3)));  // Booo at 1
    // One call covers both cages, and no cage or ball is selected for it. The replacement is
    // written to the store as well, since the checks below read the reopened cages.
    ASSERT_TRUE(manager->ReplaceSound(QStringLiteral("Stock/Booo"), Sound("None")));
    Reopen();
    for (int i = 0; i < 2; ++i) {
        const auto cage = manager->GetCage(i);
        for (int j = 0; j < cage->GetNumberOfBalls(); ++j) {
            SCOPED_TRACE(QStringLiteral("%1/%2").arg(i).arg(j).toStdString());
            // The expected sounds come from a fresh cage with the same tag. It has six balls even
            // for cage b, which has three, as only ball j of it is looked at.
            const auto original = MakeCage(QStringLiteral("ab").mid(i, 1), 6)->GetBallAt(j);
            const QString expected =
                j % 4 == 1 ? QStringLiteral("Stock/None") : original->ResultSoundId();
            EXPECT_EQ(cage->GetBallAt(j)->ResultSoundId(), expected);
        }
    }
}

// A store whose file cannot grow: every change that needs more room fails at some write
// inside its transaction, as on a full disk.
class CageStoreFaultTest : public CageStoreFixture {
protected:
    // Static because SQLite calls Remember as a plain function, with no way to reach the fixture.
    static inline sqlite3* lastOpened = nullptr;
    // SQLite calls this for each connection opened while it is registered, and the latest handle
    // is kept. Returning SQLITE_OK lets the opening go on.
    static int Remember(sqlite3* db, const char**, const struct sqlite3_api_routines*) {
        lastOpened = db;
        return SQLITE_OK;
    }
    // Opens the store again and gets hold of its SQLite connection, which the faults below must be
    // set on. The hook is registered for this one call only, so connections opened later are not
    // recorded.
    void OpenStoreWatched() {
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Remember));
        Reopen();
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&Remember));
        db = lastOpened;
        ASSERT_NE(db, nullptr);
    }
    // SQLite does not set the limit below the present size of the file, so asking for 1 page
    // freezes it where it is. Changes that fit into existing pages still succeed. The limit
    // belongs to this connection and is not stored, so a reopened store can grow again.
    void FreezeFileSize(bool frozen) {
        ASSERT_EQ(
            sqlite3_exec(
                db, frozen ? "PRAGMA max_page_count = 1" : "PRAGMA max_page_count = 1073741823",
                nullptr, nullptr, nullptr),
            SQLITE_OK);
    }
    // Moving keys takes hardly any room, so a delete meets its failure as an error of the
    // statement that writes them under their new names.
    void RefuseRenames(bool refused) {
        // SQLite asks the authorizer while it compiles a statement, so a denied insert fails
        // before it runs, while reads, updates and deletes stay allowed. A null callback removes
        // the check. The plus sign turns the lambda into a plain function pointer, which the
        // conditional needs beside nullptr.
        ASSERT_EQ(sqlite3_set_authorizer(
                      db,
                      refused ? +[](void*, int action, const char*, const char*, const char*,
                                    const char*) {
                          return action == SQLITE_INSERT ? SQLITE_DENY : SQLITE_OK;
                      }
                              : nullptr,
                      nullptr),
                  SQLITE_OK);
    }
    // Texts long enough that storing them needs new pages.
    std::shared_ptr<UserCage> LongCage(const QString& tag, int numBalls) const {
        // The picture paths lie in the test's folder, so the files can really be created there and
        // their removal be checked. The 2000 added characters for each ball make 40 balls come to
        // more than 80,000.
        auto cage = MakeCage(tag, numBalls, dir.File(tag + QStringLiteral("-ball-")));
        for (const auto& ball : cage->Balls()) {
            ball->SetText(ball->Text() + QString(2000, QLatin1Char('x')));
        }
        return cage;
    }
    void MakePictures(const UserCage& cage) const {
        for (const auto& ball : cage.Balls()) {
            ASSERT_TRUE(Files::WriteText(ball->PicturePath(), QStringLiteral("big")));
            ASSERT_TRUE(Files::WriteText(
                Tools::GetSmallImageFileNameFromBigImageFilename(ball->PicturePath()),
                QStringLiteral("small")));
        }
    }
    // True when each big and small picture is in the wanted state. With exist false that means all
    // of them are gone, and a single file left over gives false. A cage without balls gives true
    // either way.
    static bool AllPicturesExist(const UserCage& cage, bool exist) {
        for (const auto& ball : cage.Balls()) {
            const QString small =
                Tools::GetSmallImageFileNameFromBigImageFilename(ball->PicturePath());
            if (Files::Exists(ball->PicturePath()) != exist || Files::Exists(small) != exist) {
                return false;
            }
        }
        return true;
    }
    // The store owns this connection. The pointer is good only until the store is closed, so
    // OpenStoreWatched has to fetch it again after each opening.
    sqlite3* db = nullptr;
};

TEST_F(CageStoreFaultTest, FailedCommitsLeaveRecordsAsStoredAndKeepPictures) {
    auto first = MakeCage(QStringLiteral("short"), 3, dir.File(QStringLiteral("short-ball-")));
    // The cage has a picture of its own besides the ball pictures, to show below that a delete
    // treats the two kinds differently.
    first->SetPicturePath(dir.File(QStringLiteral("cage.png")));
    ASSERT_TRUE(manager->AddNewCage(first));
    ASSERT_TRUE(manager->AddNewCage(LongCage(QStringLiteral("long"), 40)));
    MakePictures(*first);
    MakePictures(*manager->GetCage(1));
    ASSERT_TRUE(Files::WriteText(first->PicturePath(), QStringLiteral("cage")));
    OpenStoreWatched();
    ASSERT_NE(db, nullptr);
    // The state that each failed operation must leave in place. One snapshot serves all three
    // cases, because none of them may change anything.
    const QMap<QString, QString> stored = Snapshot();

    struct Case {
        const char* name;
        std::function<bool()> operation;
        bool full;  // the disk is full; otherwise renaming keys fails
    };
    // The replacement has 60 long balls for a cage of 40, and the third cage comes on top of the
    // two stored ones, so both need new pages. The delete takes slot 0, which forces the later
    // cage to be renamed.
    const Case cases[] = {
        {"replace",
         [this] { return manager->Save(1, LongCage(QStringLiteral("replacement"), 60)); }, true},
        {"append", [this] { return manager->AddNewCage(LongCage(QStringLiteral("third"), 40)); },
         true},
        {"delete", [this] { return manager->Delete(0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.full ? FreezeFileSize(true) : RefuseRenames(true);
        CageLog log;
        EXPECT_FALSE(c.operation());
        // The fault is lifted before the store is opened again below, since db then no longer
        // refers to an open connection.
        c.full ? FreezeFileSize(false) : RefuseRenames(false);
        EXPECT_FALSE(log.Lines().isEmpty());
        EXPECT_EQ(Snapshot(), stored);
        ASSERT_EQ(manager->GetNumCages(), 2);
        EXPECT_EQ(manager->CageOrder().GetAsString(), QStringLiteral("0,1"));
        // What stays in memory is what a fresh load reads.
        const auto live0 = manager->GetCage(0);
        const auto live1 = manager->GetCage(1);
        // Besides loading the cages again, this gives the next case a db that belongs to the new
        // connection.
        OpenStoreWatched();
        ExpectSameCage(*live0, *manager->GetCage(0));
        ExpectSameCage(*live1, *manager->GetCage(1));
        ExpectSameCage(*manager->GetCage(0), *first);
        EXPECT_TRUE(AllPicturesExist(*first, true));
        EXPECT_TRUE(AllPicturesExist(*manager->GetCage(1), true));
    }

    // Once the store can grow again the same delete goes through and only then removes the
    // deleted cage's ball pictures, never the cage picture.
    ASSERT_TRUE(manager->Delete(0));
    EXPECT_TRUE(AllPicturesExist(*first, false));
    EXPECT_TRUE(Files::Exists(first->PicturePath()));
    EXPECT_TRUE(AllPicturesExist(*manager->GetCage(0), true));
    // Kept for its picture paths, which are needed after the cage itself has been deleted.
    const std::shared_ptr<UserCage> left = manager->GetCage(0);
    Reopen();
    ASSERT_EQ(manager->GetNumCages(), 1);
    // Reads the name straight from the store, because GetCage would load the record, and the
    // delete that follows is meant to meet a cage that nothing has read.
    EXPECT_EQ(store->GetString(UserCageManager::CageKey(0, UserCageManager::FIELD_NAME)),
              QStringLiteral("long cage"));
    // Deleted before anything read it since the store opened: its pictures go all the same.
    ASSERT_TRUE(manager->Delete(0));
    EXPECT_TRUE(AllPicturesExist(*left, false));
    EXPECT_EQ(manager->GetNumCages(), 0);
}

// The screens hold the store's records. A record edited in place and saved, when the save
// fails, stays the record of its slot, as the caller left it, and can be saved again.
TEST_F(CageStoreFaultTest, AFailedSaveKeepsTheRecordTheScreensHold) {
    // The cage is stored with short texts first, so the much longer ones set below need room that
    // the frozen file does not have.
    ASSERT_TRUE(manager->AddNewCage(MakeCage(QStringLiteral("held"), 3)));
    OpenStoreWatched();
    const QMap<QString, QString> stored = Snapshot();
    const std::shared_ptr<UserCage> held = manager->GetCage(0);
    // A copy of the list of ball pointers. Comparing it later shows that the cage still has the
    // very same ball objects, not just equal ones.
    const UserCage::BallList heldBalls = held->Balls();
    const QString edited(3000, QLatin1Char('y'));
    for (const auto& ball : heldBalls) {
        ball->SetText(edited);
    }

    FreezeFileSize(true);
    CageLog log;
    // Two ways to fail: saving the slot's own edited record, and saving a different cage over it.
    // After the second one the slot must still give the held record.
    EXPECT_FALSE(manager->Save(0, held));
    EXPECT_FALSE(manager->Save(0, LongCage(QStringLiteral("other"), 3)));
    FreezeFileSize(false);
    EXPECT_EQ(log.Lines().size(), 2);
    EXPECT_EQ(Snapshot(), stored);
    ASSERT_EQ(manager->GetCage(0), held);
    EXPECT_EQ(held->Balls(), heldBalls);
    // Memory and store differ on purpose after the failure: the store has the old texts, while the
    // record keeps the edits so that they are not lost.
    for (const auto& ball : heldBalls) {
        EXPECT_EQ(ball->Text(), edited);
    }

    // The same objects are saved again without any preparation, so the failed attempts must have
    // left the record in a state that can be stored.
    ASSERT_TRUE(manager->Save(0, held));
    EXPECT_EQ(manager->GetCage(0), held);
    Reopen();
    ExpectSameCage(*manager->GetCage(0), *held);
}

}  // namespace

namespace {

class CageRepairTest : public CageStoreFixture {};

// Gaps left by rows that did not come back: a slot without its name, a ball without its text.
TEST_F(CageRepairTest, SurvivingCagesAndBallsMoveIntoDenseSlotsKeepingTheirOrders) {
    for (const char* tag : {"a", "b", "c", "d"}) {
        ASSERT_TRUE(manager->AddNewCage(MakeCage(QString::fromLatin1(tag), 4)));
    }
    // Cage a is shown fourth, b first, c third and d second. When b drops out, the others keep
    // their sequence d, c, a, which is 2,1,0 for the new slots.
    store->SetString(QStringLiteral("order"), QStringLiteral("3,0,2,1"));
    // Cage b lost its name, cage d the text of its ball 1; d's balls showed as 3,0,1,2.
    store->DeleteKey(QStringLiteral("cages/1/name"));
    store->DeleteKey(QStringLiteral("cages/3/balls/1/text"));
    // Ball 1 held position 0. The balls that remain have the positions 3, 1 and 2, and closing the
    // gap gives 2,0,1.
    store->SetString(QStringLiteral("cages/3/order"), QStringLiteral("3,0,1,2"));

    // Works on the store alone and returns the number of cages left. The manager has to be started
    // afterwards, since the records it already holds would still have the old slots.
    EXPECT_EQ(UserCageManager::RepairSalvagedSlots(*store), 3);
    Reopen();
    ASSERT_EQ(manager->GetNumCages(), 3);
    ExpectSameCage(*manager->GetCage(0), *MakeCage(QStringLiteral("a"), 4));
    ExpectSameCage(*manager->GetCage(1), *MakeCage(QStringLiteral("c"), 4));
    const UserCage& d = *manager->GetCage(2);
    EXPECT_EQ(d.Name(), QStringLiteral("d cage"));
    ASSERT_EQ(d.GetNumberOfBalls(), 3);
    EXPECT_EQ(d.GetBallAt(0)->Text(), QStringLiteral("d ball 0"));
    EXPECT_EQ(d.GetBallAt(1)->Text(), QStringLiteral("d ball 2"));
    EXPECT_EQ(d.GetBallAt(2)->Text(), QStringLiteral("d ball 3"));
    // Compares another field of the moved ball, to show that its other keys went along with its
    // text.
    EXPECT_EQ(d.GetBallAt(2)->NumCopies(), MakeCage(QStringLiteral("d"), 4)->GetBallAt(3)->NumCopies());
    EXPECT_EQ(d.GetOrderString(), QStringLiteral("2,0,1"));  // 3,0,2 ranked again
    EXPECT_EQ(store->GetString(QStringLiteral("order")), QStringLiteral("2,1,0"));  // 3,2,1
    EXPECT_EQ(SlotKeys(3), QStringList());
    for (const QString& key : store->Keys()) {
        EXPECT_FALSE(key.startsWith(QStringLiteral("cages/3/"))) << key.toStdString();
    }

    // A store without gaps is left as it is.
    const auto before = Snapshot();
    // Running the repair a second time gives the same count and changes no key, so it can be used
    // on a store that needs nothing.
    EXPECT_EQ(UserCageManager::RepairSalvagedSlots(*store), 3);
    EXPECT_EQ(Snapshot(), before);
}

// A store with one page overwritten: every cage none of whose keys was on that page comes
// back whole, in its order; no cage comes back with another cage's balls.
TEST_F(CageRepairTest, CagesWhosePagesAreIntactComeBackWhole) {
    constexpr int kCages = 12;
    for (int i = 0; i < kCages; ++i) {
        ASSERT_TRUE(manager->AddNewCage(MakeCage(QStringLiteral("c%1").arg(i), 30)));
    }
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        // The manager goes first as it works on the store, then the global pointer is cleared, and
        // only then is the store closed, so that the file is not open while its bytes are
        // replaced.
        manager.reset();
        PreferenceStore::SetInstance(nullptr);
        store.reset();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray intact = file.readAll();
        file.close();
        std::mt19937 random(seed);
        // Picks a page from 1 to the last one. Page 0 is left out because it starts with the
        // SQLite header, without which the file would not be recognised as a database.
        const int page = 1 + int(random() % (intact.size() / 4096 - 1));
        QByteArray damaged = intact;
        for (int b = 0; b < 4096; ++b) {
            damaged[page * 4096 + b] = char(random() & 0xff);
        }
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
        file.close();

        PreferenceStore::OpenResult result;
        store = PreferenceStore::Open(path, &result);
        ASSERT_TRUE(store);
        PreferenceStore::SetInstance(store.get());
        // Must run before StartManager: loading stops at the first missing slot, so cages behind a
        // gap would not be found until they have been moved down.
        const int cameBack = UserCageManager::RepairSalvagedSlots(*store);
        StartManager();
        EXPECT_EQ(manager->GetNumCages(), cameBack);

        const QByteArray lost = intact.mid(page * 4096, 4096);
        QStringList expected;
        for (int i = 0; i < kCages; ++i) {
            const auto cage = MakeCage(QStringLiteral("c%1").arg(i), 30);
            // A cage counts as hit when its key prefix appears in the bytes that were overwritten.
            // The closing slash keeps the slots apart: cages/1/ does not match cages/10/ or
            // cages/11/.
            bool touched = lost.contains(QStringLiteral("cages/%1/").arg(i).toUtf8());
            if (!touched) {
                expected << cage->Name();
            }
        }
        QStringList names;
        for (int i = 0; i < manager->GetNumCages(); ++i) {
            const UserCage& cage = *manager->GetCage(i);
            // The first word of the name is the tag that the cage's ball texts begin with, so "c3
            // cage" must have balls starting with "c3 ". The space keeps c1 from accepting the
            // balls of c10.
            const QString tag = cage.Name().section(QLatin1Char(' '), 0, 0);
            for (int j = 0; j < cage.GetNumberOfBalls(); ++j) {
                EXPECT_TRUE(cage.GetBallAt(j)->Text().startsWith(tag + QLatin1Char(' ')));
            }
            // Cages that were hit may come back with fewer balls or lost fields. For them only the
            // owner of the balls is checked, and the full comparison is kept for the others.
            if (expected.contains(cage.Name())) {
                ExpectSameCage(cage, *MakeCage(tag, 30));
            }
            names << cage.Name();
        }
        for (const QString& name : expected) {
            EXPECT_TRUE(names.contains(name)) << name.toStdString() << " did not come back";
        }
        // Back as it was, for the next page.
        manager.reset();
        PreferenceStore::SetInstance(nullptr);
        store.reset();
        // The pattern also takes in files beside the database whose names begin the same way, so
        // that nothing left from the damaged round is picked up together with the restored file.
        for (const QString& aside : QDir(dir.Path()).entryList({QStringLiteral("prefs.db*")})) {
            QFile::remove(dir.File(aside));
        }
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(intact);
        file.close();
        OpenStore();
        StartManager();
        // The next seed has to start from all twelve cages again, or its list of expected names
        // would not fit the store.
        ASSERT_EQ(manager->GetNumCages(), kCages);
    }
}

}  // namespace
