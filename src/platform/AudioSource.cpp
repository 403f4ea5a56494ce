/*
 * Runs one sound channel along two paths: with an AL source, OpenAL holds the position and playing
 * state; without one, both are worked out from the frame loop's clock and the pitch. A source id
 * of zero selects the clock path, tested afresh in each call. The constructor registers with the
 * open device, and DeviceClosing drops the AL source and the device pointer, after which the
 * object goes on by the clock. Clip, pitch, volume, loop and start offset live in members, so Play
 * can apply them to the AL source again.
 */
#include "platform/AudioSource.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "platform/AudioClip.h"
#include "platform/AudioDevice.h"
#include "platform/FrameLoop.h"
#include "platform/Log.h"

namespace {
// AL refuses a pitch of zero; this is as close to a standstill as it gets.
constexpr float kMinPitch = 0.001f;
}  // namespace

AudioSource::AudioSource() : device(AudioDevice::Instance()) {
    if (!device) {
        return;
    }
    device->AddSource(this);
    if (!device->HasMixer()) {
        return;
    }
    // Clears an error left by earlier AL calls, so that the check below speaks for alGenSources
    // alone.
    alGetError();
    ALuint id = 0;
    alGenSources(1, &id);
    if (alGetError() != AL_NO_ERROR) {
        qCWarning(lcAudio) << "Could not make an audio source; this channel keeps time only";
        return;
    }
    source = id;
    // Sounds are not placed in space: keep them at the listener whatever it does.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
}

AudioSource::~AudioSource() {
    if (source != 0) {
        const ALuint id = source;
        alSourceStop(id);
        alSourcei(id, AL_BUFFER, 0);
        alDeleteSources(1, &id);
    }
    if (device) {
        device->RemoveSource(this);
    }
}

void AudioSource::DeviceClosing() {
    if (source != 0) {
        const ALuint id = source;
        alSourceStop(id);
        alSourcei(id, AL_BUFFER, 0);
        alDeleteSources(1, &id);
        // With the id zero and the device null, the destructor neither deletes the source twice
        // nor calls into a closed device.
        source = 0;
    }
    device = nullptr;
    timerStartedAt = -1.0;
}

void AudioSource::DetachBufferIfUsing(unsigned buffer) {
    if (source == 0) {
        return;
    }
    ALint attached = 0;
    alGetSourcei(source, AL_BUFFER, &attached);
    if (static_cast<unsigned>(attached) == buffer) {
        // OpenAL refuses to delete a buffer that a source still holds, and refuses to change the
        // buffer of a playing source, hence stop first, then detach.
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
    }
}

double AudioSource::Now() {
    FrameLoop* loop = FrameLoop::Instance();
    return loop ? loop->RealTimeSinceStartup() : 0.0;
}

double AudioSource::ClipLength() const {
    return clip ? clip->LengthSeconds() : 0.0;
}

double AudioSource::TimerPosition() const {
    // For example, base 2.0, started 3 seconds ago at pitch 1.5, gives 2.0 + 3 * 1.5 = 6.5
    // seconds.
    return timerBase + (Now() - timerStartedAt) * static_cast<double>(pitch);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> newClip) {
    if (newClip == clip) {
        return;
    }
    // The start offset is kept, so the new clip begins where the last SetTime pointed.
    Stop();
    if (source != 0) {
        alSourcei(source, AL_BUFFER, 0);
    }
    clip = std::move(newClip);
}

void AudioSource::SetPitch(float value) {
    value = std::isfinite(value) ? std::max(value, kMinPitch) : 1.0f;
    if (source == 0 && IsPlaying()) {
        // Keep the position continuous across the change of speed.
        timerBase = TimerPosition();
        // The base was taken at the old pitch. Restarting the clock here makes the new pitch count
        // only from now on, not over the time already played.
        timerStartedAt = Now();
    }
    pitch = value;
    if (source != 0) {
        alSourcef(source, AL_PITCH, pitch);
    }
}

void AudioSource::SetVolume(float value) {
    volume = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 1.0f;
    if (source != 0) {
        alSourcef(source, AL_GAIN, volume);
    }
}

void AudioSource::SetLoop(bool value) {
    loop = value;
    if (source != 0) {
        alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
}

void AudioSource::SetTime(double seconds) {
    // Stored even while playing, so a later Play starts from the last seek.
    startOffset = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
    if (!IsPlaying()) {
        return;
    }
    const double length = ClipLength();
    const double position = length > 0.0 ? std::min(startOffset, length) : 0.0;
    if (source != 0) {
        alSourcef(source, AL_SEC_OFFSET, static_cast<ALfloat>(position));
    } else {
        timerBase = position;
        timerStartedAt = Now();
    }
}

double AudioSource::Time() const {
    if (!IsPlaying()) {
        // A stopped source reports where the next Play starts, not where the sound halted.
        return startOffset;
    }
    if (source != 0) {
        ALfloat offset = 0.0f;
        alGetSourcef(source, AL_SEC_OFFSET, &offset);
        return offset;
    }
    const double length = ClipLength();
    const double position = TimerPosition();
    return loop && length > 0.0 ? std::fmod(position, length) : position;
}

void AudioSource::Play() {
    Stop();
    if (!clip || !clip->HasData()) {
        return;  // silence
    }
    const double length = ClipLength();
    // Starting at or past the end plays nothing audible rather than failing.
    const double lastFrame = length - 1.0 / clip->SampleRate();
    // One second at 44100 Hz is capped one frame short of its end. The inner max keeps the upper
    // bound from going below zero, which std::clamp requires.
    const double offset = std::clamp(startOffset, 0.0, std::max(lastFrame, 0.0));
    if (source != 0) {
        const unsigned buffer = clip->BufferId();
        if (buffer == 0) {
            return;
        }
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcef(source, AL_PITCH, pitch);
        alSourcef(source, AL_GAIN, volume);
        alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        // Set before playing, the offset applies from the first mixed sample.
        alSourcef(source, AL_SEC_OFFSET, static_cast<ALfloat>(offset));
        alSourcePlay(source);
        return;
    }
    // Without a frame loop Now() stays at zero and a clip would never end, so the source is left
    // stopped.
    if (FrameLoop::Instance()) {
        timerBase = offset;
        timerStartedAt = Now();
    }
}

void AudioSource::Stop() {
    if (source != 0) {
        alSourceStop(source);
    }
    timerStartedAt = -1.0;
}

bool AudioSource::IsPlaying() const {
    if (source != 0) {
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }
    if (timerStartedAt < 0.0 || !clip || !clip->HasData()) {
        return false;
    }
    // Nothing resets the timer when a clip runs out; it simply counts as stopped once the position
    // reaches the length.
    return loop || TimerPosition() < ClipLength();
}
