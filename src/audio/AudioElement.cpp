#include "audio/AudioElement.h"

#include "platform/AudioClip.h"
#include "platform/Log.h"
#include "platform/Routine.h"

namespace {

const QString kFileScheme = QStringLiteral("file://");

}  // namespace

AudioElement::AudioElement(QString id, QString friendlyName, QString filename,
                           std::shared_ptr<AudioClip> clip, float pitch, eAudioType type,
                           eLoadType loadType)
    : id(std::move(id)),
      friendlyName(std::move(friendlyName)),
      filename(std::move(filename)),
      clip(std::move(clip)),
      type(type),
      loadType(loadType),
      pitch(pitch) {}

AudioElement::~AudioElement() = default;

std::shared_ptr<AudioElement> AudioElement::CreateStockStaticSound(const QString& id,
                                                                   const QString& friendlyName,
                                                                   std::shared_ptr<AudioClip> clip,
                                                                   float pitch) {
    return std::shared_ptr<AudioElement>(
        new AudioElement(id, friendlyName, QString(), std::move(clip), pitch,
                         eAudioType::SoundEffect, eLoadType::Static));
}

std::shared_ptr<AudioElement> AudioElement::CreateStockDynamicSound(const QString& id,
                                                                    const QString& friendlyName,
                                                                    const QString& filename,
                                                                    float pitch) {
    return std::shared_ptr<AudioElement>(new AudioElement(id, friendlyName, filename, nullptr,
                                                          pitch, eAudioType::SoundEffect,
                                                          eLoadType::DynamicResources));
}

std::shared_ptr<AudioElement> AudioElement::CreateExternalSound(const QString& id,
                                                                const QString& friendlyName,
                                                                const QString& filename) {
    return std::shared_ptr<AudioElement>(new AudioElement(id, friendlyName, filename, nullptr, 1.0f,
                                                          eAudioType::SoundEffect,
                                                          eLoadType::DynamicExternal));
}

std::shared_ptr<AudioElement> AudioElement::CreateStockStaticBackgroundMusic(
    const QString& id, std::shared_ptr<AudioClip> clip, float pitch) {
    return std::shared_ptr<AudioElement>(new AudioElement(
        id, id, QString(), std::move(clip), pitch, eAudioType::BackgroundMusic, eLoadType::Static));
}

std::shared_ptr<AudioClip> AudioElement::GetAudioClip() {
    if (clip) {
        return clip;
    }
    if (loadType != eLoadType::DynamicResources) {
        return nullptr;
    }
    const QString path = GetSoundPath();
    if (path.isEmpty()) {
        return nullptr;
    }
    // A missing resource is logged by the loader and plays as silence.
    clip = AudioClip::LoadFromResource(path);
    return clip;
}

void AudioElement::LoadClipFromExternalFile(RoutineHost& host) {
    if (loadType != eLoadType::DynamicExternal || clip) {
        return;
    }
    host.StartRoutine(LoadExternalClip(weak_from_this(), kFileScheme + filename));
}

// Waits for the background decode and keeps its clip. The element is held weakly: a sound
// removed from the gallery while loading is not kept alive for a clip nobody will play.
Routine AudioElement::LoadExternalClip(std::weak_ptr<AudioElement> target, QString address) {
    std::shared_ptr<AudioClipRequest> request =
        AudioClipRequest::LoadFileAsync(PathFromFileAddress(address));
    if (!request) {
        co_return;
    }
    // A named wait, not a temporary: this compiler mishandles the lifetime of non-trivial
    // temporaries inside a co_await expression.
    RoutineWait done = WaitUntil([request] { return request->Done(); });
    co_await done;
    if (!request->Succeeded()) {
        // A missing or unreadable file simply leaves the sound silent.
        qCDebug(lcAudio) << "no clip from" << address << request->Error();
        co_return;
    }
    if (std::shared_ptr<AudioElement> element = target.lock()) {
        element->clip = request->Clip();
    }
}

void AudioElement::UnloadAudioClip() {
    if (!clip) {
        return;
    }
    switch (loadType) {
        case eLoadType::Static:
            return;
        case eLoadType::DynamicResources:
            // The resource is decoded again on the next use.
            clip.reset();
            return;
        case eLoadType::DynamicExternal:
            // A user file's clip is ours alone: free its samples even if a source still
            // holds a reference to the clip object.
            clip->ReleaseData();
            clip.reset();
            return;
    }
}

QString AudioElement::PathFromFileAddress(const QString& address) {
    return address.startsWith(kFileScheme) ? address.mid(kFileScheme.size()) : address;
}
