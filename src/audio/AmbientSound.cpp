/*
 * Shares ownership of its audio source, so the source lives at least as long as this object.
 */
#include "audio/AmbientSound.h"

#include "platform/AudioSource.h"

AmbientSound::AmbientSound(QString id, std::shared_ptr<AudioSource> audioSource, bool loop,
                           QObject* parent)
    : QObject(parent), audioSource(std::move(audioSource)), id(std::move(id)), loop(loop) {}

AmbientSound::~AmbientSound() = default;
