#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QUrl>
#include <QImage>
#include <QMap>
#include <QSet>
#include <QThread>

#include <cstdio>
#include <memory>

#include "HeadlessApp.h"
#include "TempDataDir.h"
#include "TestChild.h"
#include "TestPictures.h"
#include "TestCageFiles.h"
#include "TestSounds.h"
#include "audio/DrumvoltaAudioManager.h"
#include "cages/UserCage.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"
#include "editing/CageSlotController.h"
#include "files/InterfaceImport.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "spin/Ball.h"
#include "spin/DrumRig.h"
#include "spin/InterfaceSpin.h"

namespace {

// A two-ball cage file; `picture` is the first ball's picture value.
QByteArray DiceFile(const QByteArray& picture) {
    return "app:es.pelmora.drumvolta\nfileformat:v1\ndata:cage\nappversion:1.0.0\nplatform:android\n"
           "name:RGljZQ==\ncolor:FFFFFFFF\nnumberofballs:2\norder:0,1\n"
           "ball0text:MQ==\nball0color:FF0000FF\nball0picture:" +
           picture +
           "\nball0sound:Stock/Tada\nball0resulttextalignment:middle\nball0numcopies:1\n"
           "ball0textcolor:000000FF\n"
           "ball1text:Mg==\nball1color:FF0000FF\nball1picture:\nball1sound:Stock/Tada\n"
           "ball1resulttextalignment:middle\nball1numcopies:1\nball1textcolor:000000FF\npicture:";
}

class ImportScreenTest : public ::testing::Test {
protected:
    void StartApp() {
        services = std::make_unique<HeadlessApp>(2, QStringList{"CageList", "Spin"}, data.Path());
    }

    InterfaceImport* CurrentImport() const {
        return qobject_cast<InterfaceImport*>(services->Scenes().CurrentController());
    }

    // Runs frames until the import screen shows its result.
    void WaitForResult(InterfaceImport* screen) {
        // Picture work runs on a worker thread: give it real time, not just frames.
        QElapsedTimer clock;
        clock.start();
        while (screen && !screen->ResultsVisible() && clock.elapsed() < 10000) {
            services->Loop().RunFrames(1);
            QThread::msleep(1);
        }
        services->Loop().RunFrames(1);
    }

    InterfaceImport* Import(const QByteArray& contents) {
        StartApp();
        const QString path = data.File("incoming.vqx");
        if (!contents.isNull()) {
            EXPECT_TRUE(Files::WriteBytes(path, contents));
        }
        services->App().OnOpenWithUrl(path);
        services->Loop().RunFrames(1);
        InterfaceImport* screen = CurrentImport();
        EXPECT_NE(screen, nullptr);
        WaitForResult(screen);
        return screen;
    }
    TempDataDir data;
    std::unique_ptr<HeadlessApp> services;
};

TEST_F(ImportScreenTest, ASuccessfulImportStoresTheCageAndOkSpinsIt) {
    InterfaceImport* screen = Import(DiceFile(""));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Title(), "Dice");
    EXPECT_EQ(screen->BallsToRead(), 2);
    EXPECT_EQ(screen->BallsRead(), 1);  // reported before each ball
    EXPECT_EQ(screen->ResultValue(), int(InterfaceImport::ImportResult::Ok));
    EXPECT_EQ(screen->ResultTitle(), "The cage was imported successfully");
    EXPECT_EQ(screen->ResultColor(), QColor::fromRgbF(0, 1, 0, 1));
    EXPECT_EQ(screen->ResultDetails(), "");
    ASSERT_EQ(services->CageStore().GetNumCages(), 1);
    EXPECT_EQ(services->CageStore().GetCage(0)->Name(), "Dice");
    screen->OnButtonOk();
    services->Loop().RunFrames(1);
    EXPECT_EQ(services->Scenes().ActiveSceneName(), "Spin");
    EXPECT_EQ(services->App().LastSelectedCageIndex(), 0);
    EXPECT_EQ(services->App().SceneToReturn(), "CageList");
}

TEST_F(ImportScreenTest, WarningsAreListedAndTheCageIsStillStored) {
    InterfaceImport* screen = Import(DiceFile("not*base64"));  // cannot be written as a file
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->ResultValue(), int(InterfaceImport::ImportResult::Warning));
    EXPECT_EQ(screen->ResultTitle(), "The cage was imported with issues");
    EXPECT_EQ(screen->ResultColor(), QColor::fromRgbF(1, 0.92156863f, 0.015686275f, 1));
    EXPECT_EQ(screen->ResultDetails(), "- Image for option #1 could not be loaded.\n");
    EXPECT_EQ(services->CageStore().GetNumCages(), 1);
}

TEST_F(ImportScreenTest, NotACageFileIsAnErrorAndOkGoesBackToTheList) {
    InterfaceImport* screen = Import("this is not a cage file");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->ResultValue(), int(InterfaceImport::ImportResult::Error));
    EXPECT_EQ(screen->ResultTitle(), "The cage could not be imported");
    EXPECT_EQ(screen->ResultColor(), QColor::fromRgbF(1, 0, 0, 1));
    EXPECT_EQ(screen->ResultDetails(), "- File format is not correct.\n");
    EXPECT_EQ(services->CageStore().GetNumCages(), 0);
    screen->OnButtonOk();
    services->Loop().RunFrames(1);
    EXPECT_EQ(services->Scenes().ActiveSceneName(), "CageList");
}

TEST_F(ImportScreenTest, AMissingFileCannotBeRead) {
    InterfaceImport* screen = Import(QByteArray());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->ResultValue(), int(InterfaceImport::ImportResult::Error));
    EXPECT_EQ(screen->ResultDetails(), "- File could not be read.\n");
}

TEST_F(ImportScreenTest, BackReturnsToTheCageListAndKeepsAnImportedCage) {
    Import(DiceFile(""));
    services->InputState().PostBackKeyReleased();
    services->Loop().RunFrames(2);
    EXPECT_EQ(services->Scenes().ActiveSceneName(), "CageList");
    EXPECT_EQ(services->CageStore().GetNumCages(), 1);
}

sqlite3* g_lastOpened = nullptr;
int RememberConnection(sqlite3* db, const char**, const struct sqlite3_api_routines*) {
    g_lastOpened = db;
    return SQLITE_OK;
}

const char* const kEmbeddedSoundId = "00112233445566778899aabbccddeeff";

// A cage file of `balls` balls, the first with a picture and a sound of its own.
QByteArray BigCageFile(int balls) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImage(8, 8, QImage::Format_RGB32).save(&buffer, "PNG");
    QByteArray file = "app:es.pelmora.drumvolta\nfileformat:v1\ndata:cage\nappversion:1.0.0\n"
                      "platform:android\nnumberofexternalsounds:1\nexternalsound0id:" +
                      QByteArray(kEmbeddedSoundId) +
                      "\nexternalsound0friendlyname:Bell\nexternalsound0contents:" +
                      ToneWav(0.05).toBase64() +
                      "\nexternalsound0extension:wav\n"
                      "name:QmlnIGNhZ2U=\ncolor:FFFFFFFF\nnumberofballs:" +
                      QByteArray::number(balls) + "\norder:";
    for (int b = 0; b < balls; ++b) {
        file += (b ? "," : "") + QByteArray::number(b);
    }
    file += "\n";
    for (int b = 0; b < balls; ++b) {
        const QByteArray n = "ball" + QByteArray::number(b);
        file += n + "text:" + QByteArray::number(b).toBase64() + "\n" + n + "color:FF0000FF\n" +
                n + "picture:" + (b == 0 ? buffer.data().toBase64() : QByteArray()) + "\n" + n +
                "sound:" + (b == 0 ? QByteArray(kEmbeddedSoundId) : "Stock/Tada") + "\n" + n +
                "resulttextalignment:middle\n" + n + "numcopies:1\n" + n +
                "textcolor:000000FF\n";
    }
    return file + "picture:";
}

// The disk fills up before the cage is stored: the reason is given, the picture and the sound
// the import wrote go again, and the sound is not in the gallery.
TEST_F(ImportScreenTest, ACageThatCannotBeStoredSaysWhyAndLeavesNoFiles) {
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&RememberConnection));
    HeadlessApp::Options options;
    options.seed = 2;
    options.standIns = {QStringLiteral("CageList"), QStringLiteral("Spin")};
    options.beforeFirstScene = [](AppServices&) {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&RememberConnection));
    };
    options.dataFolder = data.Path();
    services = std::make_unique<HeadlessApp>(options);
    ASSERT_NE(g_lastOpened, nullptr);
    // No page more than the store has now.
    ASSERT_EQ(sqlite3_exec(g_lastOpened, "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr),
              SQLITE_OK);

    const QString path = data.File("incoming.vqx");
    ASSERT_TRUE(Files::WriteBytes(path, BigCageFile(300)));
    services->App().OnOpenWithUrl(path);
    services->Loop().RunFrames(1);
    auto* screen = qobject_cast<InterfaceImport*>(services->Scenes().CurrentController());
    ASSERT_NE(screen, nullptr);
    QElapsedTimer clock;
    clock.start();
    while (!screen->ResultsVisible() && clock.elapsed() < 20000) {
        services->Loop().RunFrames(1);
        QThread::msleep(1);
    }
    services->Loop().RunFrames(1);
    EXPECT_EQ(screen->ResultValue(), int(InterfaceImport::ImportResult::Error));
    EXPECT_EQ(screen->ResultDetails(), "- Not saved: the disk is full.\n");
    EXPECT_EQ(services->CageStore().GetNumCages(), 0);
    // Neither in place nor staged: no picture or sound file is left anywhere in the data
    // folder.
    QStringList files;
    QDirIterator it(Files::DataFolder(), {QStringLiteral("image-*"), QStringLiteral("sound-*")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << it.next();
    }
    EXPECT_TRUE(files.isEmpty()) << files.join(' ').toStdString();
    EXPECT_TRUE(services->AudioManager().GetExternalGallery().isEmpty());
    EXPECT_FALSE(services->AudioManager().FindAudioElementById(kEmbeddedSoundId));
}

// Copy counts from a file: limited on import with a line each, counted without overflow by
// the cage list, and on the spin screen every ball can be drawn although the copies are more
// than the drum holds.
TEST(ImportedCopies, AreLimitedCountedAndEveryBallCanBeDrawn) {
    HeadlessApp services(4, {"CageList"});

    QByteArray file =
        "app:es.pelmora.drumvolta\nfileformat:v1\ndata:cage\nappversion:1.0.0\n"
        "platform:android\nname:Q29waWVz\ncolor:FFFFFFFF\nnumberofballs:4\norder:0,1,2,3";
    const char* const copies[] = {"0", "-5", "2147483647", "2147483647"};
    for (int b = 0; b < 4; ++b) {
        const QByteArray key = "\nball" + QByteArray::number(b);
        file += key + "text:" + QByteArray::number(b + 1).toBase64() + key + "color:FF0000FF" +
                key + "picture:" + key + "sound:Stock/Tada" + key +
                "resulttextalignment:middle" + key + "numcopies:" + copies[b] + key +
                "textcolor:000000FF";
    }
    file += "\npicture:";
    const QString path = services.DataFile("copies.vqx");
    ASSERT_TRUE(Files::WriteBytes(path, file));
    services.App().OnOpenWithUrl(path);
    services.Loop().RunFrames(1);
    auto* screen = qobject_cast<InterfaceImport*>(services.Scenes().CurrentController());
    ASSERT_NE(screen, nullptr);
    QElapsedTimer clock;
    clock.start();
    while (!screen->ResultsVisible() && clock.elapsed() < 10000) {
        services.Loop().RunFrames(1);
        QThread::msleep(1);
    }
    EXPECT_EQ(screen->ResultValue(), int(InterfaceImport::ImportResult::Warning));
    EXPECT_EQ(screen->ResultDetails(),
              "- copies of ball 1 set to 1\n- copies of ball 2 set to 1\n"
              "- copies of ball 3 set to 500\n- copies of ball 4 set to 500\n");
    ASSERT_EQ(services.CageStore().GetNumCages(), 1);
    const auto cage = services.CageStore().GetCage(0);
    CageSlotController slot;
    slot.Initialize(cage);
    EXPECT_EQ(slot.TextNumBalls(), "x 1002");

    // A cage stored with the counts as they stood in the file still counts right.
    {
        const auto raw = cage->GetCopy();
        raw->GetBallAt(0)->SetNumCopies(1);
        raw->GetBallAt(2)->SetNumCopies(2147483647);
        raw->GetBallAt(3)->SetNumCopies(2147483647);
        slot.Initialize(raw);
        EXPECT_EQ(slot.TextNumBalls(), "x 4294967296");
    }

    screen->OnButtonOk();
    QMap<QString, int> visitsWith;
    constexpr int kVisits = 40;
    for (int visit = 0; visit < kVisits; ++visit) {
        Random::Seed(100 + std::uint64_t(visit));
        ASSERT_TRUE(services.Scenes().LoadSceneNow(QStringLiteral("Spin")));
        services.Loop().RunFrames(1);
        auto* spin = qobject_cast<InterfaceSpin*>(services.Scenes().CurrentController());
        ASSERT_NE(spin, nullptr);
        const QList<Ball*> balls = spin->Rig()->Balls();
        ASSERT_EQ(balls.size(), 500);
        QSet<QString> texts;
        for (const Ball* ball : balls) {
            texts.insert(ball->BallData()->Text());
        }
        for (const QString& text : texts) {
            ++visitsWith[text];
        }
    }
    // Balls 1 and 2 are each in about half of the drums, 3 and 4 in all of them.
    EXPECT_EQ(visitsWith.keys(), (QStringList{"1", "2", "3", "4"}));
    EXPECT_GE(visitsWith.value("1"), kVisits / 4);
    EXPECT_GE(visitsWith.value("2"), kVisits / 4);
    EXPECT_EQ(visitsWith.value("3"), kVisits);
    EXPECT_EQ(visitsWith.value("4"), kVisits);
}

// Files handed to the app while an import runs (two in the frame the app takes the first,
// as at a start with files waiting, one in the middle of a 500-ball import) wait for it and
// are imported after it in the order they came, each with its own result.
TEST_F(ImportScreenTest, FilesHandedOverDuringAnImportAreImportedAfterItInOrder) {
    StartApp();
    struct Incoming {
        QString name;
        int balls;
    };
    const Incoming incoming[] = {{"Big", 500}, {"Second", 3}, {"Third", 2}};
    QStringList paths;
    for (const Incoming& file : incoming) {
        paths.append(data.File(file.name + ".vqx"));
        ASSERT_TRUE(
            Files::WriteBytes(paths.last(), TestCageFile(file.name, file.name, file.balls)));
    }
    DrumvoltaApp& app = services->App();
    app.OnOpenWithUrl(paths[0]);
    app.OnOpenWithUrl(paths[1]);
    services->Loop().RunFrames(1);
    InterfaceImport* big = CurrentImport();
    ASSERT_NE(big, nullptr);
    QElapsedTimer clock;
    clock.start();
    while (big->BallsRead() < 100 && clock.elapsed() < 10000) {
        services->Loop().RunFrames(1);
        QThread::msleep(1);
    }
    ASSERT_GE(big->BallsRead(), 100);
    ASSERT_FALSE(big->ResultsVisible());
    EXPECT_EQ(big->CagePath(), paths[0]);
    app.OnOpenWithUrl(paths[2]);
    services->Loop().RunFrames(1);
    EXPECT_EQ(CurrentImport(), big) << "the import under way was replaced";
    EXPECT_EQ(app.PendingImports(), paths.mid(1));

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(incoming[i].name.toStdString());
        InterfaceImport* screen = CurrentImport();
        ASSERT_NE(screen, nullptr);
        WaitForResult(screen);
        EXPECT_EQ(screen->CagePath(), paths[i]);
        EXPECT_EQ(screen->ResultValue(), int(InterfaceImport::ImportResult::Ok));
        EXPECT_EQ(screen->Title(), incoming[i].name);
        ASSERT_EQ(services->CageStore().GetNumCages(), i + 1);
        const auto cage = services->CageStore().GetCage(i);
        EXPECT_EQ(cage->Name(), incoming[i].name);
        EXPECT_EQ(cage->GetNumberOfBalls(), incoming[i].balls);
        screen->OnButtonOk();
        services->Loop().RunFrames(1);
    }
    // OK on the last result spins the last cage, as after a single import.
    EXPECT_EQ(services->Scenes().ActiveSceneName(), "Spin");
    EXPECT_EQ(app.LastSelectedCageIndex(), 2);
    EXPECT_TRUE(app.PendingImports().isEmpty());
}

// A cage file whose ball b has pictures[b] as its picture (none when empty).
QByteArray CageFileWithPictures(const QList<QByteArray>& pictures) {
    QByteArray file = "app:es.pelmora.drumvolta\nfileformat:v1\ndata:cage\nappversion:1.0.0\n"
                      "platform:android\nname:UGljdHVyZXM=\ncolor:FFFFFFFF\nnumberofballs:" +
                      QByteArray::number(pictures.size()) + "\norder:";
    for (int b = 0; b < pictures.size(); ++b) {
        file += (b ? "," : "") + QByteArray::number(b);
    }
    for (int b = 0; b < pictures.size(); ++b) {
        const QByteArray n = "\nball" + QByteArray::number(b);
        file += n + "text:" + QByteArray::number(b + 1).toBase64() + n + "color:FF0000FF" + n +
                "picture:" + pictures[b].toBase64() + n + "sound:Stock/Tada" + n +
                "resulttextalignment:middle" + n + "numcopies:1" + n + "textcolor:000000FF";
    }
    return file + "\npicture:";
}

// Imports the cage file at arguments[0] into the data folder arguments[1] as the import
// screen does; prints the result and every picture file the data folder then holds.
int ImportOneFile(const QStringList& arguments) {
    HeadlessApp services(1, {"CageList", "Spin"}, arguments.value(1));
    services.App().OnOpenWithUrl(arguments.value(0));
    services.Loop().RunFrames(1);
    auto* screen = qobject_cast<InterfaceImport*>(services.Scenes().CurrentController());
    QElapsedTimer clock;
    clock.start();
    while (screen && !screen->ResultsVisible() && clock.elapsed() < 60000) {
        services.Loop().RunFrames(1);
        QThread::msleep(1);
    }
    services.Loop().RunFrames(1);
    std::printf("result %d\n%s", screen ? screen->ResultValue() : -1,
                screen ? qPrintable(screen->ResultDetails()) : "");
    QDirIterator it(Files::DataFolder(), {QStringLiteral("image-*")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        std::printf("picture %s\n", qPrintable(QFileInfo(it.next()).fileName()));
    }
    std::printf("balls with a picture:");
    for (int b = 0; services.CageStore().GetNumCages() == 1 &&
                    b < services.CageStore().GetCage(0)->GetNumberOfBalls();
         ++b) {
        if (services.CageStore().GetCage(0)->GetBallAt(b)->HasPicture()) {
            std::printf(" %d", b + 1);
        }
    }
    std::printf("\n");
    ReportPeakMemory();
    return 0;
}
[[maybe_unused]] const bool kImportOneFileRegistered =
    RegisterTestChild("import-one-file", ImportOneFile);

// Decompression bombs and an SVG that names a local picture, in a cage file: each refused by
// the picture loader, in a fresh process within twice the file's size
// plus 300 MB of memory; the good picture beside them is stored, and nothing of the local
// file is in any stored picture.
TEST(ImportedPictures, BombsAndSvgAreRefusedWithinTheMemoryBound) {
    TempDataDir dir;
    const QString secret = dir.File(QStringLiteral("secret.png"));
    ASSERT_TRUE(Files::WriteBytes(secret, TestPictures::RandomTexture(64, 64, 7, true).EncodeToPNG()));
    const QList<QByteArray> pictures = {
        TestPictures::SvgShowing(QUrl::fromLocalFile(secret).toString()),
        TestPictures::FlatJpeg(45000, 45000, true, false),
        TestPictures::FlatJpeg(8000, 8000, true),
        TestPictures::FlatJpeg(20000, 20000, false),
        TestPictures::RandomTexture(32, 32, 8, true).EncodeToPNG(),
    };
    const QByteArray file = CageFileWithPictures(pictures);
    const QString path = dir.File(QStringLiteral("hostile.vqx"));
    ASSERT_TRUE(Files::WriteBytes(path, file));
    const QString folder = dir.File(QStringLiteral("data"));
    const TestChildRun run = RunTestChild("import-one-file", {path, folder});
    ASSERT_TRUE(run.finished && !run.crashed) << run.output.toStdString();
    const QString out = run.output;
    // A picture that is Base64 but no picture the loader takes is left out, as ever without
    // a warning.
    EXPECT_TRUE(out.contains(QStringLiteral("result 0\n"))) << out.toStdString();
    // The 20000 x 20000 picture is decoded scaled down, and the small one as it is.
    EXPECT_TRUE(out.contains(QStringLiteral("balls with a picture: 4 5\n"))) << out.toStdString();
    EXPECT_EQ(out.count(QStringLiteral("picture image-")), 4) << out.toStdString();
    const qint64 boundKilobytes = (2 * file.size() + 300LL * 1024 * 1024) / 1024;
    EXPECT_GT(run.peakKilobytes, 0);
    if (!UnderAddressSanitizer()) {
        EXPECT_LE(run.peakKilobytes, boundKilobytes);
    }
    std::printf("import of %lld bytes with hostile pictures: peak %lld MB\n",
                static_cast<long long>(file.size()),
                static_cast<long long>(run.peakKilobytes / 1024));
    RecordProperty("peak_kb", std::to_string(run.peakKilobytes));
}

TEST(ImportScreen, DetailsAreOneDashLinePerMessage) {
    EXPECT_EQ(InterfaceImport::DetailsText({}), "");
    EXPECT_EQ(InterfaceImport::DetailsText({"a", "b"}), "- a\n- b\n");
}

}  // namespace
