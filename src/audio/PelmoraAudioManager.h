#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "audio/AudioChannel.h"
#include "audio/AudioClipInfo.h"
#include "audio/AudioElement.h"
#include "platform/Behaviour.h"

class AudioClip;
class AudioSource;

using AudioElementList = QList<std::shared_ptr<AudioElement>>;

// The single owner of everything that sounds: the registry of known sounds, a fixed pool of
// effect channels, optional background music with fades and ambient sounds of the current
// screen, and the gallery of the user's own sound files in the preference store.
class PelmoraAudioManager : public Behaviour {
    Q_OBJECT
public:
    enum class BackgroundMusicState { NoMusic = 0, FadeIn = 1, Normal = 2, FadeOut = 3 };

    // Half a second from silence to the target volume, or from the current volume to silence.
    static constexpr float FADE_SECONDS = 0.5f;

    static inline const QString GALLERY_ROUTE = QStringLiteral("SoundGallery");
    static inline const QString GALLERY_ID = QStringLiteral("Id");
    static inline const QString GALLERY_FRIENDLY_NAME = QStringLiteral("FriendlyName");
    static inline const QString GALLERY_FILENAME = QStringLiteral("Filename");

    // The first manager becomes Instance; a later one destroys itself at once.
    explicit PelmoraAudioManager(QObject* parent = nullptr);
    ~PelmoraAudioManager() override;

    static PelmoraAudioManager* Instance();
    bool IsDuplicate() const { return duplicate; }

    // How many effect channels InitializeAudio makes.
    int NumCommonAudioChannels() const { return numCommonAudioChannels; }
    void SetNumCommonAudioChannels(int count) { numCommonAudioChannels = count; }

    virtual void InitializeAudio();
    // Takes the ambient sounds of the screen that has just been loaded.
    virtual void OnSceneStarted();

    // Playing.
    void PlaySoundEffect(const std::shared_ptr<AudioElement>& element, float volume);
    void PlaySoundEffect(const QString& id, float volume);
    void PlayBackgroundMusic(const std::shared_ptr<AudioElement>& element, float volume,
                             double time);
    void PlayBackgroundMusic(const QString& id, float volume, double time);
    void PlayAmbientSound(const QString& id);
    void StopAllSounds();
    // Fades the music out; gives its play position in seconds (0 without music).
    double StopBackgroundMusic();
    void UnloadDynamicSounds(bool dynamicResources, bool dynamicExternal);
    void LoadDynamicExternalSounds(const AudioElementList& soundElements);

    // Registry.
    std::shared_ptr<AudioElement> RegisterAudioElement(std::shared_ptr<AudioElement> element);
    std::shared_ptr<AudioElement> RegisterStockStaticSoundEffect(const QString& id,
                                                                 const QString& friendlyName,
                                                                 std::shared_ptr<AudioClip> clip,
                                                                 float pitch);
    std::shared_ptr<AudioElement> RegisterStockStaticSoundEffect(const QString& id,
                                                                 std::shared_ptr<AudioClip> clip,
                                                                 float pitch);
    std::shared_ptr<AudioElement> RegisterStockDynamicSoundEffect(const QString& id,
                                                                  const QString& friendlyName,
                                                                  const QString& filename,
                                                                  float pitch);
    std::shared_ptr<AudioElement> RegisterBackgroundMusic(const QString& id,
                                                          std::shared_ptr<AudioClip> clip,
                                                          float pitch);
    std::shared_ptr<AudioElement> FindAudioElementById(const QString& id) const;
    const AudioElementList& GetAudioCollection() const { return audioCollection; }

    virtual AudioElementList GetSoundChooserStockSounds() const { return {}; }
    AudioElementList GetSoundChooserExternalSounds() const { return GetExternalGallery(); }
    virtual std::shared_ptr<AudioElement> GetDeletedSoundSubstitute() const { return nullptr; }

    // The user's gallery. Adding gives none when the entry could not be stored.
    std::shared_ptr<AudioElement> AddNewSoundToExternalGallery(const QString& friendlyName,
                                                               const QString& filename,
                                                               const QString& id = QString());
    // Adds a user sound made elsewhere (an imported one) as it is, under its own id; false
    // when it is no user sound or the entry could not be stored.
    bool AddSoundToExternalGallery(const std::shared_ptr<AudioElement>& element);
    // False when the id is not in the gallery (nothing changes then) or the store failed.
    // Adding and removing rewrite the stored gallery from the registry in one commit.
    bool RemoveSoundFromExternalGallery(const QString& soundId);
    AudioElementList GetExternalGallery() const;
    void RegisterSoundsFromExternalGallery();

    static QString GetGalleryKey(int entry, const QString& field);

    // State, for the screens and for tests.
    BackgroundMusicState MusicState() const { return musicState; }
    const std::vector<AudioChannel>& GetCommonAudioChannels() const { return commonAudioChannels; }
    const AudioChannel* GetBackgroundMusicAudioChannel() const {
        return backgroundMusicAudioChannel.get();
    }
    const std::vector<std::pair<QString, AudioChannel>>& GetAmbientAudioChannels() const {
        return ambientAudioChannels;
    }

protected:
    void Update() override;

private:
    static bool IsSoundEnabled();
    static bool AppHasBackgroundMusic();
    static bool AppHasAmbientSounds();
    AudioChannel* ChooseCommonChannel();
    void StepBackgroundMusic(float frameTime);
    void StartFadeOut();
    bool IsIdRegistered(const QString& id) const;
    static QString NewSoundId();

    AudioElementList audioCollection;
    std::vector<std::pair<QString, AudioChannel>> ambientAudioChannels;
    // Eight: the spin screen overlaps the drum's collision, the swipe and the ball's result
    // sound (which can run long when it is the user's own), and the sound chooser's previews
    // come on top when several are tapped in a row. Eight keeps a quick preview from cutting
    // off a sound that is still meant to be heard, at a fixed cost of eight idle sources.
    int numCommonAudioChannels = 8;
    std::vector<AudioChannel> commonAudioChannels;
    std::unique_ptr<AudioChannel> backgroundMusicAudioChannel;
    BackgroundMusicState musicState = BackgroundMusicState::NoMusic;
    float fadeInFinalVolume = 0.0f;
    float deltaVolume = 0.0f;
    std::optional<AudioClipInfo> nextClipInfo;
    bool duplicate = false;
};
