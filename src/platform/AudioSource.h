#pragma once

#include <memory>

class AudioClip;
class AudioDevice;

// One channel of sound: plays one clip with a pitch, a volume and a start position.
// Works on every kind of device; on the null device it only keeps time.
class AudioSource {
public:
    AudioSource();  // on AudioDevice::Instance(); silent when there is none
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    void SetClip(std::shared_ptr<AudioClip> clip);
    std::shared_ptr<AudioClip> Clip() const { return clip; }
    void SetPitch(float pitch);
    float Pitch() const { return pitch; }
    void SetVolume(float volume);
    float Volume() const { return volume; }
    void SetLoop(bool loop);
    bool Loop() const { return loop; }
    // Play position in seconds of the clip.
    void SetTime(double seconds);
    double Time() const;

    void Play();
    void Stop();
    bool IsPlaying() const;

private:
    std::shared_ptr<AudioClip> clip;
    float pitch = 1.0f;
    float volume = 1.0f;
    bool loop = false;
    double startOffset = 0.0;
    unsigned source = 0;
    // null device bookkeeping: real time at which play started
    double nullStartedAt = -1.0;
};
