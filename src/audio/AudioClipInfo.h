#pragma once

#include <memory>

class AudioClip;

// A piece of music waiting for the current one to fade out.
class AudioClipInfo {
public:
    AudioClipInfo(std::shared_ptr<AudioClip> clip, float pitch, float volume, double time);

    const std::shared_ptr<AudioClip>& Clip() const { return clip; }
    float Pitch() const { return pitch; }
    float Volume() const { return volume; }
    double Time() const { return time; }  // start position in seconds

private:
    std::shared_ptr<AudioClip> clip;
    float pitch;
    float volume;
    double time;
};
