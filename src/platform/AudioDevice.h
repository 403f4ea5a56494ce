#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/FrameLoop.h"

class AudioSource;

// The app's sound output over OpenAL. Without an output device (CI, Xvfb) it renders into
// memory through OpenAL's loopback extension, pumped once per frame in real time, so that
// everything works silently and tests can read the mixed samples; without even that, a
// null device that plays nothing but still keeps time, so "is playing" stays truthful.
class AudioDevice {
public:
    enum class Kind { Output, Loopback, Null };

    // preferred: Output falls back to Loopback, then Null. With the default preference,
    // DRUMVOLTA_AUDIO=output|loopback|null chooses instead. Only one device is open at a time: a second Open while one
    // is open gives none.
    static std::unique_ptr<AudioDevice> Open(FrameLoop& loop, Kind preferred = Kind::Output);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    static AudioDevice* Instance();  // the open device, or none
    static const char* KindName(Kind kind);

    Kind GetKind() const { return kind; }
    QString Description() const;
    int LoopbackSampleRate() const { return loopbackRate; }
    // True when OpenAL is behind this device (Output or Loopback), so sources and buffers exist.
    bool HasMixer() const { return kind != Kind::Null; }
    // Tells this device apart from earlier ones, whose buffers died with them.
    std::uint64_t Serial() const { return serial; }

    // Loopback only: renders `frames` stereo frames at once (also done by the frame pump)
    // and keeps them for TakeRendered() when keeping is on.
    void RenderLoopback(int frames);
    // The stereo float samples rendered since the last call, interleaved.
    std::vector<float> TakeRendered();
    // Keep rendered samples for tests (off by default, so a long run does not grow memory).
    void SetKeepRendered(bool keep) { keepRendered = keep; }

    // Bookkeeping of the sources made on this device, so that a buffer can be detached from
    // them before it is deleted and they can let go of their AL source when the device closes.
    void AddSource(AudioSource* source);
    void RemoveSource(AudioSource* source);
    // Stops every source that plays `buffer` and detaches it.
    void DetachBuffer(unsigned buffer);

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
    double lastPumpTime = 0.0;
    std::uint64_t serial = 0;
    std::vector<AudioSource*> sources;
    std::unique_ptr<Impl> impl;
    FrameLoop* frameLoop = nullptr;
    FrameLoop::Subscription pump;
};
