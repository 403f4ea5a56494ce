/*
 * Drives one shared audio source and stamps each start, so that channels can be compared by age.
 * Both Play overloads stamp first, then stop the source before starting it again. Without a
 * source, the playback calls do nothing and the getters report not playing, or zero.
 */
#include "audio/AudioChannel.h"

#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/FrameLoop.h"

AudioChannel::AudioChannel(std::shared_ptr<AudioSource> source) : source(std::move(source)) {
    if (this->source) {
        this->source->SetLoop(false);
    }
}

void AudioChannel::MarkStart() {
    const FrameLoop* loop = FrameLoop::Instance();
    // Without a frame loop the stamp is 0.0, the same as for a channel that never started.
    lastStartTimestamp = loop ? loop->RealTimeSinceStartup() : 0.0;
}

void AudioChannel::Play() {
    if (!source) {
        return;
    }
    MarkStart();
    source->Stop();
    source->Play();
}

void AudioChannel::Play(std::shared_ptr<AudioClip> clip, float pitch, float volume, double time) {
    if (!source) {
        return;
    }
    MarkStart();
    source->Stop();
    // The clip goes first so that a new clip cannot reset the start position set after it.
    source->SetClip(std::move(clip));
    source->SetTime(time);
    source->SetPitch(pitch);
    source->SetVolume(volume);
    source->Play();
}

void AudioChannel::Stop() {
    if (source) {
        source->Stop();
    }
}

bool AudioChannel::IsPlaying() const {
    return source && source->IsPlaying();
}

// The setting carries over to later plays, since neither Play overload sets it again.
void AudioChannel::Loop(bool loop) {
    if (source) {
        source->SetLoop(loop);
    }
}

double AudioChannel::GetCurrentTime() const {
    return source ? source->Time() : 0.0;
}

float AudioChannel::Volume() const {
    return source ? source->Volume() : 0.0f;
}

void AudioChannel::SetVolume(float volume) {
    if (source) {
        source->SetVolume(volume);
    }
}
