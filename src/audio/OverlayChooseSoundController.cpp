/*
 * Runs the sound chooser: each tab load throws the old rows away and builds new ones from the
 * audio manager's lists, and a tap on a row plays its sound and makes it the selection that OK
 * hands back. A sound whose clip is not there yet is parked in pendingPlay, which Update polls
 * each frame. A picked file is checked and copied on a worker thread through a shared AddSoundJob,
 * while a routine waits for the result and registers it. Adding and deleting both adjust
 * selectedSound before they reload the tab, because the new rows take their on state from it.
 */
#include "audio/OverlayChooseSoundController.h"

#include <QDir>
#include <QFileInfo>
#include <QThreadPool>
#include <atomic>
#include <mutex>
#include <optional>

#include "audio/AudioElement.h"
#include "audio/PelmoraAudioManager.h"
#include "cages/UserCageManager.h"
#include "core/PelmoraApp.h"
#include "device/PelmoraToast.h"
#include "editing/Toggle.h"
#include "editing/ToggleGroup.h"
#include "files/FileOpenHelper.h"
#include "files/FileOpenHelperFileData.h"
#include "platform/AudioFileCheck.h"
#include "platform/Files.h"
#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "text/TextProvider.h"

namespace {

// Matched with the dot included, so OnExternalSoundPicked puts one before the picker's bare
// extension first.
const QStringList kSoundExtensions = {QStringLiteral(".mp3"), QStringLiteral(".wav"),
                                      QStringLiteral(".ogg")};

// The one clock for both setting and checking the pending play deadline; it stands at 0 without a
// frame loop.
double Now() {
    const FrameLoop* loop = FrameLoop::Instance();
    return loop ? loop->RealTimeSinceStartup() : 0.0;
}

void ShowLongToast(const QString& message) {
    if (PelmoraToast* toast = PelmoraToast::Instance()) {
        toast->ShowToast(message, false);
    }
}

// The check and the copy of a picked file, on a worker thread. When the chooser is gone
// before the result was taken, whoever comes last deletes the copy, so nothing is left that
// no gallery entry names.
struct AddSoundJob {
    enum class Outcome { Added, Unreadable, BadFormat, CopyFailed };

    // Set last by the worker; outcome, path and error are not to be read before it is true.
    std::atomic<bool> done{false};
    std::mutex mutex;
    bool abandoned = false;  // guarded by mutex
    Outcome outcome = Outcome::CopyFailed;
    QString path;   // the copy, when Added
    QString error;  // what went wrong otherwise

    // The acquire pairs with the worker's release store, so a reader that sees true also sees the
    // finished outcome, path and error.
    bool IsDone() const { return done.load(std::memory_order_acquire); }

    // Gives up the claim on the copy. If the worker has finished, the copy is deleted here; if
    // not, the worker finds the flag under the same lock and deletes it itself.
    void Abandon() {
        const std::lock_guard lock(mutex);
        abandoned = true;
        if (IsDone() && outcome == Outcome::Added) {
            Files::Delete(path);
        }
    }
};

// Runs on the worker thread and touches only the job and files, no chooser state. Each way out
// sets an outcome; the caller publishes it afterwards through done.
void CheckAndCopy(AddSoundJob& job, const QString& source, const QString& extension,
                  const QDateTime& localTime) {
    const qint64 size = Files::Size(source);
    if (size < 0) {
        job.outcome = AddSoundJob::Outcome::Unreadable;
        job.error = QStringLiteral("no such file");
        return;
    }
    // Refused before anything of it is read.
    if (size > OverlayChooseSoundController::MAX_SOUND_FILE_BYTES) {
        // The limit itself still passes: 1073741824 bytes are accepted, one byte more is refused.
        job.outcome = AddSoundJob::Outcome::BadFormat;
        job.error = QStringLiteral("larger than 1 GiB");
        return;
    }
    if (!AudioFileCheck::Decodes(source, &job.error)) {
        job.outcome = AddSoundJob::Outcome::BadFormat;
        return;
    }
    // Another copy may take the free name between the look and the copy: then the next.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QString path = OverlayChooseSoundController::NewSoundFilePath(extension, localTime);
        if (Files::Copy(source, path, &job.error)) {
            job.outcome = AddSoundJob::Outcome::Added;
            job.path = path;
            return;
        }
        // The copy failed although nothing holds the name, so the cause is not a taken name and
        // another name would not help.
        if (!Files::Exists(path)) {
            break;
        }
    }
    job.outcome = AddSoundJob::Outcome::CopyFailed;
}

// Whether deleting the sound's file is safe: it is a copy in the private data folder, and
// no other registered sound plays it.
bool IsOwnCopy(const AudioElement& sound, const PelmoraAudioManager& manager) {
    // Call this only after the sound has left the gallery: the loop below does not skip the sound
    // itself, so its own registry entry would count as another user of the file.
    const QString path = AudioElement::PathFromFileAddress(sound.Filename());
    const QFileInfo info(path);
    // Only files directly in the data folder count; one in a subfolder has a different parent
    // directory and is left alone.
    if (path.isEmpty() || !info.isFile() ||
        info.absoluteDir() != QDir(Files::DataFolder())) {
        return false;
    }
    for (const std::shared_ptr<AudioElement>& other : manager.GetAudioCollection()) {
        if (AudioElement::PathFromFileAddress(other->Filename()) == path) {
            return false;
        }
    }
    return true;
}

// Out of the gallery, out of every stored ball, as one commit; then its file goes, as nothing
// stored names it any more. False, with everything as it was, when the store failed.
bool DeleteUserSound(PelmoraAudioManager& manager, const std::shared_ptr<AudioElement>& deleted,
                     const std::shared_ptr<AudioElement>& substitute) {
    PreferenceStore* store = PreferenceStore::Instance();
    std::optional<PreferenceStore::Transaction> transaction;
    // Opened before the first change, so that the gallery removal and the ball replacement are
    // committed or rolled back together. Without a store the changes are made with no transaction.
    if (store) {
        transaction.emplace(*store);
    }
    bool ok = manager.RemoveSoundFromExternalGallery(deleted->Id());
    if (ok) {
        if (UserCageManager* cages = UserCageManager::Instance()) {
            // The balls are touched only once the gallery removal has worked; a failure here also
            // prevents the commit.
            ok = cages->ReplaceSound(deleted->Id(), substitute);
        }
    }
    if (ok && transaction) {
        ok = transaction->Commit();
    }
    if (!ok) {
        // The guard rolls the store back, and with it the registry and the balls.
        qCWarning(lcAudio) << "the sound" << deleted->Id() << "could not be deleted";
        return false;
    }
    // The transaction ends before the file is touched, since a deleted file could not be rolled
    // back.
    transaction.reset();
    deleted->UnloadAudioClip();
    if (IsOwnCopy(*deleted, manager)) {
        const QString path = AudioElement::PathFromFileAddress(deleted->Filename());
        // A file that cannot be deleted is only logged: the sound is already gone from the store,
        // so the deletion still counts as done.
        if (!Files::Delete(path)) {
            qCWarning(lcAudio) << "the file of the deleted sound stays:" << path;
        }
    }
    return true;
}

}  // namespace

OverlayChooseSoundController::OverlayChooseSoundController(QObject* parent)
    : Behaviour(parent),
      toggleGroup(new ToggleGroup(this)),
      overlayTabController(new OverlayTabController(this)),
      soundGroup(new QObject(this)) {
    // One row is always on: the hidden one while no visible row is.
    toggleGroup->SetAllowSwitchOff(false);
    // The order matters: the stock tab comes first to match TAB_INDEX_DEFAULT (0), the user tab
    // second to match TAB_INDEX_EXTERNAL (1).
    overlayTabController->AddTab(QStringLiteral("SoundStock"), QString());
    overlayTabController->AddTab(QStringLiteral("SoundUser"), QString());
    overlayTabController->SetOverlayRoot(this);
    overlayTabController->SetView(VIEW_URL, this);
}

OverlayChooseSoundController::~OverlayChooseSoundController() {
    // Gone without OK or cancel (the screen was left): the setting is the user's again.
    RestoreSoundSetting();
}

void OverlayChooseSoundController::InitializeSoundOverlay(
    const QString& titleFont, const QString& titleText, std::shared_ptr<AudioElement> sound,
    SoundAction onOk, DeleteAction onDeleteExternalSound, QObject* overlayBackground) {
    PelmoraApp* app = PelmoraApp::Instance();
    // Stays -1, which is no tab index, when there is no app or it does not allow the external
    // gallery. Otherwise the chooser opens on the tab that holds the given sound, or on the stock
    // tab when there is none.
    int firstTab = -1;
    if (app && app->AllowExternalGallery()) {
        firstTab = sound && sound->IsLoadTypeDynamicExternal() ? TAB_INDEX_EXTERNAL
                                                               : TAB_INDEX_DEFAULT;
    }
    overlayTabController->SetOnOkCallback([this] { OnConfirm(); });
    overlayTabController->SetOnCancelCallback([this] { OnCancel(); });

    if (app) {
        // Read before sound is switched on; the other way round the user's own setting would be
        // lost and "on" restored in its place.
        wasSoundEnabled = app->SoundEnabled();
        // So that the sounds can be heard while choosing.
        app->SetSoundEnabled(true);
        soundSettingPending = true;
    }
    // Both start as the same sound. Taps move only selectedSound, while currentSound changes only
    // when its sound is deleted.
    selectedSound = sound;
    currentSound = std::move(sound);
    onOkCallback = std::move(onOk);
    onDeleteExternalSoundCallback = std::move(onDeleteExternalSound);
    if (overlayBackground) {
        overlayBackground->setProperty("visible", true);
    }
    // Comes last because OnTabLoaded, handed over here, reads selectedSound and must find it set.
    overlayTabController->Initialize([this](int tabIndex) { OnTabLoaded(tabIndex); }, firstTab,
                                     titleFont, overlayBackground, titleText);
}

QQmlListProperty<SoundChooserToggleController> OverlayChooseSoundController::RowsProperty() {
    return QQmlListProperty<SoundChooserToggleController>(this, &soundToggles);
}

void OverlayChooseSoundController::ClearRows() {
    const QList<SoundChooserToggleController*> old = soundToggles;
    soundToggles.clear();
    // Views let go of the old rows before they go.
    emit rowsChanged();
    QList<SoundChooserToggleController*> gone = old;
    // The hidden row is never part of soundToggles, so it has to be collected separately.
    if (hiddenToggle) {
        gone.append(hiddenToggle);
    }
    hiddenToggle = nullptr;
    for (SoundChooserToggleController* row : gone) {
        // Callbacks go off before the toggle leaves its group, so that no change on the way out is
        // taken for a tap.
        row->DisableCallback();
        row->ToggleSound()->SetGroup(nullptr);
        // Later: a row's own delete button may be what reloads the tab.
        row->deleteLater();
    }
}

// Rebuilds everything the view shows for one tab. It also serves as the refresh after a sound was
// added or deleted, so it must work from selectedSound alone and keep nothing from the previous
// rows.
void OverlayChooseSoundController::OnTabLoaded(int tabIndex) {
    ClearRows();
    PelmoraAudioManager* manager = PelmoraAudioManager::Instance();
    if (manager) {
        manager->UnloadDynamicSounds(true, true);
    }
    // A tap still waiting for its clip belongs to the rows just cleared and must not sound on the
    // new tab.
    pendingPlay.reset();
    const bool external = tabIndex == TAB_INDEX_EXTERNAL;
    AudioElementList sounds;
    if (manager) {
        sounds = external ? manager->GetSoundChooserExternalSounds()
                          : manager->GetSoundChooserStockSounds();
    }
    int chosen = -1;
    QList<SoundChooserToggleController*> rows;
    rows.reserve(sounds.size());
    for (const std::shared_ptr<AudioElement>& sound : sounds) {
        auto* row = new SoundChooserToggleController(soundGroup);
        // Compared with IsSameAs rather than by pointer, so a different object for the same sound
        // still marks its row.
        const bool isOn = selectedSound && sound->IsSameAs(*selectedSound);
        if (isOn) {
            chosen = int(rows.size());
        }
        row->Initialize(
            toggleGroup, sound->FriendlyName(), isOn, sound,
            [this](const std::shared_ptr<AudioElement>& element) { OnSelectSound(element); },
            [this](const std::shared_ptr<AudioElement>& element) {
                OnDeleteExternalSound(element);
            });
        rows.append(row);
    }
    addButtonVisible = external;
    if (external && manager) {
        // Decoded in the background; the rows show at once.
        manager->LoadDynamicExternalSounds(sounds);
    }
    // The selection is not on this tab, or there is none. The group does not allow all toggles to
    // be off, so an unseen row takes the on state and no visible row looks chosen.
    if (chosen < 0) {
        hiddenToggle = new SoundChooserToggleController(soundGroup);
        hiddenToggle->InitializeHidden(toggleGroup);
    }
    const int items = int(rows.size()) + (external ? 1 : 0);
    // The add button counts as one more item. With 5 user sounds there are 6 items, and the chosen
    // row 2 gives 1 - 2/5 = 0.6. With no chosen row the list starts at the top, and a single item
    // or none avoids dividing by zero.
    scrollPosition = items <= 1 ? 1.0 : 1.0 - qreal(std::max(chosen, 0)) / qreal(items - 1);
    soundToggles = rows;
    // Sent once all is in place: the rows, the add button and the scroll position share this
    // signal.
    emit rowsChanged();
}

void OverlayChooseSoundController::OnSelectSound(const std::shared_ptr<AudioElement>& element) {
    PelmoraAudioManager* manager = PelmoraAudioManager::Instance();
    if (!element) {
        return;
    }
    // A new tap replaces one still waiting, so only the last tapped sound plays.
    pendingPlay.reset();
    if (manager) {
        manager->StopAllSounds();
        // The user sounds the tab preloaded stay.
        manager->UnloadDynamicSounds(true, false);
        if (element->IsLoadTypeDynamicExternal() && !element->HasAudioClip()) {
            // Still loading: it plays as soon as it is here, unless that takes too long.
            pendingPlay = element;
            // Tapped at 10.0 seconds, the sound may start until 13.0.
            pendingPlayUntil = Now() + PENDING_PLAY_SECONDS;
        } else {
            manager->PlaySoundEffect(element, 1.0f);
        }
    }
    // An unavailable sound can be tapped, but the earlier selection stays and is what OK returns.
    if (element->IsAvailable()) {
        selectedSound = element;
    }
}

void OverlayChooseSoundController::Update() {
    if (!pendingPlay) {
        return;
    }
    // The clip is checked before the deadline, so one that is there by this frame still plays even
    // if the time has just run out.
    if (pendingPlay->HasAudioClip()) {
        const std::shared_ptr<AudioElement> element = std::move(pendingPlay);
        pendingPlay.reset();
        if (PelmoraAudioManager* manager = PelmoraAudioManager::Instance()) {
            manager->PlaySoundEffect(element, 1.0f);
        }
    } else if (Now() > pendingPlayUntil) {
        // A missing or broken file never loads: it stays silent.
        pendingPlay.reset();
    }
}

void OverlayChooseSoundController::OnConfirm() {
    pendingPlay.reset();
    if (PelmoraAudioManager* manager = PelmoraAudioManager::Instance()) {
        manager->StopAllSounds();
    }
    // Sound stays on after a confirmation, and stored so.
    soundSettingPending = false;
    // Gets the opening sound when no tap changed it, and null when there was none. The pending
    // flag is already cleared, so destroying the chooser from here on leaves sound switched on.
    if (onOkCallback) {
        onOkCallback(selectedSound);
    }
}

// Drops the choice without calling back to the opener. Sounds added or deleted meanwhile stay so,
// as those changes were stored when they were made.
void OverlayChooseSoundController::OnCancel() {
    pendingPlay.reset();
    for (SoundChooserToggleController* row : soundToggles) {
        row->DisableCallback();
    }
    if (PelmoraAudioManager* manager = PelmoraAudioManager::Instance()) {
        manager->UnloadDynamicSounds(true, true);
    }
    RestoreSoundSetting();
}

// Works at most once per opening: the flag is cleared first, so the destructor does nothing after
// a cancel or a confirmation.
void OverlayChooseSoundController::RestoreSoundSetting() {
    if (!soundSettingPending) {
        return;
    }
    soundSettingPending = false;
    if (PelmoraApp* app = PelmoraApp::Instance()) {
        app->SetSoundEnabled(wasSoundEnabled);
    }
}

void OverlayChooseSoundController::SetAddingSound(bool adding) {
    if (addingSound != adding) {
        addingSound = adding;
        emit addingSoundChanged();
    }
}

void OverlayChooseSoundController::OnAddNewExternalSound() {
    if (addingSound) {
        return;
    }
    FileOpenHelper* helper = FileOpenHelper::Instance();
    if (!helper) {
        ShowLongToast(TextProvider::GetText(QStringLiteral("ImportErrorNoFile")));
        return;
    }
    // The picker may answer after the chooser has been destroyed; the guarded pointer turns that
    // answer into nothing.
    const QPointer<OverlayChooseSoundController> self(this);
    helper->LaunchPickFile(FileOpenHelper::eFileType::Sound,
                           [self](const FileOpenHelperFileData& data) {
                               if (self) {
                                   self->OnExternalSoundPicked(data);
                               }
                           });
}

void OverlayChooseSoundController::OnExternalSoundPicked(const FileOpenHelperFileData& data) {
    // Checked again because addingSound is still false while a picker is open, so a second answer
    // can arrive during the copying started by the first.
    if (addingSound) {
        return;
    }
    const QString extension =
        data.OriginalExtension.isEmpty() ? QString() : QLatin1Char('.') + data.OriginalExtension;
    if (data.Path.isEmpty()) {
        // The tables hold no text under the id the picker's failure is named by.
        ShowLongToast(TextProvider::GetText(QStringLiteral("ImportErrorNoFile")));
        return;
    }
    if (!kSoundExtensions.contains(extension)) {
        ShowLongToast(TextProvider::GetText(QStringLiteral("ErrorBadFormat")));
        return;
    }
    // Set only after the refusals above, which return without a routine that would clear it again.
    SetAddingSound(true);
    StartRoutine(AddExternalSound(data, QDateTime::currentDateTime()));
}

// Takes its arguments by value because the routine goes on after the caller's references have
// ended. Whatever follows the wait runs only if the chooser still keeps the routine alive.
Routine OverlayChooseSoundController::AddExternalSound(FileOpenHelperFileData data,
                                                       QDateTime localTime) {
    const QString extension = QLatin1Char('.') + data.OriginalExtension;
    // Shared with the worker, which may outlive this routine and still needs somewhere to write
    // its result.
    auto job = std::make_shared<AddSoundJob>();
    // Ends the job's claim on the copy when this routine is destroyed before taking it.
    struct Taken {
        std::shared_ptr<AddSoundJob> job;
        bool taken = false;
        ~Taken() {
            if (!taken) {
                job->Abandon();
            }
        }
    } guard{job};
    // Captures the job and plain values but not the chooser, which may be gone while this runs.
    QThreadPool::globalInstance()->start([job, source = data.Path, extension, localTime] {
        CheckAndCopy(*job, source, extension, localTime);
        // Storing done and reading abandoned happen under one lock, as in Abandon. If Abandon came
        // first, the worker sees the flag and deletes the copy; if the worker came first, Abandon
        // sees done and deletes it. Exactly one of them does.
        const std::lock_guard lock(job->mutex);
        job->done.store(true, std::memory_order_release);
        if (job->abandoned && job->outcome == AddSoundJob::Outcome::Added) {
            Files::Delete(job->path);
        }
    });
    RoutineWait finished = WaitUntil([job] { return job->IsDone(); });
    co_await finished;
    // The copy now belongs to this routine: from here on it must be either registered or deleted.
    guard.taken = true;

    // The picker's copy has served whatever the outcome.
    if (FileOpenHelper* helper = FileOpenHelper::Instance()) {
        // Not before the wait is over, since the worker reads the picked file until then.
        helper->DeleteCacheFile();
    }
    SetAddingSound(false);
    switch (job->outcome) {
        case AddSoundJob::Outcome::Unreadable:
            qCWarning(lcAudio) << "the picked sound cannot be read:" << job->error;
            ShowLongToast(TextProvider::GetText(QStringLiteral("ImportErrorNoFile")));
            co_return;
        case AddSoundJob::Outcome::BadFormat:
            qCWarning(lcAudio) << "the picked sound is refused:" << job->error;
            ShowLongToast(TextProvider::GetText(QStringLiteral("ErrorBadFormat")));
            co_return;
        case AddSoundJob::Outcome::CopyFailed:
            qCWarning(lcAudio) << "the picked sound cannot be copied:" << job->error;
            ShowLongToast(job->error);
            co_return;
        case AddSoundJob::Outcome::Added:
            break;
    }
    PelmoraAudioManager* manager = PelmoraAudioManager::Instance();
    const PelmoraApp* app = PelmoraApp::Instance();
    // A count of 4 gives "User 4"; without an app it is "User 0".
    const QString name = QStringLiteral("User {0}").replace(
        QStringLiteral("{0}"), QString::number(app ? app->NumExternalAddedSounds() : 0));
    std::shared_ptr<AudioElement> added =
        manager ? manager->AddNewSoundToExternalGallery(name, job->path, QString()) : nullptr;
    if (!added) {
        // No gallery entry names the copy, so it would otherwise stay behind in the data folder.
        Files::Delete(job->path);
        ShowLongToast(TextProvider::GetText(QStringLiteral("ErrorSavingSound")));
        co_return;
    }
    // Set before the reload, so that the new sound's row comes up switched on and scrolled to.
    selectedSound = added;
    overlayTabController->ReloadCurrentTab();
}

void OverlayChooseSoundController::OnDeleteExternalSound(
    const std::shared_ptr<AudioElement>& audioElement) {
    PelmoraAudioManager* manager = PelmoraAudioManager::Instance();
    if (!manager || !audioElement || !audioElement->IsLoadTypeDynamicExternal()) {
        return;
    }
    // Held here: the row that holds it goes with the reload.
    const std::shared_ptr<AudioElement> deleted = audioElement;
    // Fetched before the deletion, which writes it into the stored balls; the same object then
    // replaces the chooser's own references.
    const std::shared_ptr<AudioElement> substitute = manager->GetDeletedSoundSubstitute();
    manager->StopAllSounds();
    pendingPlay.reset();
    if (!DeleteUserSound(*manager, deleted, substitute)) {
        // The rows are rebuilt from the registry as it stands after the failed attempt; the
        // selection and the opener are left as they were.
        overlayTabController->ReloadCurrentTab();
        return;
    }
    if (selectedSound && selectedSound->IsSameAs(*deleted)) {
        selectedSound = substitute;
    }
    // Checked apart from selectedSound, as the user may have tapped another sound since opening.
    if (currentSound && currentSound->IsSameAs(*deleted)) {
        currentSound = substitute;
    }
    if (onDeleteExternalSoundCallback) {
        onDeleteExternalSoundCallback(deleted, substitute);
    }
    overlayTabController->ReloadCurrentTab();
}

QString OverlayChooseSoundController::NewSoundFilePath(const QString& extension,
                                                       const QDateTime& localTime) {
    const QString stem = Files::DataFolder() + Files::DirectorySeparator() +
                         QStringLiteral("sound-") +
                         localTime.toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss"));
    QString path = stem + extension;
    // With the plain name and "-1" both taken, the result ends in "-2" before the extension. The
    // name is only looked up, not reserved, which is why CheckAndCopy asks again after losing it.
    for (int counter = 1; Files::Exists(path); ++counter) {
        path = stem + QLatin1Char('-') + QString::number(counter) + extension;
    }
    return path;
}
