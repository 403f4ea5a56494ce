#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "cages/ResultTextAlignment.h"
#include "files/PelmoraDataImporterExporter.h"
#include "platform/Routine.h"

class AudioElement;
class UserCage;
class UserCageBall;

// The cage file: one self-contained UTF-8 text of "key:value" lines that carries a cage with
// the contents of its pictures and of the user's own sounds it uses, so that it can travel
// to another phone and be imported there as a new cage.
//
// Files come from strangers, so the reader never trusts them: every path it writes is made by
// the app inside the private data folder (a sound's extension must be mp3, wav or ogg), a file
// over MAX_FILE_BYTES is refused unread, pictures are decoded through the size-limited loader,
// texts are cut to MAX_TEXT_LENGTH and copy counts limited to 1..MAX_BALL_COPIES (with a
// warning each), and what it holds in memory stays within a small multiple of the file.
//
// Of the embedded sounds only those the balls use are restored, each once and only when the
// platform's decoder reads it as sound; a ball whose sound is not restored gets the default
// sound with a warning. Until the cage is stored, its balls hold these sounds outside the
// gallery.
//
// The picture and sound files of an import wait in the staging folder until the cage is
// stored: the screen stores the cage and then calls PlaceImportedFiles, which also adds the
// restored sounds to the gallery. An import that gives no cage, or is abandoned, deletes
// them; one killed half-way leaves them to CleanUpStagingFolder at the next start, so that
// no file is left that no record names.
//
// Reading is a routine that finishes at most one ball per frame, in order; the expensive part
// of a ball (its picture: Base64, PNG decode, thumbnail, PNG encode, the writes) runs on the
// worker pool, for the next few balls at once, so that the frames of the import screen stay
// short and the pictures come in as fast as the cores decode them. How far it reads ahead is
// bounded, and so is the memory the pictures decoding together may take.
class UserCageImporterExporter : public PelmoraDataImporterExporter {
public:
    using NameReadCallback = std::function<void(const QString& cageName)>;
    // Before each ball and once at the end: balls read so far, balls to read.
    using ProgressCallback = std::function<void(int ballsRead, int ballsToRead)>;
    // The cage (none when the import failed) with the translated errors and warnings in the
    // order they arose. Errors come only with no cage.
    using ImportCallback =
        std::function<void(std::shared_ptr<UserCage> cage, const QStringList& errorMessages,
                           const QStringList& warningMessages)>;

    static constexpr QLatin1String APP_KEY{"es.pelmora.drumvolta"};
    static constexpr QLatin1String FILEFORMAT_KEY{"fileformat"};
    static constexpr QLatin1String FILEFORMAT_VALUE_V1_ID{"v1"};
    static constexpr QLatin1String DATA_ID{"data"};
    static constexpr QLatin1String DATA_VALUE_CAGE_ID{"cage"};
    static constexpr QLatin1String APPVERSION_KEY{"appversion"};
    static constexpr QLatin1String PLATFORM_KEY{"platform"};

    static constexpr QLatin1String EXTERNAL_SOUND_COUNT_KEY{"numberofexternalsounds"};
    static constexpr QLatin1String EXTERNAL_SOUND_KEY_PREFIX{"externalsound"};
    static constexpr QLatin1String EXTERNAL_SOUND_ID_KEY{"id"};
    static constexpr QLatin1String EXTERNAL_SOUND_FRIENDLYNAME_KEY{"friendlyname"};
    static constexpr QLatin1String EXTERNAL_SOUND_CONTENTS_KEY{"contents"};
    static constexpr QLatin1String EXTERNAL_SOUND_EXTENSION_KEY{"extension"};

    static constexpr QLatin1String CAGE_NAME_KEY{"name"};
    static constexpr QLatin1String CAGE_COLOUR_KEY{"color"};
    static constexpr QLatin1String CAGE_NUMBEROFBALLS_KEY{"numberofballs"};
    static constexpr QLatin1String CAGE_ORDERSTRING_KEY{"order"};
    static constexpr QLatin1String CAGE_PICTURE_KEY{"picture"};
    static constexpr QLatin1String CAGE_BALL_KEY_PREFIX{"ball"};
    static constexpr QLatin1String CAGE_BALL_TEXT_KEY{"text"};
    static constexpr QLatin1String CAGE_BALL_COLOR_KEY{"color"};
    static constexpr QLatin1String CAGE_BALL_PICTURE_KEY{"picture"};
    static constexpr QLatin1String CAGE_BALL_SOUND_KEY{"sound"};
    static constexpr QLatin1String CAGE_BALL_RESULTTEXTALIGNMENT_KEY{"resulttextalignment"};
    static constexpr QLatin1String CAGE_BALL_NUMCOPIES_KEY{"numcopies"};
    static constexpr QLatin1String CAGE_BALL_TEXTCOLOR_KEY{"textcolor"};

    static constexpr QLatin1String FILE_EXTENSION{"vqx"};
    // The folder inside the data folder where an import's files wait to be stored.
    static constexpr QLatin1String STAGING_FOLDER_NAME{"import-staging"};
    // A cage file larger than this is refused before it is read.
    static constexpr qint64 MAX_FILE_BYTES = qint64(1) << 30;
    static constexpr int MAX_BALLS = 500;
    static constexpr int THUMBNAIL_SIZE = 128;
    // zlib level for the thumbnails written on import: the default level is many times
    // slower for a hardly smaller file.
    static constexpr int THUMBNAIL_PNG_LEVEL = 1;

    enum class ExportError { None, NoCage, TooLarge, WriteFailed };
    // Before the first ball, after each and at the end: balls written, balls to write.
    using ExportProgressCallback = std::function<void(int ballsWritten, int ballsToWrite)>;
    // The file written, or an empty path with the reason.
    using ExportCallback = std::function<void(const QString& path, ExportError error)>;

    UserCageImporterExporter() = default;

    // Writes the cage file into the private data folder, replacing a file of the same name,
    // and gives its path; empty (nothing written) without a cage, when the file would be
    // larger than an import accepts, or when the write fails. `error` tells which.
    QString CreateSharedCageFile(const std::shared_ptr<UserCage>& cage,
                                 ExportError* error = nullptr) const;
    // The same as a routine, for the screen to start: the cage's texts are gathered at once,
    // and the file is written on a worker thread straight to the disk, one embedded file at a
    // time. `onExported` comes exactly once, on the main thread. Stopping the routine before
    // then leaves no file.
    Routine WriteSharedCageFile(const std::shared_ptr<UserCage>& cage,
                                ExportProgressCallback onProgress,
                                ExportCallback onExported) const;

    // The import routine, for the screen (`host`) to start and keep running until
    // `onImportCageCallback` has been called, which happens exactly once. The name callback
    // comes at most once, after the cage's name and colour and before any ball. Destroying
    // the routine before it ends deletes the picture files it wrote.
    Routine ReadCageFromFile(RoutineHost& host, const QString& filePath,
                             NameReadCallback onImportCageNameReadCallback,
                             ImportCallback onImportCageCallback,
                             ProgressCallback onProgress = {}) const;

    // Whether an embedded sound's extension may name a restored file (compared in lower case).
    static bool IsAllowedSoundExtension(QByteArrayView extension);

    static QString StagingFolder();
    // Where the file that will have `path` in the data folder waits while it is imported.
    static QString StagedPath(const QString& path);
    // Moves the staged files of an imported cage to the paths the cage names and adds the
    // sounds it restored to the gallery; called right after the cage has been stored. False
    // when a file could not be moved (it stays staged, and the next start moves it) or a
    // sound could not be added (its file goes; the ball has no sound after a restart).
    static bool PlaceImportedFiles(const UserCage& cage);
    // Deletes the staged picture and sound files of an imported cage that is not stored
    // after all; none of its sounds has reached the gallery.
    static void DiscardImportedFiles(const UserCage& cage);
    // At start, with the stored cages and the registered gallery: a staged file that a
    // stored cage or a gallery entry names (the import was stored, then killed before it
    // moved its files) is moved into place; everything else in the staging folder is what a
    // killed import left, and goes.
    static void CleanUpStagingFolder(const QList<std::shared_ptr<UserCage>>& storedCages);

protected:
    // The cage file in order: its text, with each file it embeds named after the text that
    // leads up to it. It is made on the main thread from the records; writing it (reading the
    // files, their Base64, the disk) needs nothing else, so it runs on a worker.
    struct ExportPlan {
        struct Piece {
            QByteArray text;
            QString file;           // the file whose Base64 follows the text, if any
            bool required = false;  // its bytes must be there (a sound's: see PlanSound)
            int ballsDone = 0;      // the balls written once this piece is
        };
        std::vector<Piece> pieces{Piece()};
        int balls = 0;

        void Text(QByteArrayView text) { pieces.back().text += text; }
        void Text(char c) { pieces.back().text += c; }
        // "key:" and the Base64 of the file (nothing for an empty path).
        void File(QByteArrayView key, const QString& path, bool required = false);
        void EndBall();
        // The file's size, with the embedded files as they are now.
        qint64 Size() const;
    };

    static QString GetExportedCageFilename();
    static QString GetExportedCageFilename(const QDateTime& localTime);
    // False, with the reason, when there is nothing to write or it would be too large.
    static bool PlanExport(const UserCage* cage, ExportPlan& plan, ExportError* error);
    // Writes the plan to `path`; `ballsWritten` (when given) follows the balls written.
    static ExportError WritePlan(const ExportPlan& plan, const QString& path,
                                 std::atomic<int>* ballsWritten);
    // The Base64 size of the pictures and user sounds the cage file would embed.
    static qint64 EmbeddedFilesSize(const UserCage& cage);
    static void PlanExternalSounds(const UserCage& cage, ExportPlan& plan);
    static void PlanSound(const AudioElement& sound, int index, ExportPlan& plan);
    static void PlanCage(const UserCage& cage, ExportPlan& plan);
    static void PlanBall(const UserCageBall& ball, int index, ExportPlan& plan);
    static QByteArray GetExternalSoundKey(int index, QLatin1String item);
    static QByteArray GetBallKey(int index, QLatin1String item);
    using PelmoraDataImporterExporter::KeyValueToString;
    static QByteArray KeyValueToString(QByteArrayView key, ResultTextAlignment::Id alignment);
    static QByteArray KeyValueToString(QByteArrayView key,
                                       const std::shared_ptr<AudioElement>& sound);
    static QString GetPlatform();

    // True when the first two lines name this app and file format v1.
    static bool ReadCageFromFileData(QByteArrayView data);
    // The integer pieces of an order value, joined by commas, up to `count` of them: the
    // order lists one position per ball, so the rest of the value is never read.
    static QString ReadOrderText(QByteArrayView value, int count);

    using PelmoraDataImporterExporter::ReadNextFieldFromData;
    static bool ReadNextFieldFromData(QByteArrayView data, QByteArrayView expectedKey,
                                      qsizetype& position, ResultTextAlignment::Id& value,
                                      ResultTextAlignment::Id defaultValue);
    // The registered sound with the id read (none when no sound has it); `idRead` gets the id
    // as it stands in the file, cut to the longest a text may be (`idCut` tells).
    static bool ReadNextFieldFromData(QByteArrayView data, QByteArrayView expectedKey,
                                      qsizetype& position, std::shared_ptr<AudioElement>& value,
                                      QString& idRead, bool* idCut = nullptr);

private:
    // One import's state and its steps: the file and its header, the sounds, the cage's name
    // and colour, the ball count, each ball, the cage picture.
    class ImportRun;
    // The whole import: the run's steps in turn, then the one result.
    static Routine ImportRoutine(QString filePath, NameReadCallback onNameRead,
                                 ImportCallback onImport, ProgressCallback onProgress);
};
