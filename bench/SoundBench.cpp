#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "audio/PelmoraAudioManager.h"
#include "platform/AudioClip.h"
#include "platform/AudioDevice.h"
#include "platform/FrameLoop.h"

// The cost of one sound effect on the main thread when every channel is busy, so each play
// has to find and cut off the oldest sound. Runs on the loopback device when there is one
// (a real mixer behind the sources), else on the null device.
static void BM_PlaySoundEffect(benchmark::State& state) {
    FrameLoop loop;
    std::unique_ptr<AudioDevice> device = AudioDevice::Open(loop, AudioDevice::Kind::Loopback);
    PelmoraAudioManager manager;
    manager.InitializeAudio();
    // Ten seconds of tone: nothing finishes while the benchmark runs.
    std::vector<std::int16_t> samples(10 * 22050, 1000);
    auto element = manager.RegisterStockStaticSoundEffect(
        "Busy", AudioClip::FromPcm(std::move(samples), 1, 22050, "busy"), 1.0f);
    for (int i = 0; i < manager.NumCommonAudioChannels(); ++i) {
        manager.PlaySoundEffect(element, 1.0f);
        loop.AdvanceRealTime(0.01);
    }
    for (const AudioChannel& channel : manager.GetCommonAudioChannels()) {
        if (!channel.IsPlaying()) {
            state.SkipWithError("a channel is idle before the benchmark");
            return;
        }
    }
    for (auto _ : state) {
        manager.PlaySoundEffect(element, 0.5f);
        loop.AdvanceRealTime(0.001);
    }
    state.SetLabel(device ? device->Description().toStdString() : "no device");
}
BENCHMARK(BM_PlaySoundEffect);
