#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <optional>
#include <ostream>

#include "audio/AudioElement.h"
#include "audio/DrumvoltaAudioManager.h"
#include "cages/UserCage.h"
#include "core/DrumvoltaApp.h"
#include "files/UserCageImporterExporter.h"
#include "platform/Files.h"
#include "platform/FrameLoop.h"
#include "platform/PreferenceStore.h"
#include "platform/Routine.h"

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// One phone of the app for cage file tests: a data folder of its own (inside a private root,
// so that a file written beside it would show), a preference store beside the folder, the
// cage app's audio manager with its gallery, and the app controller. Only one phone lives at
// a time: exporting on one and importing on the next is moving a file between two phones.
class CageFilePhone {
public:
    CageFilePhone()
        : previousFolder(Files::DataFolder()), previousStore(PreferenceStore::Instance()) {
        QDir(root.path()).mkpath(QStringLiteral("data"));
        Files::SetDataFolder(DataFolder());
        store = PreferenceStore::Open(root.filePath(QStringLiteral("prefs.db")));
        PreferenceStore::SetInstance(store.get());
        audio = std::make_unique<DrumvoltaAudioManager>();
        audio->InitializeAudio();
        app = std::make_unique<DrumvoltaApp>();
    }

    ~CageFilePhone() {
        app.reset();
        audio.reset();
        PreferenceStore::SetInstance(previousStore);
        store.reset();
        Files::SetDataFolder(previousFolder);
    }

    CageFilePhone(const CageFilePhone&) = delete;
    CageFilePhone& operator=(const CageFilePhone&) = delete;

    QString Root() const { return root.path(); }
    QString DataFolder() const { return root.filePath(QStringLiteral("data")); }
    // A place for files that are not the app's own (sources, files to import).
    QString Outside(const QString& name) const {
        QDir(root.path()).mkpath(QStringLiteral("outside"));
        return root.filePath(QStringLiteral("outside/") + name);
    }

    // Every file under the root, relative to it, sorted; the preference store's own files
    // (which come and go with its journal) are left out.
    QStringList AllFiles() const {
        QStringList files;
        QDirIterator it(root.path(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = QDir(root.path()).relativeFilePath(it.next());
            if (!file.startsWith(QStringLiteral("prefs.db"))) {
                files.append(file);
            }
        }
        files.sort();
        return files;
    }

    // The files of the data folder whose names start with `prefix`.
    QStringList DataFiles(const QString& prefix) const {
        QStringList names = QDir(DataFolder()).entryList({prefix + QLatin1Char('*')}, QDir::Files);
        names.sort();
        return names;
    }

    // The files waiting in the staging folder, by name, sorted.
    QStringList StagedFiles() const {
        QStringList names = QDir(UserCageImporterExporter::StagingFolder()).entryList(QDir::Files);
        names.sort();
        return names;
    }

    DrumvoltaAudioManager& Audio() { return *audio; }

    // The file names of the gallery's sounds, sorted.
    QStringList GalleryFiles() const {
        QStringList names;
        for (const auto& sound : audio->GetExternalGallery()) {
            names.append(QFileInfo(AudioElement::PathFromFileAddress(sound->Filename())).fileName());
        }
        names.sort();
        return names;
    }

private:
    QTemporaryDir root;
    QString previousFolder;
    PreferenceStore* previousStore;
    std::unique_ptr<PreferenceStore> store;
    std::unique_ptr<DrumvoltaAudioManager> audio;
    std::unique_ptr<DrumvoltaApp> app;
};

// What an import reported, and how many frames it took.
struct ImportOutcome {
    int calls = 0;
    int nameCalls = 0;
    bool nameBeforeResult = true;
    QString nameRead;
    std::shared_ptr<UserCage> cage;
    QStringList errors;
    QStringList warnings;
    int frames = 0;
};

enum class AfterImport { Place, Leave };

// Runs an import to its end by ticking the frame loop (frames back to back; the worker
// thread does its part meanwhile). Gives up after `maxSeconds` of real time. A cage's files
// are then moved out of the staging folder and its sounds join the gallery, as the import
// screen does once it has stored it, unless `after` leaves them.
inline ImportOutcome RunImport(FrameLoop& loop, const QString& path, double maxSeconds = 60.0,
                               AfterImport after = AfterImport::Place) {
    ImportOutcome out;
    RoutineHost host(loop);
    UserCageImporterExporter reader;
    host.StartRoutine(reader.ReadCageFromFile(
        host, path,
        [&out](const QString& name) {
            ++out.nameCalls;
            out.nameRead = name;
        },
        [&out](std::shared_ptr<UserCage> cage, const QStringList& errors,
               const QStringList& warnings) {
            ++out.calls;
            out.nameBeforeResult = out.nameBeforeResult && (out.nameCalls > 0 || !cage);
            out.cage = std::move(cage);
            out.errors = errors;
            out.warnings = warnings;
        }));
    QElapsedTimer timer;
    timer.start();
    while (out.calls == 0 && timer.elapsed() < maxSeconds * 1000.0) {
        loop.Tick(1.0 / 60.0);
        ++out.frames;
        if (out.calls == 0) {
            QThread::yieldCurrentThread();
        }
    }
    if (out.cage && after == AfterImport::Place) {
        UserCageImporterExporter::PlaceImportedFiles(*out.cage);
    }
    return out;
}

// A small picture that tells itself apart by its colours.
inline QByteArray MakePng(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixelColor(
                x, y,
                QColor((x * 7 + seed * 40) % 256, (y * 5 + seed * 90) % 256, (seed * 60) % 256));
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}
