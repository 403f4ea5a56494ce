#pragma once

#include <memory>

class AudioClip;
class AudioSource;

// One of the platform's audio sources, remembering when it last started so that the oldest
// sound can be cut off when every channel is busy.
class AudioChannel {
public:
    // Looping is switched off on the source.
    explicit AudioChannel(std::shared_ptr<AudioSource> source);

    // Plays the source's current clip again from the start of its current settings.
    void Play();
    void Play(std::shared_ptr<AudioClip> clip, float pitch, float volume, double time);
    void Stop();
    bool IsPlaying() const;
    void Loop(bool loop);
    double GetCurrentTime() const;
    float Volume() const;
    void SetVolume(float volume);

    // True when this channel started strictly earlier than `other`.
    bool IsOldest(const AudioChannel& other) const {
        return lastStartTimestamp < other.lastStartTimestamp;
    }
    double LastStartTimestamp() const { return lastStartTimestamp; }
    AudioSource* Source() const { return source.get(); }

private:
    void MarkStart();

    std::shared_ptr<AudioSource> source;
    double lastStartTimestamp = 0.0;
};
