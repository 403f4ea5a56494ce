#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "TestSounds.h"
#include "audio/DrumvoltaAudioManager.h"
#include "core/AppServices.h"
#include "core/DrumvoltaApp.h"
#include "platform/AudioClip.h"
#include "platform/FrameLoop.h"

// One run of the app's services with a silent audio device, after the controller's start
// (so the audio manager is initialised and the gallery registered).
class SoundTestRun {
public:
    explicit SoundTestRun(AudioDevice::Kind kind = AudioDevice::Kind::Null,
                          std::function<std::unique_ptr<DrumvoltaApp>()> makeApp = {}) {
        AppServices::Options options;
        options.registerScenes = false;
        options.seed = 1;
        options.audioDevice = kind;
        options.makeApp = std::move(makeApp);
        services = std::make_unique<AppServices>(options);
        services->Loop().RunFrames(1);
    }

    AppServices& Services() { return *services; }
    FrameLoop& Loop() { return services->Loop(); }
    DrumvoltaAudioManager& Manager() { return services->AudioManager(); }
    DrumvoltaApp& App() { return services->App(); }
    PreferenceStore& Store() { return *services->Store(); }

    // Runs frames, letting real time pass for background work, until `done` holds.
    bool RunUntil(const std::function<bool()>& done, int maxMilliseconds = 5000) {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > maxMilliseconds) {
                return false;
            }
            QThread::msleep(2);
            Loop().RunFrames(1);
        }
        return true;
    }

private:
    std::unique_ptr<AppServices> services;
};

// A mono sine tone, long enough to keep a channel busy for the whole test.
inline std::shared_ptr<AudioClip> ToneClip(const QString& name, double seconds = 10.0,
                                           int rate = 8000) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * 440.0 * i / rate));
    }
    return AudioClip::FromPcm(std::move(samples), 1, rate, name);
}

// Writes a 16-bit mono PCM wav file with a sine tone, as a user's own sound file would be.
inline bool WriteToneWav(const QString& path, double seconds = 0.5, int rate = 22050) {
    const QByteArray data = ToneWav(seconds, rate);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}
