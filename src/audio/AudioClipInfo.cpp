/*
 * Moves the clip reference in and stores the three playback settings as given.
 */
#include "audio/AudioClipInfo.h"

#include "platform/AudioClip.h"

AudioClipInfo::AudioClipInfo(std::shared_ptr<AudioClip> clip, float pitch, float volume,
                             double time)
    : clip(std::move(clip)), pitch(pitch), volume(volume), time(time) {}
