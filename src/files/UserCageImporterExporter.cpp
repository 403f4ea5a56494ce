#include "files/UserCageImporterExporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringConverter>
#include <QStringDecoder>
#include <QThreadPool>
#include <atomic>
#include <deque>
#include <optional>

#include "audio/AudioElement.h"
#include "audio/DrumvoltaAudioManager.h"
#include "cages/OrderList.h"
#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "cages/UserCageManager.h"
#include "core/PelmoraApp.h"
#include "platform/AudioClip.h"
#include "platform/Base64.h"
#include "platform/FileWriter.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Texture.h"
#include "platform/WorkerTask.h"
#include "text/TextProvider.h"
#include "tools/PelmoraColorTools.h"
#include "tools/PelmoraTextureTools.h"
#include "tools/PelmoraTools.h"
#include "tools/Tools.h"

namespace {

using Bytes = std::shared_ptr<const QByteArray>;

QByteArrayView Latin1(QLatin1String text) {
    return QByteArrayView(text.data(), text.size());
}

QString Text(const char* id) {
    return TextProvider::GetText(QString::fromLatin1(id));
}

QString FillTemplate(const char* id, const QString& value, const QString& second = QString()) {
    return Text(id).replace(QStringLiteral("{0}"), value).replace(QStringLiteral("{1}"), second);
}

// Bytes of UTF-8 kept from a long text: always more characters than a text may have, so that
// a text over the limit still shows as one.
constexpr qsizetype kTextBytesKept = 4 * (UserCageManager::MAX_TEXT_LENGTH + 2);

// Cuts a text to the longest a text may be, never between the two halves of a surrogate
// pair; true when it was longer.
bool CutText(QString& text) {
    if (text.size() <= UserCageManager::MAX_TEXT_LENGTH) {
        return false;
    }
    qsizetype length = UserCageManager::MAX_TEXT_LENGTH;
    if (text.at(length - 1).isHighSurrogate()) {
        --length;
    }
    text.truncate(length);
    return true;
}

// The start of a raw value as text; the rest of a long value is never converted.
QString RawText(QByteArrayView value) {
    return QString::fromUtf8(value.first(qMin(value.size(), kTextBytesKept)));
}

// Line breaks would split a raw value into lines of their own.
QString OneLine(QString text) {
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '));
}

// The text of a text64 value; empty for a value that is not Base64. The whole value is
// checked, but of a long one only the start is decoded and kept: a name of millions of
// characters would otherwise cost its size several times over.
QString DecodeText(QByteArrayView value) {
    constexpr qsizetype kPiece = (kTextBytesKept + 2) / 3 * 4;
    if (value.size() <= kPiece) {
        QByteArray bytes;
        return Base64::Decode(value, bytes) ? QString::fromUtf8(bytes) : QString();
    }
    QByteArray kept(kPiece / 4 * 3, Qt::Uninitialized);
    QByteArray scratch(kPiece / 4 * 3, Qt::Uninitialized);
    for (qsizetype at = 0; at < value.size(); at += kPiece) {
        const QByteArrayView piece = value.sliced(at, qMin(kPiece, value.size() - at));
        // Padding may only close the whole value, not a piece of it.
        const bool last = at + piece.size() == value.size();
        QByteArray& out = at == 0 ? kept : scratch;
        std::size_t written = 0;
        if ((!last && piece.back() == '=') ||
            !Base64::DecodeTo(piece.data(), std::size_t(piece.size()),
                              reinterpret_cast<unsigned char*>(out.data()), &written)) {
            return {};
        }
        if (at == 0) {
            kept.truncate(qsizetype(written));
        }
    }
    return QString::fromUtf8(kept);
}

bool IsInDataFolder(const QString& path) {
    const QFileInfo info(path);
    return info.absoluteDir() == QDir(Files::DataFolder()) && !info.fileName().startsWith('.');
}

// What a worker job hands back: whether its main file was written, whether a picture's
// thumbnail was written too, and the files it wrote, which are the taker's from then on.
struct JobResult {
    bool ok = false;
    bool companionOk = false;
    QStringList files;

    void DeleteFiles() {
        for (const QString& path : files) {
            Files::Delete(path);
        }
        files.clear();
    }
};

// A job started on the pool for work that writes files. Dropped before its result was taken
// (the import was left, or the routine waiting for it destroyed), the files it wrote go as
// soon as it ends, and a job no worker has picked up yet never runs.
class PendingJob {
public:
    explicit PendingJob(std::function<JobResult()> work)
        : task(WorkerTask<JobResult>::Start(
              std::move(work), [](JobResult& result) { result.DeleteFiles(); },
              WorkerPool::Disk)) {}
    PendingJob(const PendingJob&) = delete;
    PendingJob& operator=(const PendingJob&) = delete;
    ~PendingJob() {
        if (!taken) {
            task->Abandon();
        }
    }

    bool IsDone() const { return task->IsDone(); }
    // Once done.
    JobResult Take() {
        taken = true;
        return task->Take().value_or(JobResult{});
    }

private:
    std::shared_ptr<WorkerTask<JobResult>> task;
    bool taken = false;
};

// Waits for a job that is already running.
RoutineOf<JobResult> WaitForJob(std::shared_ptr<PendingJob> job) {
    {
        RoutineWait done = WaitUntil([job] { return job->IsDone(); });
        co_await done;
    }
    co_return job->Take();
}

// Runs the work on a worker thread and waits for it.
RoutineOf<JobResult> RunWorkerJob(std::function<JobResult()> work) {
    return WaitForJob(std::make_shared<PendingJob>(std::move(work)));
}

// Decodes the Base64 value into `path`.
void WriteDecoded(JobResult& job, QByteArrayView base64, const QString& path, QByteArray& bytes) {
    if (!Base64::Decode(base64, bytes)) {
        qCWarning(lcFiles) << "not a Base64 value for" << path;
        return;
    }
    if (!Files::WriteBytes(path, bytes)) {
        return;
    }
    job.files.append(path);
    job.ok = true;
}

// An embedded sound into `path`, only when the decoder reads it as sound: a sound that would
// never play is not kept.
JobResult WriteSound(QByteArrayView base64, const QString& path) {
    JobResult job;
    QByteArray bytes;
    if (!Base64::Decode(base64, bytes)) {
        qCWarning(lcFiles) << "not a Base64 value for" << path;
        return job;
    }
    if (!AudioClip::IsDecodable(bytes, QFileInfo(path).fileName())) {
        qCWarning(lcFiles) << "an embedded sound does not decode and is dropped:" << path;
        return job;
    }
    if (!Files::WriteBytes(path, bytes)) {
        return job;
    }
    job.files.append(path);
    job.ok = true;
    return job;
}

// The picture and its thumbnail: the whole picture squeezed into the square, on black. The
// picture is decoded from the bytes just written, which are the file's.
JobResult WritePicture(QByteArrayView base64, const QString& bigPath, const QString& smallPath) {
    JobResult job;
    Texture picture;
    {
        QByteArray bytes;
        WriteDecoded(job, base64, bigPath, bytes);
        if (!job.ok) {
            return job;
        }
        // The loader refuses pictures too large to decode, whatever their header claims.
        picture = PelmoraTextureTools::LoadTexture(bytes, ExifOrientation::ORIENTATION_NORMAL);
    }
    const Texture thumbnail = PelmoraTextureTools::CreateTexture(
        UserCageImporterExporter::THUMBNAIL_SIZE, UserCageImporterExporter::THUMBNAIL_SIZE, picture,
        Color::Black(), 0.0f, 1.0f, 0.0f, 1.0f);
    const QByteArray png = thumbnail.EncodeToPNG(UserCageImporterExporter::THUMBNAIL_PNG_LEVEL);
    if (!png.isEmpty() && Files::WriteBytes(smallPath, png)) {
        job.files.append(smallPath);
        job.companionOk = true;
        return job;
    }
    // Not a picture after all: nothing will name the file, so it goes at once.
    qCWarning(lcFiles) << "the imported picture could not be loaded:" << bigPath;
    job.DeleteFiles();
    return job;
}

// The whole file as UTF-8 bytes. A byte-order mark selects the encoding and is dropped.
// Another Unicode form is converted as it is read, a piece at a time, so that the file is
// never held twice.
bool ReadFileBytes(const QString& path, QByteArray& out) {
    out.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray start = file.peek(4);
    const std::optional<QStringConverter::Encoding> encoding =
        QStringConverter::encodingForData(start);
    if (!encoding || *encoding == QStringConverter::Utf8) {
        out = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            out.clear();
            return false;
        }
        if (out.startsWith("\xEF\xBB\xBF")) {
            out.remove(0, 3);
        }
        return true;
    }
    QStringDecoder decoder(*encoding);
    constexpr qint64 kChunk = 1 << 20;
    while (!file.atEnd()) {
        const QByteArray piece = file.read(kChunk);
        if (piece.isEmpty() || file.error() != QFileDevice::NoError) {
            out.clear();
            return false;
        }
        out.append(QString(decoder.decode(piece)).toUtf8());
    }
    if (out.startsWith("\xEF\xBB\xBF")) {
        out.remove(0, 3);
    }
    return true;
}

// Whether a file of the data folder has the path, or a file of the staging folder its name.
bool Taken(const QString& path) {
    return Files::Exists(path) || Files::Exists(UserCageImporterExporter::StagedPath(path));
}

// A new sound file name that no file has yet.
QString NewSoundPath(int index, const QString& extension) {
    const QString stem =
        QStringLiteral("sound-") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss")) +
        QLatin1Char('-') + QString::number(index);
    QString path =
        Files::DataFolder() + Files::DirectorySeparator() + stem + QLatin1Char('.') + extension;
    for (int extra = 1; Taken(path); ++extra) {
        path = Files::DataFolder() + Files::DirectorySeparator() + stem + QLatin1Char('-') +
               QString::number(extra) + QLatin1Char('.') + extension;
    }
    return path;
}

// A new picture pair; the counter moves on past names already taken (an import a moment
// ago in the same second), so an import never replaces a picture some record names.
Tools::ImageFilePaths NewPicturePaths(int& counter) {
    Tools::ImageFilePaths paths = Tools::GetImageFilePathUsingDate(counter++);
    while (Taken(paths.big) || Taken(paths.small)) {
        paths = Tools::GetImageFilePathUsingDate(counter++);
    }
    return paths;
}

// The picture files a cage names: every big picture and its small companion.
QStringList PictureFiles(const UserCage& cage) {
    QStringList files;
    const auto add = [&files](const QString& big) {
        if (!big.isEmpty()) {
            files << big << Tools::GetSmallImageFileNameFromBigImageFilename(big);
        }
    };
    for (const auto& ball : cage.Balls()) {
        if (ball) {
            add(ball->PicturePath());
        }
    }
    add(cage.PicturePath());
    return files;
}

QString SoundPath(const AudioElement& sound) {
    return AudioElement::PathFromFileAddress(sound.Filename());
}

// The sounds an import restored for a cage, each once: user sounds of its balls that are not
// the gallery's own and whose files wait in the staging folder.
QList<std::shared_ptr<AudioElement>> StagedSounds(const UserCage& cage) {
    const PelmoraAudioManager* manager = PelmoraAudioManager::Instance();
    QList<std::shared_ptr<AudioElement>> sounds;
    QSet<QString> seen;
    for (const auto& ball : cage.Balls()) {
        const std::shared_ptr<AudioElement> sound = ball ? ball->ResultSound() : nullptr;
        if (!sound || !sound->IsLoadTypeDynamicExternal() || seen.contains(sound->Id())) {
            continue;
        }
        seen.insert(sound->Id());
        if ((manager && manager->FindAudioElementById(sound->Id()) == sound) ||
            !Files::Exists(UserCageImporterExporter::StagedPath(SoundPath(*sound)))) {
            continue;
        }
        sounds.append(sound);
    }
    return sounds;
}

}  // namespace

bool UserCageImporterExporter::IsAllowedSoundExtension(QByteArrayView extension) {
    if (extension.size() != 3) {
        return false;
    }
    const QByteArray lower = extension.toByteArray().toLower();
    return lower == "mp3" || lower == "wav" || lower == "ogg";
}

QString UserCageImporterExporter::StagingFolder() {
    return Files::InDataFolder(STAGING_FOLDER_NAME);
}

QString UserCageImporterExporter::StagedPath(const QString& path) {
    return StagingFolder() + Files::DirectorySeparator() + QFileInfo(path).fileName();
}

bool UserCageImporterExporter::PlaceImportedFiles(const UserCage& cage) {
    bool ok = true;
    for (const QString& path : PictureFiles(cage)) {
        const QString staged = StagedPath(path);
        if (Files::Exists(staged) && !Files::Move(staged, path)) {
            ok = false;
        }
    }
    PelmoraAudioManager* manager = PelmoraAudioManager::Instance();
    for (const std::shared_ptr<AudioElement>& sound : StagedSounds(cage)) {
        const QString path = SoundPath(*sound);
        const QString staged = StagedPath(path);
        if (const auto known = manager ? manager->FindAudioElementById(sound->Id()) : nullptr) {
            // Another import brought the same sound in the meantime: the balls use that one.
            Files::Delete(staged);
            for (const auto& ball : cage.Balls()) {
                if (ball && ball->ResultSound() == sound) {
                    ball->SetResultSound(known);
                }
            }
            continue;
        }
        // The gallery entry first: a file it names that is still staged is moved at the next
        // start, while a file no entry names would be lost.
        if (!manager || !manager->AddSoundToExternalGallery(sound)) {
            Files::Delete(staged);
            ok = false;
            continue;
        }
        if (!Files::Move(staged, path)) {
            ok = false;
        }
    }
    return ok;
}

void UserCageImporterExporter::DiscardImportedFiles(const UserCage& cage) {
    for (const QString& path : PictureFiles(cage)) {
        Files::Delete(StagedPath(path));
    }
    for (const std::shared_ptr<AudioElement>& sound : StagedSounds(cage)) {
        Files::Delete(StagedPath(SoundPath(*sound)));
    }
}

void UserCageImporterExporter::CleanUpStagingFolder(
    const QList<std::shared_ptr<UserCage>>& storedCages) {
    const QStringList staged = Files::FilesIn(StagingFolder());
    if (staged.isEmpty()) {
        return;
    }
    QSet<QString> named;
    for (const auto& cage : storedCages) {
        if (cage) {
            for (const QString& path : PictureFiles(*cage)) {
                named.insert(QDir::cleanPath(path));
            }
        }
    }
    if (const PelmoraAudioManager* manager = PelmoraAudioManager::Instance()) {
        for (const auto& sound : manager->GetExternalGallery()) {
            named.insert(QDir::cleanPath(SoundPath(*sound)));
        }
    }
    int placed = 0;
    for (const QString& file : staged) {
        const QString target =
            QDir::cleanPath(Files::InDataFolder(QFileInfo(file).fileName()));
        if (named.contains(target) && !Files::Exists(target) && Files::Move(file, target)) {
            ++placed;
        } else {
            Files::Delete(file);
        }
    }
    qCInfo(lcFiles) << "staging folder cleaned up:" << placed << "files placed,"
                    << staged.size() - placed << "deleted";
}

// Writing.

namespace {

// The export's worker: its result, and the routine that waits for it on the main thread.
struct ExportResult {
    QString path;  // empty when nothing was written
    UserCageImporterExporter::ExportError error = UserCageImporterExporter::ExportError::None;
};

using ExportError = UserCageImporterExporter::ExportError;

Routine ExportRoutine(
    int balls, QString path,
    std::function<ExportError(const QString& path, std::atomic<int>* ballsWritten)> write,
    UserCageImporterExporter::ExportProgressCallback onProgress,
    UserCageImporterExporter::ExportCallback onExported) {
    auto written = std::make_shared<std::atomic<int>>(0);
    const auto task = WorkerTask<ExportResult>::Start(
        [path, written, write = std::move(write)] {
            const ExportError error = write(path, written.get());
            return ExportResult{error == ExportError::None ? path : QString(), error};
        },
        // Nobody waits any more: the file is not wanted.
        [](ExportResult& result) { Files::Delete(result.path); });
    // A routine stopped before the end leaves the result to the discard.
    struct Abandon {
        std::shared_ptr<WorkerTask<ExportResult>> task;
        bool taken = false;
        ~Abandon() {
            if (!taken) {
                task->Abandon();
            }
        }
    } abandon{task};

    int shown = 0;
    if (onProgress) {
        onProgress(0, balls);
    }
    while (!task->IsDone()) {
        const int now = written->load(std::memory_order_relaxed);
        if (now != shown && onProgress) {
            shown = now;
            onProgress(now, balls);
        }
        co_await NextFrame();
    }
    abandon.taken = true;
    const ExportResult result = task->Take().value_or(ExportResult{});
    if (onProgress && result.error == ExportError::None) {
        onProgress(balls, balls);
    }
    if (onExported) {
        onExported(result.path, result.error);
    }
}

}  // namespace

void UserCageImporterExporter::ExportPlan::File(QByteArrayView key, const QString& path,
                                                bool required) {
    Text(key);
    Text(':');
    if (!path.isEmpty()) {
        pieces.back().file = path;
        pieces.back().required = required;
        pieces.push_back(Piece{QByteArray(), QString(), false, balls});
    }
}

void UserCageImporterExporter::ExportPlan::EndBall() {
    pieces.back().ballsDone = ++balls;
    pieces.push_back(Piece{QByteArray(), QString(), false, balls});
}

qint64 UserCageImporterExporter::ExportPlan::Size() const {
    qint64 size = 0;
    for (const Piece& piece : pieces) {
        size += piece.text.size();
        if (!piece.file.isEmpty()) {
            size += qint64(Base64::EncodedSize(std::size_t(qMax<qint64>(Files::Size(piece.file), 0))));
        }
    }
    return size;
}

QString UserCageImporterExporter::CreateSharedCageFile(const std::shared_ptr<UserCage>& cage,
                                                       ExportError* error) const {
    ExportPlan plan;
    ExportError why = ExportError::None;
    QString path;
    if (PlanExport(cage.get(), plan, &why)) {
        path = Files::DataFolder() + QLatin1Char('/') + GetExportedCageFilename();
        why = WritePlan(plan, path, nullptr);
        if (why != ExportError::None) {
            path.clear();
        }
    }
    if (error) {
        *error = why;
    }
    return path;
}

Routine UserCageImporterExporter::WriteSharedCageFile(const std::shared_ptr<UserCage>& cage,
                                                      ExportProgressCallback onProgress,
                                                      ExportCallback onExported) const {
    auto plan = std::make_shared<ExportPlan>();
    ExportError error = ExportError::None;
    if (!PlanExport(cage.get(), *plan, &error)) {
        return [](ExportError why, ExportCallback done) -> Routine {
            if (done) {
                done(QString(), why);
            }
            co_return;
        }(error, std::move(onExported));
    }
    const int balls = plan->balls;
    return ExportRoutine(
        balls, Files::DataFolder() + QLatin1Char('/') + GetExportedCageFilename(),
        [plan](const QString& path, std::atomic<int>* ballsWritten) {
            return WritePlan(*plan, path, ballsWritten);
        },
        std::move(onProgress), std::move(onExported));
}

bool UserCageImporterExporter::PlanExport(const UserCage* cage, ExportPlan& plan,
                                          ExportError* error) {
    if (!cage) {
        *error = ExportError::NoCage;
        return false;
    }
    // The embedded files alone tell, before any of them is read, most cages too large for an
    // import to take; the whole file tells the rest.
    if (EmbeddedFilesSize(*cage) > MAX_FILE_BYTES) {
        qCWarning(lcFiles) << "the cage's files are too large for a cage file";
        *error = ExportError::TooLarge;
        return false;
    }
    plan.Text(CreatePair(Latin1(APP_KEY_ID), APP_KEY));
    plan.Text(CreatePair(Latin1(FILEFORMAT_KEY), FILEFORMAT_VALUE_V1_ID));
    plan.Text(CreatePair(Latin1(DATA_ID), DATA_VALUE_CAGE_ID));
    plan.Text(CreatePair(Latin1(APPVERSION_KEY), OneLine(PelmoraApp::CurrentVersion())));
    plan.Text(CreatePair(Latin1(PLATFORM_KEY), GetPlatform()));
    PlanExternalSounds(*cage, plan);
    PlanCage(*cage, plan);
    const qint64 size = plan.Size();
    if (size > MAX_FILE_BYTES) {
        qCWarning(lcFiles) << "the cage file would have" << size << "bytes";
        *error = ExportError::TooLarge;
        return false;
    }
    *error = ExportError::None;
    return true;
}

UserCageImporterExporter::ExportError UserCageImporterExporter::WritePlan(
    const ExportPlan& plan, const QString& path, std::atomic<int>* ballsWritten) {
    FileWriter out(path);
    QByteArray encoded;  // one embedded file's Base64 at a time, its room kept for the next
    for (const ExportPlan::Piece& piece : plan.pieces) {
        out.Write(piece.text);
        if (!piece.file.isEmpty()) {
            bool ok = false;
            const QByteArray bytes = Files::ReadBytes(piece.file, &ok);
            if (!ok) {
                if (piece.required) {
                    qCWarning(lcFiles) << "cannot read" << piece.file << "; the export stops";
                    return ExportError::WriteFailed;
                }
                qCWarning(lcFiles) << "cannot read" << piece.file << "; written as an empty value";
            } else {
                encoded.resize(qsizetype(Base64::EncodedSize(std::size_t(bytes.size()))));
                Base64::EncodeTo(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                 std::size_t(bytes.size()), encoded.data());
                out.Write(encoded);
            }
        }
        if (out.BytesWritten() > MAX_FILE_BYTES) {
            // Its files grew since the plan was made.
            qCWarning(lcFiles) << "the cage file grew past" << MAX_FILE_BYTES << "bytes";
            return ExportError::TooLarge;
        }
        if (ballsWritten) {
            ballsWritten->store(piece.ballsDone, std::memory_order_relaxed);
        }
    }
    if (!out.Commit()) {
        qCWarning(lcFiles) << "the cage file could not be written:" << path;
        return ExportError::WriteFailed;
    }
    return ExportError::None;
}

QString UserCageImporterExporter::GetExportedCageFilename() {
    return GetExportedCageFilename(QDateTime::currentDateTime());
}

QString UserCageImporterExporter::GetExportedCageFilename(const QDateTime& localTime) {
    return QStringLiteral("drumvolta_") + localTime.toString(QStringLiteral("yyyyMMddHHmmss")) +
           QLatin1Char('.') + FILE_EXTENSION;
}

qint64 UserCageImporterExporter::EmbeddedFilesSize(const UserCage& cage) {
    const auto encoded = [](const QString& path) {
        return qint64(Base64::EncodedSize(std::size_t(qMax<qint64>(Files::Size(path), 0))));
    };
    qint64 size = encoded(cage.PicturePath());
    for (const auto& ball : cage.Balls()) {
        size += encoded(ball->PicturePath());
    }
    for (const auto& sound : cage.GetExternalSounds()) {
        size += encoded(AudioElement::PathFromFileAddress(sound->Filename()));
    }
    return size;
}

void UserCageImporterExporter::PlanExternalSounds(const UserCage& cage, ExportPlan& plan) {
    // A sound whose file has gone (or is empty) is left out: its empty contents would end
    // the reading of sounds on import. Its balls then get the default sound there.
    QList<std::shared_ptr<AudioElement>> sounds;
    for (const auto& sound : cage.GetExternalSounds()) {
        const QFileInfo file(AudioElement::PathFromFileAddress(sound->Filename()));
        if (!file.isFile() || !file.isReadable() || file.size() <= 0) {
            qCWarning(lcFiles) << "the file of sound" << sound->Id()
                               << "is missing; it is left out of the cage file";
            continue;
        }
        sounds.append(sound);
    }
    if (sounds.isEmpty()) {
        return;
    }
    plan.Text(KeyValueToString(Latin1(EXTERNAL_SOUND_COUNT_KEY), int(sounds.size())));
    plan.Text(DATA_LINE_SEPARATOR_CHAR);
    for (qsizetype i = 0; i < sounds.size(); ++i) {
        if (i > 0) {
            plan.Text(DATA_LINE_SEPARATOR_CHAR);
        }
        PlanSound(*sounds[i], int(i), plan);
    }
    plan.Text(DATA_LINE_SEPARATOR_CHAR);
}

void UserCageImporterExporter::PlanSound(const AudioElement& sound, int index, ExportPlan& plan) {
    const QString path = AudioElement::PathFromFileAddress(sound.Filename());
    plan.Text(
        KeyValueToString(GetExternalSoundKey(index, EXTERNAL_SOUND_ID_KEY), OneLine(sound.Id())));
    plan.Text(DATA_LINE_SEPARATOR_CHAR);
    plan.Text(KeyValueToString(GetExternalSoundKey(index, EXTERNAL_SOUND_FRIENDLYNAME_KEY),
                               OneLine(sound.FriendlyName())));
    plan.Text(DATA_LINE_SEPARATOR_CHAR);
    // Its contents must come whole: a sound written without them would end the sounds.
    plan.File(GetExternalSoundKey(index, EXTERNAL_SOUND_CONTENTS_KEY), path, true);
    plan.Text(DATA_LINE_SEPARATOR_CHAR);
    plan.Text(KeyValueToString(GetExternalSoundKey(index, EXTERNAL_SOUND_EXTENSION_KEY),
                               OneLine(QFileInfo(path).suffix())));
}

void UserCageImporterExporter::PlanCage(const UserCage& cage, ExportPlan& plan) {
    const char sep = DATA_LINE_SEPARATOR_CHAR;
    plan.Text(KeyValueToString(Latin1(CAGE_NAME_KEY), PelmoraTools::ToBase64(cage.Name())) + sep);
    plan.Text(KeyValueToString(Latin1(CAGE_COLOUR_KEY), cage.CageColor()) + sep);
    plan.Text(KeyValueToString(Latin1(CAGE_NUMBEROFBALLS_KEY), cage.GetNumberOfBalls()) + sep);
    plan.Text(KeyValueToString(Latin1(CAGE_ORDERSTRING_KEY), cage.GetOrderString()) + sep);
    for (int b = 0; b < cage.GetNumberOfBalls(); ++b) {
        PlanBall(*cage.GetBallAt(b), b, plan);
        plan.Text(sep);
        plan.EndBall();
    }
    plan.File(Latin1(CAGE_PICTURE_KEY), cage.PicturePath());
}

void UserCageImporterExporter::PlanBall(const UserCageBall& ball, int index, ExportPlan& plan) {
    const char sep = DATA_LINE_SEPARATOR_CHAR;
    plan.Text(KeyValueToString(GetBallKey(index, CAGE_BALL_TEXT_KEY),
                               PelmoraTools::ToBase64(ball.Text())));
    plan.Text(sep);
    plan.Text(KeyValueToString(GetBallKey(index, CAGE_BALL_COLOR_KEY), ball.Colour()));
    plan.Text(sep);
    plan.File(GetBallKey(index, CAGE_BALL_PICTURE_KEY), ball.PicturePath());
    plan.Text(sep);
    plan.Text(KeyValueToString(GetBallKey(index, CAGE_BALL_SOUND_KEY), ball.ResultSound()));
    plan.Text(sep);
    plan.Text(KeyValueToString(GetBallKey(index, CAGE_BALL_RESULTTEXTALIGNMENT_KEY),
                               ball.TextAlignmentForResult()));
    plan.Text(sep);
    plan.Text(KeyValueToString(GetBallKey(index, CAGE_BALL_NUMCOPIES_KEY), ball.NumCopies()));
    plan.Text(sep);
    plan.Text(KeyValueToString(GetBallKey(index, CAGE_BALL_TEXTCOLOR_KEY), ball.TextColour()));
}

QByteArray UserCageImporterExporter::GetExternalSoundKey(int index, QLatin1String item) {
    return Latin1(EXTERNAL_SOUND_KEY_PREFIX).toByteArray() + QByteArray::number(index) +
           Latin1(item).toByteArray();
}

QByteArray UserCageImporterExporter::GetBallKey(int index, QLatin1String item) {
    return Latin1(CAGE_BALL_KEY_PREFIX).toByteArray() + QByteArray::number(index) +
           Latin1(item).toByteArray();
}

QByteArray UserCageImporterExporter::KeyValueToString(QByteArrayView key,
                                                      ResultTextAlignment::Id alignment) {
    return KeyValueToString(key, ResultTextAlignment::AlignmentToString(alignment));
}

QByteArray UserCageImporterExporter::KeyValueToString(QByteArrayView key,
                                                      const std::shared_ptr<AudioElement>& sound) {
    return KeyValueToString(key, sound ? OneLine(sound->Id()) : QString());
}

QString UserCageImporterExporter::GetPlatform() {
    return QStringLiteral("android");
}

// Reading.

bool UserCageImporterExporter::ReadCageFromFileData(QByteArrayView data) {
    qsizetype position = 0;
    QByteArrayView value;
    return ReadNextValueFromData(data, Latin1(APP_KEY_ID), position, value) &&
           value == Latin1(APP_KEY) &&
           ReadNextValueFromData(data, Latin1(FILEFORMAT_KEY), position, value) &&
           value == Latin1(FILEFORMAT_VALUE_V1_ID);
}

QString UserCageImporterExporter::ReadOrderText(QByteArrayView value, int count) {
    QStringList positions;
    qsizetype at = 0;
    while (positions.size() < count && at <= value.size()) {
        qsizetype comma = value.indexOf(',', at);
        if (comma < 0) {
            comma = value.size();
        }
        // What is not an integer is skipped, as the order list's own reading does.
        int position = 0;
        if (ParseInteger(value.sliced(at, comma - at), position)) {
            positions.append(QString::number(position));
        }
        at = comma + 1;
    }
    return positions.join(QLatin1Char(','));
}

bool UserCageImporterExporter::ReadNextFieldFromData(QByteArrayView data,
                                                     QByteArrayView expectedKey,
                                                     qsizetype& position,
                                                     ResultTextAlignment::Id& value,
                                                     ResultTextAlignment::Id defaultValue) {
    QByteArrayView raw;
    if (!ReadNextValueFromData(data, expectedKey, position, raw)) {
        value = defaultValue;
        return false;
    }
    // The words are short; a long value is an unknown word, and is not converted.
    constexpr qsizetype kLongestWord = 16;
    value = ResultTextAlignment::StringToAlignment(
        raw.size() <= kLongestWord ? QString::fromUtf8(raw) : QString());
    return true;
}

bool UserCageImporterExporter::ReadNextFieldFromData(QByteArrayView data,
                                                     QByteArrayView expectedKey,
                                                     qsizetype& position,
                                                     std::shared_ptr<AudioElement>& value,
                                                     QString& idRead, bool* idCut) {
    QByteArrayView raw;
    value = nullptr;
    if (idCut) {
        *idCut = false;
    }
    if (!ReadNextValueFromData(data, expectedKey, position, raw)) {
        idRead.clear();
        return false;
    }
    // No registered id is longer than a text may be (the import refuses longer ones), so a
    // longer one is only read as far as a message shows it.
    idRead = RawText(raw);
    const bool tooLong = CutText(idRead);
    if (idCut) {
        *idCut = tooLong;
    }
    if (const PelmoraAudioManager* manager = PelmoraAudioManager::Instance();
        manager && !idRead.isEmpty() && !tooLong) {
        value = manager->FindAudioElementById(idRead);
    }
    return true;
}

Routine UserCageImporterExporter::ReadCageFromFile(RoutineHost& host, const QString& filePath,
                                                   NameReadCallback onImportCageNameReadCallback,
                                                   ImportCallback onImportCageCallback,
                                                   ProgressCallback onProgress) const {
    // The routine runs on whichever host the screen starts it on; it needs nothing from it.
    Q_UNUSED(host);
    return ImportRoutine(filePath, std::move(onImportCageNameReadCallback),
                         std::move(onImportCageCallback), std::move(onProgress));
}

// One run of the import: what it has read, where it is in the file, and the messages and
// picture files it has made so far. Each step reads on from where the last one stopped. When
// the routine is destroyed before it finished, the picture files created go.
class UserCageImporterExporter::ImportRun {
public:
    ImportRun() = default;
    ImportRun(const ImportRun&) = delete;
    ImportRun& operator=(const ImportRun&) = delete;
    ~ImportRun() {
        if (!finished) {
            DeleteCreated();
        }
    }

    RoutineOf<std::shared_ptr<UserCage>> ReadCage(QString filePath,
                                                  const NameReadCallback& onNameRead,
                                                  const ProgressCallback& onProgress);
    // Ends the run's work: after the callback the screen may have destroyed the routine's
    // host, so nothing may touch the run once it has been called.
    void Finish(std::shared_ptr<UserCage> cage, const ImportCallback& onImport);

private:
    struct NameAndColour {
        QString name;
        Color colour;
    };
    struct BallCount {
        int toRead = 0;
        OrderList order;  // for the announced balls
    };
    // A ball's fields up to the first that does not match its key.
    struct BallFields {
        QString text;
        bool textCut = false;
        Color colour;
        QByteArrayView picture;  // empty: none, or not read
        std::shared_ptr<AudioElement> sound;
        QString soundId;
        bool soundIdCut = false;
        bool soundMissing = false;
        ResultTextAlignment::Id alignment = ResultTextAlignment::Id::Middle;
        int numCopies = 1;
        Color textColour = Color::Black();
        bool complete = false;
    };
    enum class SoundRead { Listed, Skipped, Stop };
    // An embedded sound's lines, kept until a ball uses the sound.
    struct EmbeddedSound {
        int index = 0;  // its number in the file
        QByteArrayView friendlyName;
        QByteArrayView contents;
        QByteArrayView extension;
    };

    RoutineOf<bool> ReadHeader(QString filePath);
    bool HeaderLinesMatch();
    static void MakeStagingFolder();
    Routine ReadSounds();
    SoundRead ReadSound(int index);
    RoutineOf<std::shared_ptr<AudioElement>> RestoreSound(QString id);
    std::optional<NameAndColour> ReadNameAndColour();
    std::optional<BallCount> ReadBallCount();
    // A ball read ahead of the one being finished: its fields, and the restore of its
    // picture, started on the pool as soon as there is memory for it.
    struct AheadBall {
        int index = 0;
        BallFields fields;
        qint64 decodeBytes = 0;  // what decoding its picture may hold at once
        Tools::ImageFilePaths paths;
        std::shared_ptr<PendingJob> picture;  // none: no picture, or not started yet
    };

    RoutineOf<UserCage::BallList> ReadBalls(int toRead, const ProgressCallback& onProgress);
    void ReadAhead(int toRead);
    void StartPicture(AheadBall& ball);
    RoutineOf<std::shared_ptr<UserCageBall>> FinishBall(int toRead);
    BallFields ReadBallFields(int index);
    RoutineOf<QString> ReadCagePicture();
    std::shared_ptr<PendingJob> RestorePicture(QByteArrayView base64,
                                               const Tools::ImageFilePaths& paths);

    void DeleteCreated() {
        for (const QString& path : filesCreated) {
            Files::Delete(path);
        }
        filesCreated.clear();
    }

    QStringList errors;
    QStringList warnings;
    QStringList filesCreated;
    // The file's sounds by id (the id's bytes in the file: thousands of them cost no
    // allocation each), and those restored so far (none: it could not be).
    QHash<QByteArrayView, EmbeddedSound> embeddedSounds;
    QHash<QString, std::shared_ptr<AudioElement>> restoredSounds;
    Bytes file;  // the whole file, once read; worker jobs keep it while they use it
    QByteArrayView data;
    qsizetype position = 0;
    int pictureCounter = 0;
    // The balls whose fields are read but which are not finished yet, in order; the next
    // ball to read, and whether a ball that could not be read ended them.
    std::deque<AheadBall> ahead;
    int nextBall = 0;
    bool ballsEnded = false;
    bool finished = false;
};

Routine UserCageImporterExporter::ImportRoutine(QString filePath, NameReadCallback onNameRead,
                                                ImportCallback onImport,
                                                ProgressCallback onProgress) {
    ImportRun run;
    run.Finish(co_await run.ReadCage(std::move(filePath), onNameRead, onProgress), onImport);
}

RoutineOf<std::shared_ptr<UserCage>> UserCageImporterExporter::ImportRun::ReadCage(
    QString filePath, const NameReadCallback& onNameRead, const ProgressCallback& onProgress) {
    if (!co_await ReadHeader(std::move(filePath))) {
        co_return nullptr;
    }
    MakeStagingFolder();
    co_await ReadSounds();

    const std::optional<NameAndColour> heading = ReadNameAndColour();
    if (!heading) {
        co_return nullptr;
    }
    if (onNameRead) {
        onNameRead(heading->name);
    }
    std::optional<BallCount> count = ReadBallCount();
    if (!count) {
        co_return nullptr;
    }

    UserCage::BallList balls = co_await ReadBalls(count->toRead, onProgress);
    if (balls.isEmpty()) {
        DeleteCreated();
        co_return nullptr;
    }

    // The cage picture comes in the frame of the last ball.
    const QString cagePicturePath = co_await ReadCagePicture();
    // The order fits the balls only when every announced ball was read.
    if (count->order.Count() != balls.size()) {
        count->order.SetDefaultOrder(int(balls.size()), QString());
    }
    co_return std::make_shared<UserCage>(heading->name, std::move(balls), cagePicturePath,
                                         PelmoraColorTools::ColorToString(heading->colour),
                                         count->order);
}

void UserCageImporterExporter::ImportRun::Finish(std::shared_ptr<UserCage> cage,
                                                 const ImportCallback& onImport) {
    finished = true;
    data = {};
    if (file) {
        // Giving hundreds of megabytes back to the system takes longer than a frame.
        QThreadPool::globalInstance()->start(
            [bytes = std::move(file)]() mutable { bytes.reset(); });
    }
    if (onImport) {
        onImport(std::move(cage), errors, warnings);
    }
}

// The file: it must exist, be a file, and not be absurdly large; it is read off the main
// thread. Then its header lines. False: no cage (with an error when the file is at fault).
RoutineOf<bool> UserCageImporterExporter::ImportRun::ReadHeader(QString filePath) {
    const QFileInfo info(filePath);
    if (filePath.isEmpty() || !info.exists() || !info.isFile()) {
        qCWarning(lcFiles) << "no cage file at" << filePath;
        errors.append(Text("ImportErrorNoFile"));
        co_return false;
    }
    if (info.size() > MAX_FILE_BYTES) {
        qCWarning(lcFiles) << "cage file too large:" << filePath << info.size() << "bytes";
        errors.append(Text("ImportErrorTooLarge"));
        co_return false;
    }
    auto bytes = std::make_shared<QByteArray>();
    std::function<JobResult()> read = [bytes, filePath] {
        JobResult job;
        job.ok = ReadFileBytes(filePath, *bytes);
        return job;
    };
    if (!(co_await RunWorkerJob(std::move(read))).ok) {
        qCWarning(lcFiles) << "cannot read the cage file" << filePath;
        errors.append(Text("ImportErrorNoFile"));
        co_return false;
    }
    file = std::move(bytes);
    data = QByteArrayView(*file);
    if (data.isEmpty()) {
        errors.append(Text("ImportErrorBadFormat"));
        co_return false;
    }
    if (!ReadCageFromFileData(data)) {
        qCInfo(lcFiles) << "not a cage file of this app and version:" << filePath;
        co_return false;
    }
    co_return HeaderLinesMatch();
}

// The five header lines, read again from the start.
bool UserCageImporterExporter::ImportRun::HeaderLinesMatch() {
    QByteArrayView value;
    return ReadNextValueFromData(data, Latin1(APP_KEY_ID), position, value) &&
           value == Latin1(APP_KEY) &&
           ReadNextValueFromData(data, Latin1(FILEFORMAT_KEY), position, value) &&
           value == Latin1(FILEFORMAT_VALUE_V1_ID) &&
           ReadNextValueFromData(data, Latin1(DATA_ID), position, value) &&
           value == Latin1(DATA_VALUE_CAGE_ID) &&
           ReadNextValueFromData(data, Latin1(APPVERSION_KEY), position, value) &&
           ReadNextValueFromData(data, Latin1(PLATFORM_KEY), position, value);
}

// Files are written into the staging folder and leave it only when they are stored; a failed
// write there ends as the warning of the file concerned.
void UserCageImporterExporter::ImportRun::MakeStagingFolder() {
    if (!Files::MakeFolder(StagingFolder())) {
        qCWarning(lcFiles) << "cannot make the staging folder" << StagingFolder();
    }
}

// The embedded sounds, optional: when the count line is not there, nothing is read. They are
// only listed here; a sound is restored when a ball uses it.
Routine UserCageImporterExporter::ImportRun::ReadSounds() {
    const qsizetype saved = position;
    QByteArrayView value;
    int soundCount = 0;
    if (!ReadNextValueFromData(data, Latin1(EXTERNAL_SOUND_COUNT_KEY), position, value)) {
        position = saved;
        co_return;
    }
    if (!ParseInteger(value, soundCount)) {
        co_return;
    }
    // Passing over the lines of thousands of sounds, or of large ones, is spread over frames.
    constexpr qsizetype kBytesPerFrame = 4 << 20;
    constexpr int kSoundsPerFrame = 500;
    qsizetype frameStart = position;
    for (int i = 0; i < soundCount; ++i) {
        if (ReadSound(i) == SoundRead::Stop) {
            break;
        }
        if (position - frameStart > kBytesPerFrame || (i + 1) % kSoundsPerFrame == 0) {
            co_await NextFrame();
            frameStart = position;
        }
    }
}

// One sound's four lines; a sound this phone has already, one listed before under the same
// id, or one that is refused, is skipped. A sound the file lacks ends the sounds.
UserCageImporterExporter::ImportRun::SoundRead UserCageImporterExporter::ImportRun::ReadSound(
    int index) {
    QByteArrayView id, friendlyName, contents, extension;
    if (!ReadNextValueFromData(data, GetExternalSoundKey(index, EXTERNAL_SOUND_ID_KEY), position,
                               id) ||
        !ReadNextValueFromData(data, GetExternalSoundKey(index, EXTERNAL_SOUND_FRIENDLYNAME_KEY),
                               position, friendlyName) ||
        !ReadNextValueFromData(data, GetExternalSoundKey(index, EXTERNAL_SOUND_CONTENTS_KEY),
                               position, contents) ||
        !ReadNextValueFromData(data, GetExternalSoundKey(index, EXTERNAL_SOUND_EXTENSION_KEY),
                               position, extension) ||
        id.isEmpty() || friendlyName.isEmpty() || contents.isEmpty() || extension.isEmpty()) {
        return SoundRead::Stop;
    }
    const PelmoraAudioManager* manager = PelmoraAudioManager::Instance();
    if (!manager) {
        qCWarning(lcFiles) << "no audio manager; embedded sounds are not restored";
        return SoundRead::Stop;
    }
    // The sound's four lines have been read whole, so a sound that is refused is skipped and
    // the next one read; its balls get the default sound.
    if (id.size() > UserCageManager::MAX_TEXT_LENGTH) {
        qCWarning(lcFiles) << "embedded sound with an id of" << id.size() << "bytes";
        return SoundRead::Skipped;
    }
    const QString soundId = QString::fromUtf8(id);
    if (embeddedSounds.contains(id) || manager->FindAudioElementById(soundId)) {
        return SoundRead::Skipped;
    }
    // The extension becomes part of a file name: only the known sound types.
    if (!IsAllowedSoundExtension(extension)) {
        qCWarning(lcFiles) << "embedded sound with a refused extension, length" << extension.size();
        return SoundRead::Skipped;
    }
    embeddedSounds.insert(id, EmbeddedSound{index, friendlyName, contents, extension});
    return SoundRead::Listed;
}

// The file's sound with this id, written into the staging folder the first time a ball uses
// it; none when the file has no such sound or it cannot be written or does not decode.
RoutineOf<std::shared_ptr<AudioElement>> UserCageImporterExporter::ImportRun::RestoreSound(
    QString id) {
    if (const auto done = restoredSounds.constFind(id); done != restoredSounds.cend()) {
        co_return done.value();
    }
    const EmbeddedSound sound = embeddedSounds.value(id.toUtf8());
    std::shared_ptr<AudioElement> restored;
    const QString path = NewSoundPath(sound.index, QString::fromLatin1(sound.extension).toLower());
    if (IsInDataFolder(path)) {
        std::function<JobResult()> write = [keep = file, contents = sound.contents,
                                            staged = StagedPath(path)] {
            return WriteSound(contents, staged);
        };
        const JobResult written = co_await RunWorkerJob(std::move(write));
        filesCreated.append(written.files);
        if (written.ok) {
            QString soundName = RawText(sound.friendlyName);
            if (CutText(soundName)) {
                warnings.append(FillTemplate("TemplateImportWarningSoundNameCut",
                                             QString::number(sound.index + 1),
                                             QString::number(UserCageManager::MAX_TEXT_LENGTH)));
            }
            restored = AudioElement::CreateExternalSound(id, soundName, path);
        }
    }
    restoredSounds.insert(id, restored);
    co_return restored;
}

// The cage's name and colour; none when either line is missing.
std::optional<UserCageImporterExporter::ImportRun::NameAndColour>
UserCageImporterExporter::ImportRun::ReadNameAndColour() {
    QByteArrayView value;
    if (!ReadNextValueFromData(data, Latin1(CAGE_NAME_KEY), position, value)) {
        return std::nullopt;
    }
    NameAndColour heading;
    heading.name = DecodeText(value);
    if (CutText(heading.name)) {
        warnings.append(FillTemplate("TemplateImportWarningNameCut",
                                     QString::number(UserCageManager::MAX_TEXT_LENGTH)));
    }
    if (!ReadNextFieldFromData(data, Latin1(CAGE_COLOUR_KEY), position, heading.colour,
                               Color::White())) {
        return std::nullopt;
    }
    return heading;
}

// The ball count and the order; none when the file announces no ball.
std::optional<UserCageImporterExporter::ImportRun::BallCount>
UserCageImporterExporter::ImportRun::ReadBallCount() {
    int announced = 0;
    if (!ReadNextFieldFromData(data, Latin1(CAGE_NUMBEROFBALLS_KEY), position, announced, 0)) {
        return std::nullopt;
    }
    BallCount count;
    const qsizetype saved = position;
    QByteArrayView value;
    if (!ReadNextValueFromData(data, Latin1(CAGE_ORDERSTRING_KEY), position, value)) {
        position = saved;
        count.order.SetDefaultOrder(qBound(0, announced, MAX_BALLS), QString());
    } else if (announced > MAX_BALLS ||
               !count.order.LoadFromString(announced, ReadOrderText(value, announced))) {
        // Beyond the limit the order cannot fit the balls read, so it is not even parsed:
        // the count would otherwise size the parser's tables.
        count.order.SetDefaultOrder(qBound(0, announced, MAX_BALLS), QString());
    }
    if (announced <= 0) {
        return std::nullopt;
    }
    count.toRead = announced;
    if (announced > MAX_BALLS) {
        warnings.append(Text("ImportWarningTooManyOptions"));
        count.toRead = MAX_BALLS;
    }
    return count;
}

// Each ball in a frame of its own, up to the first that cannot be read. The pictures of the
// next few balls are restored on the pool meanwhile, so that a ball's is mostly there by the
// time it is the ball's turn; everything else happens in ball order as ever.
RoutineOf<UserCage::BallList> UserCageImporterExporter::ImportRun::ReadBalls(
    int toRead, const ProgressCallback& onProgress) {
    UserCage::BallList balls;
    for (int b = 0; b < toRead; ++b) {
        if (onProgress) {
            onProgress(b, toRead);
        }
        co_await EndOfFrame();
        ReadAhead(toRead);
        std::shared_ptr<UserCageBall> ball = co_await FinishBall(toRead);
        if (!ball) {
            break;
        }
        balls.append(std::move(ball));
    }
    ahead.clear();
    co_return balls;
}

namespace {

// Balls read ahead at most: enough to keep every worker busy while the main thread finishes
// a ball a frame, few enough that what waits stays small.
std::size_t LookAhead() {
    return std::size_t(qBound(2, WorkerTask<JobResult>::Workers(WorkerPool::Disk), 16));
}

// Memory that pictures decoding at the same time may hold together; a picture larger than
// this is restored alone, as any picture is on a single worker.
constexpr qint64 kDecodeBudget = qint64(256) << 20;

// What decoding an embedded picture may hold, told by its first bytes; a picture whose
// header lies beyond them counts as the whole budget.
qint64 PictureDecodeBytes(QByteArrayView base64) {
    constexpr qsizetype kHeaderBase64 = (qsizetype(64) << 10) / 3 * 4;
    QByteArray start;
    if (!Base64::Decode(base64.first(qMin(base64.size(), kHeaderBase64)), start)) {
        return 0;  // the restore stops at the Base64
    }
    const qint64 bytes = Texture::DecodeBytes(start, PelmoraTextureTools::LoadLimits());
    return bytes < 0 ? kDecodeBudget : bytes;
}

}  // namespace

// Reads the fields of the balls ahead, then starts their pictures in ball order while the
// pictures decoding together fit the budget. The first picture waiting always starts when
// nothing else decodes, however large it is.
void UserCageImporterExporter::ImportRun::ReadAhead(int toRead) {
    const std::size_t window = LookAhead();
    while (!ballsEnded && nextBall < toRead && ahead.size() < window) {
        AheadBall next;
        next.index = nextBall++;
        next.fields = ReadBallFields(next.index);
        ballsEnded = !next.fields.complete;
        if (!next.fields.picture.isEmpty()) {
            next.decodeBytes = PictureDecodeBytes(next.fields.picture);
        }
        ahead.push_back(std::move(next));
    }
    qint64 decoding = 0;
    for (const AheadBall& ball : ahead) {
        if (ball.picture && !ball.picture->IsDone()) {
            decoding += ball.decodeBytes;
        }
    }
    for (AheadBall& ball : ahead) {
        if (ball.fields.picture.isEmpty() || ball.picture) {
            continue;
        }
        if (decoding > 0 && decoding + ball.decodeBytes > kDecodeBudget) {
            break;
        }
        StartPicture(ball);
        decoding += ball.decodeBytes;
    }
}

// The picture's names are taken now, in ball order, so the counter goes up as it always did.
void UserCageImporterExporter::ImportRun::StartPicture(AheadBall& ball) {
    ball.paths = NewPicturePaths(pictureCounter);
    ball.picture = RestorePicture(ball.fields.picture, ball.paths);
}

// The first ball ahead, with its picture restored; none when a field was missing, which ends
// the balls.
RoutineOf<std::shared_ptr<UserCageBall>> UserCageImporterExporter::ImportRun::FinishBall(
    int toRead) {
    if (ahead.empty()) {
        co_return nullptr;
    }
    JobResult restored;
    if (!ahead.front().fields.picture.isEmpty()) {
        if (!ahead.front().picture) {
            StartPicture(ahead.front());
        }
        const std::shared_ptr<PendingJob> job = ahead.front().picture;
        while (!job->IsDone()) {
            co_await NextFrame();
            ReadAhead(toRead);
        }
        restored = job->Take();
    }
    const AheadBall read = std::move(ahead.front());
    ahead.pop_front();
    const int index = read.index;
    BallFields ball = read.fields;
    QString picturePath;
    if (!ball.picture.isEmpty()) {
        if (ball.complete) {
            filesCreated.append(restored.files);
        } else {
            // The ball is dropped, so nothing will name its picture.
            restored.DeleteFiles();
        }
        if (!restored.ok) {
            warnings.append(
                FillTemplate("TemplateImportWarningBadImage", QString::number(index + 1)));
        }
        if (restored.companionOk) {
            picturePath = read.paths.big;
        }
    }
    // A sound of the file counts as there for a ball that is dropped, and is restored only
    // for one that is kept.
    if (ball.soundMissing && !ball.soundIdCut && embeddedSounds.contains(ball.soundId.toUtf8())) {
        if (ball.complete) {
            ball.sound = co_await RestoreSound(ball.soundId);
        }
        ball.soundMissing = ball.complete && !ball.sound;
    }
    if (ball.soundMissing) {
        warnings.append(FillTemplate("TemplateImportWarningSoundNotAvailable", ball.soundId));
        const auto* manager = qobject_cast<DrumvoltaAudioManager*>(PelmoraAudioManager::Instance());
        ball.sound = manager ? manager->GetDefaultResultSound() : nullptr;
    }
    if (!ball.complete) {
        co_return nullptr;
    }
    if (ball.textCut) {
        warnings.append(FillTemplate("TemplateImportWarningBallTextCut", QString::number(index + 1),
                                     QString::number(UserCageManager::MAX_TEXT_LENGTH)));
    }
    // A ball without copies could never be drawn, and the drum holds no more than this.
    if (const int limited = qBound(1, ball.numCopies, UserCageManager::MAX_BALL_COPIES);
        limited != ball.numCopies) {
        warnings.append(FillTemplate("TemplateImportWarningCopiesSet", QString::number(index + 1),
                                     QString::number(limited)));
        ball.numCopies = limited;
    }
    co_return std::make_shared<UserCageBall>(ball.text, ball.colour, picturePath, ball.sound,
                                             ball.alignment, ball.numCopies,
                                             PelmoraColorTools::ColorToString(ball.textColour));
}

UserCageImporterExporter::ImportRun::BallFields UserCageImporterExporter::ImportRun::ReadBallFields(
    int index) {
    BallFields ball;
    QByteArrayView value;
    if (!ReadNextValueFromData(data, GetBallKey(index, CAGE_BALL_TEXT_KEY), position, value)) {
        return ball;
    }
    ball.text = DecodeText(value);
    ball.textCut = CutText(ball.text);
    if (!ReadNextFieldFromData(data, GetBallKey(index, CAGE_BALL_COLOR_KEY), position, ball.colour,
                               Tools::GetDefaultOptionColour(index)) ||
        !ReadNextValueFromData(data, GetBallKey(index, CAGE_BALL_PICTURE_KEY), position, value)) {
        return ball;
    }
    ball.picture = value;
    if (!ReadNextFieldFromData(data, GetBallKey(index, CAGE_BALL_SOUND_KEY), position, ball.sound,
                               ball.soundId, &ball.soundIdCut)) {
        return ball;
    }
    ball.soundMissing = !ball.sound;
    if (!ReadNextFieldFromData(data, GetBallKey(index, CAGE_BALL_RESULTTEXTALIGNMENT_KEY), position,
                               ball.alignment, ResultTextAlignment::Id::Middle) ||
        !ReadNextFieldFromData(data, GetBallKey(index, CAGE_BALL_NUMCOPIES_KEY), position,
                               ball.numCopies, 1)) {
        return ball;
    }
    const qsizetype saved = position;
    if (!ReadNextFieldFromData(data, GetBallKey(index, CAGE_BALL_TEXTCOLOR_KEY), position,
                               ball.textColour, Color::Black())) {
        position = saved;
    }
    ball.complete = true;
    return ball;
}

// The cage picture, optional; the empty path when there is none or it cannot be used.
RoutineOf<QString> UserCageImporterExporter::ImportRun::ReadCagePicture() {
    QByteArrayView value;
    if (!ReadNextValueFromData(data, Latin1(CAGE_PICTURE_KEY), position, value) ||
        value.isEmpty()) {
        co_return QString();
    }
    const Tools::ImageFilePaths paths = NewPicturePaths(pictureCounter);
    JobResult restored = co_await WaitForJob(RestorePicture(value, paths));
    filesCreated.append(restored.files);
    if (!restored.ok) {
        warnings.append(Text("ErrorReadingImage"));
        co_return QString();
    }
    co_return restored.companionOk ? paths.big : QString();
}

// The picture and its thumbnail, written into the staging folder on the pool.
std::shared_ptr<PendingJob> UserCageImporterExporter::ImportRun::RestorePicture(
    QByteArrayView base64, const Tools::ImageFilePaths& paths) {
    return std::make_shared<PendingJob>(
        [keep = file, base64, big = StagedPath(paths.big), small = StagedPath(paths.small)] {
            return WritePicture(base64, big, small);
        });
}
