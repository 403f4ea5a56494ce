/*
 * Opens the program's single OpenAL device and falls back from real output to loopback and then to
 * a silent null device. Impl owns the OpenAL handles, while the file-level pointer gives others
 * access to the open device without owning it. In loopback mode nothing plays by itself: a
 * callback at the end of each frame renders as many samples as real time has passed. Sources
 * register here so that they can release their AL objects before the context goes, and drop a
 * buffer before its clip deletes it.
 */
#include "platform/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "platform/AudioSource.h"
#include "platform/Log.h"

namespace {
constexpr int kLoopbackRate = 44100;
// After a stall (a debugger stop, a suspended laptop) render at most this much at once; the
// rest of the gap is skipped rather than mixed in one burst.
constexpr double kMaxRenderBacklogSeconds = 0.5;
// Bounds the scratch buffers: 4096 stereo frames are 8192 values.
constexpr int kRenderChunkFrames = 4096;

// Set by Open and cleared by the destructor; the caller of Open owns the device.
AudioDevice* instance = nullptr;
// Raised before use, so the first device gets 1. That leaves 0 free for clips to mean that they
// have no buffer.
std::uint64_t lastSerial = 0;

AudioDevice::Kind KindFromEnvironment(AudioDevice::Kind preferred) {
    // The environment chooses only for callers that take the default: code that asks for
    // a particular kind (tests of the null device, say) gets that kind.
    const QString value = qEnvironmentVariable("DRUMVOLTA_AUDIO").trimmed().toLower();
    if (value.isEmpty() || preferred != AudioDevice::Kind::Output) {
        return preferred;
    }
    if (value == QLatin1String("output")) {
        return AudioDevice::Kind::Output;
    }
    if (value == QLatin1String("loopback")) {
        return AudioDevice::Kind::Loopback;
    }
    if (value == QLatin1String("null")) {
        return AudioDevice::Kind::Null;
    }
    qCWarning(lcAudio) << "Ignored DRUMVOLTA_AUDIO=" << value
                       << "(expected output, loopback or null)";
    return preferred;
}

QString DeviceName(ALCdevice* device) {
    const ALCenum which = alcIsExtensionPresent(device, "ALC_ENUMERATE_ALL_EXT")
                              ? ALC_ALL_DEVICES_SPECIFIER
                              : ALC_DEVICE_SPECIFIER;
    const ALCchar* name = alcGetString(device, which);
    return name ? QString::fromUtf8(name) : QString();
}
}  // namespace

// Each Open function either succeeds with a current context or leaves device and context null, so
// the next kind can be tried on the same object.
struct AudioDevice::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    bool floatSamples = true;
    QString name;
    std::vector<float> floatScratch;
    std::vector<ALshort> shortScratch;

    // Needs an open device and takes charge of it: on failure the device is closed here, after its
    // context, and callers need no cleanup of their own.
    bool MakeContext(const ALCint* attributes) {
        context = alcCreateContext(device, attributes);
        if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
            if (context) {
                alcDestroyContext(context);
                context = nullptr;
            }
            alcCloseDevice(device);
            device = nullptr;
            return false;
        }
        return true;
    }

    bool OpenOutput() {
        device = alcOpenDevice(nullptr);
        if (!device) {
            return false;
        }
        name = DeviceName(device);
        return MakeContext(nullptr);
    }

    bool OpenLoopback() {
        // Asked with a null device because none is open yet. The functions belong to an extension,
        // so they are looked up at run time, and loopback is given up if one is missing.
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            return false;
        }
        auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        auto isFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
            alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!openLoopback || !isFormatSupported || !renderSamples) {
            return false;
        }
        device = openLoopback(nullptr);
        if (!device) {
            return false;
        }
        // Float is preferred and 16-bit is the fallback; RenderLoopback follows this flag. A
        // device that supports neither is closed again.
        floatSamples =
            isFormatSupported(device, kLoopbackRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) == ALC_TRUE;
        if (!floatSamples &&
            isFormatSupported(device, kLoopbackRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT) != ALC_TRUE) {
            alcCloseDevice(device);
            device = nullptr;
            return false;
        }
        name = DeviceName(device);
        // Plain stereo panning: the rendered samples are what tests measure.
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                     ALC_STEREO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,
                                     floatSamples ? ALC_FLOAT_SOFT : ALC_SHORT_SOFT,
                                     ALC_FREQUENCY,
                                     kLoopbackRate,
                                     ALC_HRTF_SOFT,
                                     ALC_FALSE,
                                     0};
        return MakeContext(attributes);
    }

    // The order matters: the context must not be current when it is destroyed, and OpenAL does not
    // close a device that still has contexts. Cleared pointers make a second call do nothing.
    void Close() {
        if (context) {
            if (alcGetCurrentContext() == context) {
                alcMakeContextCurrent(nullptr);
            }
            alcDestroyContext(context);
            context = nullptr;
        }
        if (device) {
            alcCloseDevice(device);
            device = nullptr;
        }
    }
};

// The serial is taken even by a null device. The Impl made here is empty until Open puts the
// opened one in its place.
AudioDevice::AudioDevice(FrameLoop& loop, Kind kind)
    : kind(kind), serial(++lastSerial), impl(std::make_unique<Impl>()), frameLoop(&loop) {}

std::unique_ptr<AudioDevice> AudioDevice::Open(FrameLoop& loop, Kind preferred) {
    if (instance) {
        qCWarning(lcAudio) << "An audio device is already open; not opening another";
        return nullptr;
    }
    const Kind wanted = KindFromEnvironment(preferred);
    auto impl = std::make_unique<Impl>();
    // Stays Null when nothing opens, so a machine without sound still gets a device object. Open
    // returns none only while another device exists.
    Kind kind = Kind::Null;
    if (wanted == Kind::Output && impl->OpenOutput()) {
        kind = Kind::Output;
    } else if (wanted != Kind::Null && impl->OpenLoopback()) {
        kind = Kind::Loopback;
    }

    std::unique_ptr<AudioDevice> device(new AudioDevice(loop, kind));
    device->impl = std::move(impl);
    instance = device.get();
    if (kind == Kind::Loopback) {
        AudioDevice* self = device.get();
        // Starts the clock at opening, so the first Pump renders only the time since then.
        self->lastPumpTime = loop.RealTimeSinceStartup();
        // The callback holds a plain pointer, which is why the destructor resets the subscription
        // before anything else.
        self->pump = loop.Subscribe(FrameStage::EndOfFrame, [self] { self->Pump(); });
    }
    qCInfo(lcAudio).noquote() << "Audio device:" << device->Description();
    return device;
}

AudioDevice::~AudioDevice() {
    pump.Reset();
    // Sources let go of their AL sources while the context is still current.
    const std::vector<AudioSource*> open = sources;
    // Walks a copy of the list, so a source that removes itself while closing does not disturb the
    // loop.
    for (AudioSource* source : open) {
        source->DeviceClosing();
    }
    sources.clear();
    impl->Close();
    if (instance == this) {
        instance = nullptr;
    }
}

AudioDevice* AudioDevice::Instance() {
    return instance;
}

const char* AudioDevice::KindName(Kind kind) {
    switch (kind) {
        case Kind::Output:
            return "output";
        case Kind::Loopback:
            return "loopback";
        case Kind::Null:
            return "null";
    }
    return "unknown";
}

QString AudioDevice::Description() const {
    QString text = QString::fromLatin1(KindName(kind));
    if (!impl->name.isEmpty()) {
        text += QStringLiteral(" (%1)").arg(impl->name);
    }
    if (kind == Kind::Loopback) {
        text += QStringLiteral(", %1 Hz stereo %2")
                    .arg(loopbackRate)
                    .arg(impl->floatSamples ? QStringLiteral("float") : QStringLiteral("int16"));
    }
    return text;
}

void AudioDevice::RenderLoopback(int frames) {
    if (kind != Kind::Loopback || frames <= 0) {
        return;
    }
    while (frames > 0) {
        // A request for 10000 frames is rendered as 4096, 4096 and 1808.
        const int chunk = std::min(frames, kRenderChunkFrames);
        frames -= chunk;
        const std::size_t values = static_cast<std::size_t>(chunk) * 2;
        if (impl->floatSamples) {
            impl->floatScratch.resize(values);
            // Rendered even when the result is not kept, because rendering is what moves the
            // playing sources forward.
            impl->renderSamples(impl->device, impl->floatScratch.data(), chunk);
            if (keepRendered) {
                rendered.insert(rendered.end(), impl->floatScratch.begin(),
                                impl->floatScratch.end());
            }
        } else {
            impl->shortScratch.resize(values);
            impl->renderSamples(impl->device, impl->shortScratch.data(), chunk);
            if (keepRendered) {
                for (const ALshort value : impl->shortScratch) {
                    // Scales to the float range: -32768 becomes -1 and 16384 becomes 0.5.
                    rendered.push_back(static_cast<float>(value) / 32768.0f);
                }
            }
        }
    }
}

std::vector<float> AudioDevice::TakeRendered() {
    std::vector<float> taken;
    // Leaves the collected samples empty, so each sample is handed out once.
    taken.swap(rendered);
    return taken;
}

void AudioDevice::Pump() {
    const double now = frameLoop->RealTimeSinceStartup();
    // Held between 0 and half a second: at 44100 Hz, a stall of ten seconds renders 22050 frames.
    // The full time is still stored as the last pump, which is what skips the rest.
    const double elapsed = std::clamp(now - lastPumpTime, 0.0, kMaxRenderBacklogSeconds);
    lastPumpTime = now;
    pendingFrames += elapsed * loopbackRate;
    // The fraction is carried over, so rounding does not slow the sound down. At 44100 Hz and 144
    // frames a second, each step is 306.25: three pumps render 306 and the fourth 307.
    const double whole = std::floor(pendingFrames);
    pendingFrames -= whole;
    RenderLoopback(static_cast<int>(whole));
}

void AudioDevice::AddSource(AudioSource* source) {
    // Null and already listed sources are ignored. The list holds plain pointers, so a source has
    // to be removed before it is destroyed.
    if (source && std::find(sources.begin(), sources.end(), source) == sources.end()) {
        sources.push_back(source);
    }
}

void AudioDevice::RemoveSource(AudioSource* source) {
    // Does nothing for a source that is not listed.
    sources.erase(std::remove(sources.begin(), sources.end(), source), sources.end());
}

void AudioDevice::DetachBuffer(unsigned buffer) {
    // 0 is OpenAL's "no buffer", so there is nothing to detach.
    if (buffer == 0) {
        return;
    }
    for (AudioSource* source : sources) {
        source->DetachBufferIfUsing(buffer);
    }
}
