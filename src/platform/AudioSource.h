#pragma once

#include <memory>

class AudioClip;
class AudioDevice;

// One channel of sound: plays one clip with a pitch, a volume and a start position.
// Works on every kind of device; on the null device (or with no device) it only keeps time,
// by the frame loop's real time, so IsPlaying and Time stay truthful.
class AudioSource {
public:
    AudioSource();  // on AudioDevice::Instance(); silent when there is none
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    // A different clip stops the source.
    void SetClip(std::shared_ptr<AudioClip> clip);
    std::shared_ptr<AudioClip> Clip() const { return clip; }
    // Above zero; anything else is raised to a small positive pitch.
    void SetPitch(float pitch);
    float Pitch() const { return pitch; }
    // 0 to 1.
    void SetVolume(float volume);
    float Volume() const { return volume; }
    void SetLoop(bool loop);
    bool Loop() const { return loop; }
    // Play position in seconds of the clip. While playing, seeks; otherwise it is where the
    // next Play starts, and what Time() reports.
    void SetTime(double seconds);
    double Time() const;

    // Plays the clip from the start position with the current settings. A clip without data
    // (or none) is silence: the source is then not playing.
    void Play();
    void Stop();
    bool IsPlaying() const;

private:
    friend class AudioDevice;
    void DetachBufferIfUsing(unsigned buffer);
    void DeviceClosing();
    double ClipLength() const;
    double TimerPosition() const;  // null-device play position, not wrapped
    static double Now();

    std::shared_ptr<AudioClip> clip;
    float pitch = 1.0f;
    float volume = 1.0f;
    bool loop = false;
    double startOffset = 0.0;
    AudioDevice* device = nullptr;
    unsigned source = 0;  // the AL source, 0 when there is no mixer
    // Without a mixer: real time at which the position was last `timerBase` (-1: stopped).
    double timerStartedAt = -1.0;
    double timerBase = 0.0;
};
