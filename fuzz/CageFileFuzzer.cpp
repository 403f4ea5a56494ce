// libFuzzer entry point over the cage file reader. Each input is written as a file and
// imported to its end by ticking a frame loop, as the import screen would. Beyond crashes and
// sanitizer reports, an input fails (abort) when the reader breaks one of its promises:
//  - the result callback comes exactly once;
//  - without a cage, no picture file the import wrote is left;
//  - with a cage, every picture it names exists with its thumbnail once its files have been
//    moved out of the staging folder, and nothing else is left;
//  - a sound joins the gallery only with a cage that one of its balls plays it in, and every
//    sound file left is a gallery sound's;
//  - nothing is ever written outside the private data folder.
//
// The same entry point is linked into a plain program (CorpusReplay.cpp) that replays the seed
// corpus as an ordinary test.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "audio/AudioElement.h"
#include "audio/DrumvoltaAudioManager.h"
#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "files/UserCageImporterExporter.h"
#include "platform/Files.h"
#include "platform/FrameLoop.h"
#include "platform/PreferenceStore.h"
#include "platform/Routine.h"
#include "tools/Tools.h"

namespace {

struct World {
    QTemporaryDir root;
    QString data;
    QString input;
    std::unique_ptr<QGuiApplication> app;
    std::unique_ptr<FrameLoop> loop;
    std::unique_ptr<PreferenceStore> store;
    std::unique_ptr<DrumvoltaAudioManager> audio;
};

World* world = nullptr;

[[noreturn]] void Fail(const char* what, const QString& detail = QString()) {
    std::fprintf(stderr, "cage file reader broke a promise: %s %s\n", what,
                 detail.toLocal8Bit().constData());
    std::abort();
}

void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        std::abort();
    }
}

QStringList FilesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files.append(it.next());
    }
    return files;
}

// Puts the data folder and the gallery back as they were before the input.
void Reset() {
    for (const auto& sound : world->audio->GetExternalGallery()) {
        world->audio->RemoveSoundFromExternalGallery(sound->Id());
    }
    for (const QString& file : FilesUnder(world->data)) {
        QFile::remove(file);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DRUMVOLTA_AUDIO", "null");
    if (!qEnvironmentVariableIsSet("DRUMVOLTA_FUZZ_VERBOSE")) {
        qInstallMessageHandler(QuietMessages);
    }
    world = new World;
    world->app = std::make_unique<QGuiApplication>(*argc, *argv);
    world->data = world->root.filePath(QStringLiteral("data"));
    QDir().mkpath(world->data);
    world->input = world->root.filePath(QStringLiteral("input.vqx"));
    Files::SetDataFolder(world->data);
    world->loop = std::make_unique<FrameLoop>();
    world->store = PreferenceStore::Open(world->root.filePath(QStringLiteral("prefs.db")));
    PreferenceStore::SetInstance(world->store.get());
    world->audio = std::make_unique<DrumvoltaAudioManager>();
    world->audio->InitializeAudio();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (!Files::WriteBytes(world->input,
                           QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size)))) {
        Fail("could not write the input");
    }
    int calls = 0;
    std::shared_ptr<UserCage> cage;
    {
        RoutineHost host(*world->loop);
        UserCageImporterExporter reader;
        host.StartRoutine(reader.ReadCageFromFile(
            host, world->input, [](const QString&) {},
            [&](std::shared_ptr<UserCage> result, const QStringList& errors, const QStringList&) {
                ++calls;
                if (result && !errors.isEmpty()) {
                    Fail("a cage came with errors");
                }
                cage = std::move(result);
            }));
        QElapsedTimer timer;
        timer.start();
        while (calls == 0 && host.RunningRoutineCount() > 0) {
            world->loop->Tick(1.0 / 60.0);
            if (timer.elapsed() > 60000) {
                Fail("the import did not end within a minute");
            }
            QThread::yieldCurrentThread();
        }
        // One more frame: a second call would show here.
        world->loop->Tick(1.0 / 60.0);
    }
    if (calls != 1) {
        Fail("the result callback did not come exactly once");
    }
    if (qEnvironmentVariableIsSet("DRUMVOLTA_FUZZ_VERBOSE")) {
        std::fprintf(
            stderr, "input of %zu bytes: %s\n", size,
            cage ? qPrintable(QStringLiteral("a cage of %1 balls").arg(cage->GetNumberOfBalls()))
                 : "no cage");
    }

    // The import screen stores the cage, then moves its files out of the staging folder.
    if (cage && !UserCageImporterExporter::PlaceImportedFiles(*cage)) {
        Fail("the files of an imported cage could not be placed");
    }

    // Every file now under the root must be the app's own.
    QSet<QString> expectedPictures;
    if (cage) {
        auto expect = [&](const QString& big) {
            if (big.isEmpty()) {
                return;
            }
            const QString small = Tools::GetSmallImageFileNameFromBigImageFilename(big);
            if (!QFileInfo::exists(big) || !QFileInfo::exists(small)) {
                Fail("a picture the cage names is missing", big);
            }
            expectedPictures << QFileInfo(big).absoluteFilePath()
                             << QFileInfo(small).absoluteFilePath();
        };
        for (const auto& ball : cage->Balls()) {
            expect(ball->PicturePath());
        }
        expect(cage->PicturePath());
        if (cage->GetNumberOfBalls() < 1 || cage->GetNumberOfBalls() > 500) {
            Fail("a cage with a ball count out of range");
        }
        OrderList order;
        if (!order.LoadFromString(cage->GetNumberOfBalls(), cage->GetOrderString())) {
            Fail("an order that does not fit the balls", cage->GetOrderString());
        }
    }
    QSet<QString> gallerySounds;
    for (const auto& sound : world->audio->GetExternalGallery()) {
        bool used = false;
        for (int b = 0; cage && b < cage->GetNumberOfBalls(); ++b) {
            used = used || cage->GetBallAt(b)->ResultSound() == sound;
        }
        if (!used) {
            Fail("a sound in the gallery that no ball of the cage plays", sound->Id());
        }
        const QFileInfo soundFile(AudioElement::PathFromFileAddress(sound->Filename()));
        if (!soundFile.exists()) {
            Fail("a sound in the gallery without its file", soundFile.filePath());
        }
        gallerySounds << soundFile.absoluteFilePath();
    }
    const QString dataFolder = QFileInfo(world->data).absoluteFilePath();
    const QString staging = QFileInfo(UserCageImporterExporter::StagingFolder()).absoluteFilePath();
    for (const QString& file : FilesUnder(world->root.path())) {
        const QFileInfo info(file);
        const QString name = info.fileName();
        if (info.absolutePath() == staging) {
            Fail("a file left in the staging folder", file);
        }
        if (info.absolutePath() != dataFolder) {
            if (file == world->input || name.startsWith(QStringLiteral("prefs.db"))) {
                continue;
            }
            Fail("a file outside the data folder", file);
        }
        if (name.startsWith(QStringLiteral("image-"))) {
            if (!expectedPictures.contains(info.absoluteFilePath())) {
                Fail("a picture file left behind", file);
            }
        } else if (name.startsWith(QStringLiteral("sound-"))) {
            if (!gallerySounds.contains(info.absoluteFilePath())) {
                Fail("a sound file left behind", file);
            }
        } else {
            Fail("a file the reader should not have written", file);
        }
    }
    Reset();
    return 0;
}
