#pragma once

#include <QString>
#include <memory>

#include "platform/Routine.h"

class AudioClip;

// One sound the app knows: a built-in result sound, a drum sound, music, or a file the user
// added. Its fields are fixed once made; only the decoded clip comes and goes.
class AudioElement : public std::enable_shared_from_this<AudioElement> {
public:
    enum class eAudioType { SoundEffect = 0, BackgroundMusic = 1 };
    enum class eLoadType { Static = 0, DynamicResources = 1, DynamicExternal = 2 };

    virtual ~AudioElement();
    AudioElement(const AudioElement&) = delete;
    AudioElement& operator=(const AudioElement&) = delete;

    static std::shared_ptr<AudioElement> CreateStockStaticSound(const QString& id,
                                                                const QString& friendlyName,
                                                                std::shared_ptr<AudioClip> clip,
                                                                float pitch);
    static std::shared_ptr<AudioElement> CreateStockDynamicSound(const QString& id,
                                                                 const QString& friendlyName,
                                                                 const QString& filename,
                                                                 float pitch);
    // User files always play at their recorded pitch.
    static std::shared_ptr<AudioElement> CreateExternalSound(const QString& id,
                                                             const QString& friendlyName,
                                                             const QString& filename);
    static std::shared_ptr<AudioElement> CreateStockStaticBackgroundMusic(
        const QString& id, std::shared_ptr<AudioClip> clip, float pitch);

    QString Id() const { return id; }
    QString FriendlyName() const { return friendlyName; }
    QString Filename() const { return filename; }
    eAudioType Type() const { return type; }
    eLoadType LoadType() const { return loadType; }
    float Pitch() const { return pitch; }

    bool IsLoadTypeStatic() const { return loadType == eLoadType::Static; }
    bool IsLoadTypeDynamicResources() const { return loadType == eLoadType::DynamicResources; }
    bool IsLoadTypeDynamicExternal() const { return loadType == eLoadType::DynamicExternal; }

    // The clip; a built-in resource is loaded here on first use (synchronously, they are
    // small). User files never load here: that is LoadClipFromExternalFile's job.
    std::shared_ptr<AudioClip> GetAudioClip();
    bool HasAudioClip() const { return clip != nullptr; }

    // Starts decoding the user file in the background on `host`; the clip arrives on the main
    // thread a frame or more later. Does nothing for other sounds or when the clip is here.
    // Calls are not merged: whichever load finishes last sets the clip.
    void LoadClipFromExternalFile(RoutineHost& host);

    // Forgets a dynamic clip so that only the sounds in use stay in memory; the next use
    // loads it again. Static clips stay.
    void UnloadAudioClip();

    bool IsSameAs(const AudioElement& other) const { return id == other.id; }

    virtual QString GetSoundPath() const { return QString(); }
    virtual bool IsAvailable() const { return true; }

    // The local path of a "file://" address; any other text is taken as a path already.
    static QString PathFromFileAddress(const QString& address);

protected:
    AudioElement(QString id, QString friendlyName, QString filename,
                 std::shared_ptr<AudioClip> clip, float pitch, eAudioType type, eLoadType loadType);

private:
    static Routine LoadExternalClip(std::weak_ptr<AudioElement> target, QString address);

    QString id;
    QString friendlyName;
    QString filename;
    std::shared_ptr<AudioClip> clip;
    eAudioType type;
    eLoadType loadType;
    float pitch;
};
