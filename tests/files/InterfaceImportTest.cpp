#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>

#include <memory>

#include "FakeDeviceServices.h"
#include "TempDataDir.h"
#include "cages/UserCage.h"
#include "cages/UserCageManager.h"
#include "core/AppServices.h"
#include "core/DrumvoltaApp.h"
#include "files/InterfaceImport.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/SceneManager.h"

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
    InterfaceImport* Import(const QByteArray& contents) {
        AppServices::Options options;
        options.seed = 2;
        services = std::make_unique<AppServices>(options);
        for (const char* name : {"CageList", "Spin"}) {
            services->Scenes().Register(name, [] { return new Behaviour(); });
        }
        services->LoadFirstScene("Start");
        services->Loop().RunFrames(3);
        const QString path = data.File("incoming.vqx");
        if (!contents.isNull()) {
            EXPECT_TRUE(Files::WriteBytes(path, contents));
        }
        services->App().OnOpenWithUrl(path);
        services->Loop().RunFrames(1);
        auto* screen = qobject_cast<InterfaceImport*>(services->Scenes().CurrentController());
        EXPECT_NE(screen, nullptr);
        // Picture work runs on a worker thread: give it real time, not just frames.
        QElapsedTimer clock;
        clock.start();
        while (screen && !screen->ResultsVisible() && clock.elapsed() < 10000) {
            services->Loop().RunFrames(1);
            QThread::msleep(1);
        }
        services->Loop().RunFrames(1);
        return screen;
    }
    TempDataDir data;
    FakeDeviceServices device;
    std::unique_ptr<AppServices> services;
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

// A cage file of `balls` balls, the first with a picture.
QByteArray BigCageFile(int balls) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImage(8, 8, QImage::Format_RGB32).save(&buffer, "PNG");
    QByteArray file = "app:es.pelmora.drumvolta\nfileformat:v1\ndata:cage\nappversion:1.0.0\n"
                      "platform:android\nname:QmlnIGNhZ2U=\ncolor:FFFFFFFF\nnumberofballs:" +
                      QByteArray::number(balls) + "\norder:";
    for (int b = 0; b < balls; ++b) {
        file += (b ? "," : "") + QByteArray::number(b);
    }
    file += "\n";
    for (int b = 0; b < balls; ++b) {
        const QByteArray n = "ball" + QByteArray::number(b);
        file += n + "text:" + QByteArray::number(b).toBase64() + "\n" + n + "color:FF0000FF\n" +
                n + "picture:" + (b == 0 ? buffer.data().toBase64() : QByteArray()) + "\n" + n +
                "sound:Stock/Tada\n" + n + "resulttextalignment:middle\n" + n +
                "numcopies:1\n" + n + "textcolor:000000FF\n";
    }
    return file + "picture:";
}

// The disk fills up before the cage is stored: the reason is given and the picture the
// import wrote goes again.
TEST_F(ImportScreenTest, ACageThatCannotBeStoredSaysWhyAndLeavesNoPictures) {
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&RememberConnection));
    AppServices::Options options;
    options.seed = 2;
    services = std::make_unique<AppServices>(options);
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&RememberConnection));
    ASSERT_NE(g_lastOpened, nullptr);
    for (const char* name : {"CageList", "Spin"}) {
        services->Scenes().Register(name, [] { return new Behaviour(); });
    }
    services->LoadFirstScene("Start");
    services->Loop().RunFrames(3);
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
    const QStringList pictures =
        QDir(Files::DataFolder()).entryList({QStringLiteral("image-*")}, QDir::Files);
    EXPECT_TRUE(pictures.isEmpty()) << pictures.join(' ').toStdString();
}

TEST(ImportScreen, DetailsAreOneDashLinePerMessage) {
    EXPECT_EQ(InterfaceImport::DetailsText({}), "");
    EXPECT_EQ(InterfaceImport::DetailsText({"a", "b"}), "- a\n- b\n");
}

}  // namespace
