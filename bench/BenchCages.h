#pragma once

#include <QString>
#include <memory>

class DrumvoltaAudioManager;
class UserCage;

namespace BenchCages {

constexpr int kFullCages = 100;

// A cage of 500 balls; `variant` changes every field of every ball.
std::shared_ptr<UserCage> MakeFullCage(int variant);

// A closed store of kFullCages full cages (350,000 ball keys), built once per run; empty
// when it could not be built. The caller copies it before opening it.
QString FullCagesStore();

// An audio manager for the sounds the cages name, when there is none; gone with the guard,
// so that an app built later makes its own.
class AudioGuard {
public:
    AudioGuard();
    ~AudioGuard();
    AudioGuard(const AudioGuard&) = delete;
    AudioGuard& operator=(const AudioGuard&) = delete;

private:
    std::unique_ptr<DrumvoltaAudioManager> audio;
};

}  // namespace BenchCages
