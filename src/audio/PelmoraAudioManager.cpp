/*
 * Plays the app's sounds, keeps the registry of sound elements and stores the user's own sound
 * files as numbered gallery entries. A play call looks up an element, takes its clip and hands it
 * to a channel: effects use a pool, ambient sounds use channels taken from the current screen, and
 * music goes through a waiting request that Update turns into fades frame by frame.
 * InitializeAudio has to run before effects or music can be heard, since it makes their channels.
 * Gallery changes are written to the preference store first and reach the registry only after the
 * commit, with roll-back handlers that undo the registry part.
 */
#include "audio/PelmoraAudioManager.h"

#include <QPointer>
#include <QUuid>
#include <algorithm>

#include "audio/AmbientSound.h"
#include "core/PelmoraApp.h"
#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/SceneManager.h"

namespace {

// Does not own the manager. Set by the first constructor and cleared only by the destructor of
// that same object.
PelmoraAudioManager* managerInstance = nullptr;

}  // namespace

PelmoraAudioManager::PelmoraAudioManager(QObject* parent) : Behaviour(parent) {
    // The return comes before connect, so a second manager never follows scene changes. The flag
    // also makes OnSceneStarted do nothing if it is called on that object directly.
    if (managerInstance) {
        duplicate = true;
        DestroyLater();
        return;
    }
    managerInstance = this;
    if (SceneManager* scenes = SceneManager::Instance()) {
        // Ambient sounds are taken from each screen as it is loaded.
        connect(scenes, &SceneManager::sceneChanged, this, [this] { OnSceneStarted(); });
    }
}

PelmoraAudioManager::~PelmoraAudioManager() {
    // A duplicate going away must not clear the pointer to the manager that is still in use.
    if (managerInstance == this) {
        managerInstance = nullptr;
    }
}

PelmoraAudioManager* PelmoraAudioManager::Instance() {
    return managerInstance;
}

bool PelmoraAudioManager::IsSoundEnabled() {
    // Without a controller (tools, benchmarks) the setting's default applies: sound on.
    const PelmoraApp* app = PelmoraApp::Instance();
    return !app || app->SoundEnabled();
}

// Without an app the answer is no, here and for ambient sounds, the opposite of the default for
// the sound setting.
bool PelmoraAudioManager::AppHasBackgroundMusic() {
    const PelmoraApp* app = PelmoraApp::Instance();
    return app && app->HasBackgroundMusic();
}

bool PelmoraAudioManager::AppHasAmbientSounds() {
    const PelmoraApp* app = PelmoraApp::Instance();
    return app && app->HasAmbientSounds();
}

// Brings all playback state back to the start but leaves audioCollection alone. Whether there is
// music is decided here once: if the app's answer changes later, the channel appears or goes only
// with the next call. Until the first call the pool is empty and the music channel is null, so
// effects are dropped silently and Update does nothing.
void PelmoraAudioManager::InitializeAudio() {
    // Made once, so that playing never allocates a source.
    commonAudioChannels.clear();
    // A negative count would turn into a huge unsigned size in reserve; with the clamp it gives an
    // empty pool, as the loop below does not run either.
    commonAudioChannels.reserve(std::max(0, numCommonAudioChannels));
    for (int i = 0; i < numCommonAudioChannels; ++i) {
        commonAudioChannels.emplace_back(std::make_shared<AudioSource>());
    }
    backgroundMusicAudioChannel.reset();
    if (AppHasBackgroundMusic()) {
        backgroundMusicAudioChannel =
            std::make_unique<AudioChannel>(std::make_shared<AudioSource>());
        backgroundMusicAudioChannel->Loop(true);
    }
    // The ambient list stays empty from here until OnSceneStarted fills it again.
    ambientAudioChannels.clear();
    nextClipInfo.reset();
    deltaVolume = 0.0f;
    fadeInFinalVolume = 0.0f;
    musicState = BackgroundMusicState::NoMusic;
}

// Rebuilds the ambient list for the current screen. Looping sounds start right away when sound is
// on; the others wait for PlayAmbientSound with their id.
void PelmoraAudioManager::OnSceneStarted() {
    if (duplicate || !AppHasAmbientSounds()) {
        return;
    }
    // Cleared before the screen is looked up, so that a missing screen leaves no channels of the
    // previous one behind.
    ambientAudioChannels.clear();
    const SceneManager* scenes = SceneManager::Instance();
    QObject* screen = scenes ? scenes->CurrentControllerObject() : nullptr;
    if (!screen) {
        return;
    }
    const bool soundOn = IsSoundEnabled();
    // Our sources never start by themselves, so there is no start-on-creation to switch off.
    for (AmbientSound* ambient : screen->findChildren<AmbientSound*>()) {
        AudioChannel channel(ambient->GetAudioSource());
        channel.Loop(ambient->Loop());
        ambientAudioChannels.emplace_back(ambient->Id(), channel);
        if (ambient->Loop() && soundOn) {
            // Play goes to the entry in the list, because the local channel it was made from ends
            // with this pass.
            ambientAudioChannels.back().second.Play();
        }
    }
}

// Gives the first idle channel, or else the one that has been playing longest, which the caller
// then cuts off by playing on it. With eight channels all busy, a ninth effect takes over the
// oldest of them. Null comes back only when the pool is empty.
AudioChannel* PelmoraAudioManager::ChooseCommonChannel() {
    AudioChannel* oldest = nullptr;
    for (AudioChannel& channel : commonAudioChannels) {
        if (!channel.IsPlaying()) {
            return &channel;
        }
        // Strictly earlier wins, so on equal times the one earlier in the list is cut off.
        if (!oldest || channel.IsOldest(*oldest)) {
            oldest = &channel;
        }
    }
    return oldest;
}

void PelmoraAudioManager::PlaySoundEffect(const std::shared_ptr<AudioElement>& element,
                                          float volume) {
    if (!element || !IsSoundEnabled()) {
        return;
    }
    // The clip is fetched before a channel is chosen, so an element without a clip never cuts off
    // a sound that is playing.
    std::shared_ptr<AudioClip> clip = element->GetAudioClip();
    if (!clip) {
        return;
    }
    if (AudioChannel* channel = ChooseCommonChannel()) {
        channel->Play(std::move(clip), element->Pitch(), volume, 0.0);
    }
}

// An unknown id gives a null element, which the other overload ignores without a warning.
void PelmoraAudioManager::PlaySoundEffect(const QString& id, float volume) {
    PlaySoundEffect(FindAudioElementById(id), volume);
}

// Starts nothing itself: it only stores the request, and only the newest one is kept. If music is
// at its normal volume, the old piece fades out for half a second and the new one then fades in
// for half a second, so the change takes about a second in all.
void PelmoraAudioManager::PlayBackgroundMusic(const std::shared_ptr<AudioElement>& element,
                                              float volume, double time) {
    if (!element || !IsSoundEnabled()) {
        return;
    }
    std::shared_ptr<AudioClip> clip = element->GetAudioClip();
    if (!clip) {
        return;
    }
    // Replaces any music already waiting; the per-frame step fades over to it.
    nextClipInfo.emplace(std::move(clip), element->Pitch(), volume, time);
}

void PelmoraAudioManager::PlayBackgroundMusic(const QString& id, float volume, double time) {
    PlayBackgroundMusic(FindAudioElementById(id), volume, time);
}

void PelmoraAudioManager::PlayAmbientSound(const QString& id) {
    if (!IsSoundEnabled()) {
        return;
    }
    // If two ambient sounds share an id, only the first in the list is played.
    for (auto& [ambientId, channel] : ambientAudioChannels) {
        if (ambientId == id) {
            channel.Play();
            return;
        }
    }
}

// Returns at once with the position at the moment of the call, while the fade itself runs in later
// Update calls.
double PelmoraAudioManager::StopBackgroundMusic() {
    if (!backgroundMusicAudioChannel) {
        return 0.0;
    }
    // Waiting music has to be dropped too, or it would start as soon as the fade-out reached
    // NoMusic.
    nextClipInfo.reset();
    if (musicState != BackgroundMusicState::NoMusic) {
        // At the rate of the last fade: deltaVolume is left as it is.
        musicState = BackgroundMusicState::FadeOut;
    }
    return backgroundMusicAudioChannel->GetCurrentTime();
}

void PelmoraAudioManager::StopAllSounds() {
    // The music fades out over the next frames, whereas the effect channels below are cut off
    // immediately.
    StopBackgroundMusic();
    for (AudioChannel& channel : commonAudioChannels) {
        if (channel.IsPlaying()) {
            channel.Stop();
        }
    }
}

// Stops every effect channel whichever flags are set, then unloads the clips of the matching
// elements. The elements themselves stay registered and can still be found by id.
void PelmoraAudioManager::UnloadDynamicSounds(bool dynamicResources, bool dynamicExternal) {
    for (AudioChannel& channel : commonAudioChannels) {
        channel.Stop();
    }
    for (const std::shared_ptr<AudioElement>& element : audioCollection) {
        if ((dynamicResources && element->IsLoadTypeDynamicResources()) ||
            (dynamicExternal && element->IsLoadTypeDynamicExternal())) {
            element->UnloadAudioClip();
        }
    }
    // Clips are shared: the last source or element letting go frees the samples, so there is
    // no separate sweep of unused assets to ask for.
}

// Works on the list handed in, not on the registry. Null entries are possible here and are
// skipped.
void PelmoraAudioManager::LoadDynamicExternalSounds(const AudioElementList& soundElements) {
    for (const std::shared_ptr<AudioElement>& element : soundElements) {
        if (element) {
            element->LoadClipFromExternalFile(*this);
        }
    }
}

// The check guards StepBackgroundMusic, which dereferences the channel without a test of its own.
// Without a frame loop the step gets time 0: volumes stand still, but waiting music can still move
// the state on.
void PelmoraAudioManager::Update() {
    if (backgroundMusicAudioChannel) {
        const FrameLoop* loop = FrameLoop::Instance();
        StepBackgroundMusic(loop ? loop->DeltaTime() : 0.0f);
    }
}

// Takes the rate from the current volume, so that the fade lasts FADE_SECONDS wherever it begins:
// 0.8 gives 1.6 per second and 0.2 gives 0.4 per second, both silent after half a second.
void PelmoraAudioManager::StartFadeOut() {
    deltaVolume = backgroundMusicAudioChannel->Volume() / FADE_SECONDS;
    musicState = BackgroundMusicState::FadeOut;
}

// Moves the music on by one frame, with at most one change of state per call: NoMusic, FadeIn,
// Normal, FadeOut and back to NoMusic. A waiting request interrupts FadeIn and Normal, but its
// clip is taken up only in NoMusic, so two pieces never sound together on the single channel.
void PelmoraAudioManager::StepBackgroundMusic(float frameTime) {
    AudioChannel& music = *backgroundMusicAudioChannel;
    switch (musicState) {
        case BackgroundMusicState::NoMusic:
            if (nextClipInfo) {
                // Starts at volume 0 and lets the following frames raise it. With a target of 0.8
                // and frames of 0.1 seconds, each step adds 0.16 and the target is reached after
                // about five frames.
                music.Play(nextClipInfo->Clip(), nextClipInfo->Pitch(), 0.0f, nextClipInfo->Time());
                fadeInFinalVolume = nextClipInfo->Volume();
                deltaVolume = fadeInFinalVolume / FADE_SECONDS;
                // Emptied only after its values have been read, and before the state changes: a
                // request still present in FadeIn would make the next frame fade this music out
                // again.
                nextClipInfo.reset();
                musicState = BackgroundMusicState::FadeIn;
            }
            return;
        case BackgroundMusicState::FadeIn:
            if (nextClipInfo) {
                // The request stays stored through the fade-out, which begins at whatever volume
                // the fade-in has reached.
                StartFadeOut();
                return;
            }
            {
                const float volume = music.Volume() + deltaVolume * frameTime;
                // A long frame can step past the target, so the volume is set to the exact target
                // instead of the sum. A target of 0 ends the fade on its first step.
                if (volume >= fadeInFinalVolume) {
                    music.SetVolume(fadeInFinalVolume);
                    musicState = BackgroundMusicState::Normal;
                } else {
                    music.SetVolume(volume);
                }
            }
            return;
        case BackgroundMusicState::Normal:
            if (nextClipInfo) {
                StartFadeOut();
            }
            return;
        case BackgroundMusicState::FadeOut: {
            // Waiting music is not looked at here. A request made during the fade-out just
            // replaces the stored one and leaves the fade's rate unchanged.
            const float volume = music.Volume() - deltaVolume * frameTime;
            if (volume <= 0.0f) {
                // Silent now: stop it rather than keep a looping source running at volume 0.
                // Waiting music starts on the next frame.
                music.SetVolume(0.0f);
                music.Stop();
                musicState = BackgroundMusicState::NoMusic;
            } else {
                music.SetVolume(volume);
            }
            return;
        }
    }
}

// Every addition from outside goes through here, and the null check is what lets the loops over
// audioCollection dereference elements without testing them. Ids are not compared with those
// already present. The same pointer is handed back, so the helpers below can create, register and
// return in one expression.
std::shared_ptr<AudioElement> PelmoraAudioManager::RegisterAudioElement(
    std::shared_ptr<AudioElement> element) {
    if (!element) {
        qCWarning(lcAudio) << "an empty sound cannot be registered";
        return nullptr;
    }
    audioCollection.append(element);
    return element;
}

std::shared_ptr<AudioElement> PelmoraAudioManager::RegisterStockStaticSoundEffect(
    const QString& id, const QString& friendlyName, std::shared_ptr<AudioClip> clip, float pitch) {
    return RegisterAudioElement(
        AudioElement::CreateStockStaticSound(id, friendlyName, std::move(clip), pitch));
}

std::shared_ptr<AudioElement> PelmoraAudioManager::RegisterStockStaticSoundEffect(
    const QString& id, std::shared_ptr<AudioClip> clip, float pitch) {
    // The id doubles as the friendly name.
    return RegisterStockStaticSoundEffect(id, id, std::move(clip), pitch);
}

std::shared_ptr<AudioElement> PelmoraAudioManager::RegisterStockDynamicSoundEffect(
    const QString& id, const QString& friendlyName, const QString& filename, float pitch) {
    return RegisterAudioElement(
        AudioElement::CreateStockDynamicSound(id, friendlyName, filename, pitch));
}

std::shared_ptr<AudioElement> PelmoraAudioManager::RegisterBackgroundMusic(
    const QString& id, std::shared_ptr<AudioClip> clip, float pitch) {
    return RegisterAudioElement(
        AudioElement::CreateStockStaticBackgroundMusic(id, std::move(clip), pitch));
}

// Searches in order of registration, so the first of several elements with the same id wins. Null
// for an unknown id is a normal result that the play methods accept.
std::shared_ptr<AudioElement> PelmoraAudioManager::FindAudioElementById(const QString& id) const {
    for (const std::shared_ptr<AudioElement>& element : audioCollection) {
        if (element->Id() == id) {
            return element;
        }
    }
    return nullptr;
}

bool PelmoraAudioManager::IsIdRegistered(const QString& id) const {
    return FindAudioElementById(id) != nullptr;
}

// Builds a new list that shares the elements, in registry order. WriteGallery turns that order
// into the stored entry numbers.
AudioElementList PelmoraAudioManager::GetExternalGallery() const {
    AudioElementList external;
    for (const std::shared_ptr<AudioElement>& element : audioCollection) {
        if (element->IsLoadTypeDynamicExternal()) {
            external.append(element);
        }
    }
    return external;
}

// Entry 3 with the field GALLERY_ID gives "SoundGallery/3/Id".
QString PelmoraAudioManager::GetGalleryKey(int entry, const QString& field) {
    return QStringLiteral("%1/%2/%3").arg(GALLERY_ROUTE).arg(entry).arg(field);
}

QString PelmoraAudioManager::NewSoundId() {
    // Id128: 32 lowercase hexadecimal digits, no braces or hyphens.
    return QString::fromLatin1(QUuid::createUuid().toByteArray(QUuid::Id128));
}

namespace {

// The order of the fields matters, as entries are built by position with braces: id, friendly
// name, file name.
struct GalleryEntry {
    QString id;
    QString friendlyName;
    QString filename;
};

// An entry exists only when all three of its keys do.
std::optional<GalleryEntry> ReadGalleryEntry(const PreferenceStore& store, int entry) {
    const QString idKey =
        PelmoraAudioManager::GetGalleryKey(entry, PelmoraAudioManager::GALLERY_ID);
    const QString nameKey =
        PelmoraAudioManager::GetGalleryKey(entry, PelmoraAudioManager::GALLERY_FRIENDLY_NAME);
    const QString fileKey =
        PelmoraAudioManager::GetGalleryKey(entry, PelmoraAudioManager::GALLERY_FILENAME);
    if (!store.HasKey(idKey) || !store.HasKey(nameKey) || !store.HasKey(fileKey)) {
        return std::nullopt;
    }
    // A key that exists with an empty value still makes an entry.
    // RegisterSoundsFromExternalGallery skips such an entry and reads on, whereas a missing key
    // ends its scan.
    return GalleryEntry{store.GetString(idKey), store.GetString(nameKey), store.GetString(fileKey)};
}

// Stops at the first failed write, which can leave an entry half written. The caller's transaction
// is what keeps that from being committed.
bool WriteGalleryEntry(PreferenceStore& store, int entry, const GalleryEntry& values) {
    return store.SetString(
               PelmoraAudioManager::GetGalleryKey(entry, PelmoraAudioManager::GALLERY_ID),
               values.id) &&
           store.SetString(PelmoraAudioManager::GetGalleryKey(
                               entry, PelmoraAudioManager::GALLERY_FRIENDLY_NAME),
                           values.friendlyName) &&
           store.SetString(
               PelmoraAudioManager::GetGalleryKey(entry, PelmoraAudioManager::GALLERY_FILENAME),
               values.filename);
}

// One key is enough here, whereas ReadGalleryEntry needs all three, so that the clean-up also
// reaches entries that are only partly there.
bool HasAnyGalleryKey(const PreferenceStore& store, int entry) {
    for (const QString& field :
         {PelmoraAudioManager::GALLERY_ID, PelmoraAudioManager::GALLERY_FRIENDLY_NAME,
          PelmoraAudioManager::GALLERY_FILENAME}) {
        if (store.HasKey(PelmoraAudioManager::GetGalleryKey(entry, field))) {
            return true;
        }
    }
    return false;
}

// Makes entries 0..n-1 exactly `sounds`, in order, and deletes the entries after them up to
// the first entry without any key. The registry, not the stored entry numbers, is what
// counts: entries skipped at start (empty values) would otherwise shift every number after
// them. Writes of unchanged values cost nothing, so this is cheap for a long gallery. Run
// inside a transaction.
bool WriteGallery(PreferenceStore& store, const AudioElementList& sounds) {
    const int count = static_cast<int>(sounds.size());
    for (int entry = 0; entry < count; ++entry) {
        const AudioElement& sound = *sounds.at(entry);
        if (!WriteGalleryEntry(store, entry,
                               {sound.Id(), sound.FriendlyName(), sound.Filename()})) {
            return false;
        }
    }
    // Keys left behind the first gap are deleted once they come next, before any start can
    // read them as entries.
    for (int entry = count; HasAnyGalleryKey(store, entry); ++entry) {
        for (const QString& field :
             {PelmoraAudioManager::GALLERY_ID, PelmoraAudioManager::GALLERY_FRIENDLY_NAME,
              PelmoraAudioManager::GALLERY_FILENAME}) {
            if (!store.DeleteKey(PelmoraAudioManager::GetGalleryKey(entry, field))) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// An id passed in is used as it is; only a generated one is checked against the registry and drawn
// again if taken. Gives null when the sound could not be stored, and the element is then not
// registered either.
std::shared_ptr<AudioElement> PelmoraAudioManager::AddNewSoundToExternalGallery(
    const QString& friendlyName, const QString& filename, const QString& id) {
    QString soundId = id;
    if (soundId.isEmpty()) {
        do {
            soundId = NewSoundId();
        } while (IsIdRegistered(soundId));
    }
    std::shared_ptr<AudioElement> element =
        AudioElement::CreateExternalSound(soundId, friendlyName, filename);
    return AddSoundToExternalGallery(element) ? element : nullptr;
}

bool PelmoraAudioManager::AddSoundToExternalGallery(const std::shared_ptr<AudioElement>& element) {
    if (!element || !element->IsLoadTypeDynamicExternal()) {
        return false;
    }
    PreferenceStore* store = PreferenceStore::Instance();
    if (!store) {
        qCWarning(lcAudio) << "no preference store; the sound" << element->FriendlyName()
                           << "is not added";
        return false;
    }
    AudioElementList gallery = GetExternalGallery();
    // The new sound is appended to a copy of the list, so a failed write leaves the registry as it
    // was.
    gallery.append(element);

    // The entry and the raised count land in one commit, or neither does.
    PreferenceStore::Transaction transaction(*store);
    bool written = WriteGallery(*store, gallery);
    if (written) {
        if (PelmoraApp* app = PelmoraApp::Instance()) {
            app->SetNumExternalAddedSounds(app->NumExternalAddedSounds() + 1);
        }
        // IsOk is asked after the count has been raised, because the call that raises it gives no
        // result that is checked here.
        written = transaction.IsOk() && transaction.Commit();
    }
    if (!written) {
        qCWarning(lcAudio) << "the sound" << element->FriendlyName()
                           << "could not be stored in the gallery";
        return false;
    }
    RegisterAudioElement(element);
    // Within a larger group that is rolled back, the sound was never added.
    const QPointer<PelmoraAudioManager> self(this);
    // The handler may run after the manager is gone, in which case the QPointer is null and
    // nothing happens. The captured element is compared by pointer, so another element with the
    // same id would stay.
    store->OnRollBack([self, element] {
        if (self) {
            self->audioCollection.removeAll(element);
        }
    });
    return true;
}

bool PelmoraAudioManager::RemoveSoundFromExternalGallery(const QString& soundId) {
    PreferenceStore* store = PreferenceStore::Instance();
    if (!store) {
        qCWarning(lcAudio) << "no preference store; the sound" << soundId << "is not removed";
        return false;
    }
    const AudioElementList gallery = GetExternalGallery();
    AudioElementList remaining;
    for (const std::shared_ptr<AudioElement>& element : gallery) {
        if (element->Id() != soundId) {
            remaining.append(element);
        }
    }
    // Equal sizes mean that no gallery sound has this id, so the method returns before a
    // transaction is opened.
    if (remaining.size() == gallery.size()) {
        return false;
    }

    // The whole gallery is one commit: a crash never leaves a half-shifted gallery with a
    // sound listed twice or lost.
    PreferenceStore::Transaction transaction(*store);
    // The conditions run from left to right, so Commit is reached only if every write succeeded
    // and the transaction is still sound. The registry is changed only after that.
    if (!WriteGallery(*store, remaining) || !transaction.IsOk() || !transaction.Commit()) {
        qCWarning(lcAudio) << "the sound" << soundId << "could not be removed from the gallery";
        return false;
    }
    // The positions are noted before anything is removed, in ascending order, because the
    // roll-back handler depends on both.
    QList<std::pair<qsizetype, std::shared_ptr<AudioElement>>> removed;
    for (qsizetype i = 0; i < audioCollection.size(); ++i) {
        if (audioCollection.at(i)->Id() == soundId) {
            removed.append({i, audioCollection.at(i)});
        }
    }
    audioCollection.removeIf([&soundId](const std::shared_ptr<AudioElement>& element) {
        return element->Id() == soundId;
    });
    // Within a larger group that is rolled back, the sound comes back where it was.
    const QPointer<PelmoraAudioManager> self(this);
    store->OnRollBack([self, removed] {
        if (!self) {
            return;
        }
        // Inserting in ascending order makes each old position right again. If B and D were
        // removed from A, B, C, D, then B goes back to 1, giving A, B, C, and D to 3. The clamp
        // covers a registry that has become shorter since, where the old position would lie past
        // the end.
        for (const auto& [index, element] : removed) {
            self->audioCollection.insert(std::min(index, self->audioCollection.size()), element);
        }
    });
    return true;
}

// Reads entries from 0 up to the first that lacks a key; anything stored after that gap is not
// read. Each call appends what it finds, so a second call would list the sounds twice.
void PelmoraAudioManager::RegisterSoundsFromExternalGallery() {
    const PreferenceStore* store = PreferenceStore::Instance();
    if (!store) {
        return;
    }
    for (int entry = 0;; ++entry) {
        const std::optional<GalleryEntry> values = ReadGalleryEntry(*store, entry);
        if (!values) {
            return;
        }
        // The file is not checked here: a missing one only shows when the sound fails to load.
        if (values->id.isEmpty() || values->friendlyName.isEmpty() || values->filename.isEmpty()) {
            qCWarning(lcAudio) << "gallery entry" << entry << "is incomplete and is skipped";
            // The number is skipped, not the rest of the gallery. If entry 1 of 0 to 2 is skipped,
            // the registry holds two sounds, and the next rewrite of the gallery stores the former
            // entry 2 under number 1.
            continue;
        }
        RegisterAudioElement(
            AudioElement::CreateExternalSound(values->id, values->friendlyName, values->filename));
    }
}
