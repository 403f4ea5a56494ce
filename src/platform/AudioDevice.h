#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "platform/FrameLoop.h"

// The app's sound output over OpenAL. Without an output device (CI, Xvfb) it renders into
// memory through OpenAL's loopback extension, pumped once per frame in real time, so that
// everything works silently and tests can read the mixed samples; without even that, a
// null device that plays nothing but still keeps time, so "is playing" stays truthful.
class AudioDevice {
public:
    enum class Kind { Output, Loopback, Null };

    // preferred: Output falls back to Loopback, then Null. DRUMVOLTA_AUDIO=output|loopback|null
    // overrides the preference.
    static std::unique_ptr<AudioDevice> Open(FrameLoop& loop, Kind preferred = Kind::Output);
    ~AudioDevice();

    static AudioDevice* Instance();  // the open device, or none

    Kind GetKind() const { return kind; }
    QString Description() const;
    int LoopbackSampleRate() const { return loopbackRate; }

    // Loopback only: renders `frames` stereo frames at once (also done by the frame pump)
    // and keeps them for TakeRendered().
    void RenderLoopback(int frames);
    // The stereo float samples rendered since the last call, interleaved.
    std::vector<float> TakeRendered();
    // Keep rendered samples for tests (off by default, so a long run does not grow memory).
    void SetKeepRendered(bool keep) { keepRendered = keep; }

    struct Impl;
    Impl* GetImpl() const { return impl.get(); }

private:
    AudioDevice(FrameLoop& loop, Kind kind);
    void Pump();

    Kind kind;
    int loopbackRate = 44100;
    bool keepRendered = false;
    std::vector<float> rendered;
    double pendingFrames = 0.0;
    std::unique_ptr<Impl> impl;
    FrameLoop::Subscription pump;
};
