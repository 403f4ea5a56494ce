#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "FakeDeviceServices.h"
#include "TempDataDir.h"
#include "core/AppServices.h"
#include "platform/SceneManager.h"

class Behaviour;
class UserCage;

namespace headless_detail {
// What the services need before they are made and must outlive them.
struct Surroundings {
    explicit Surroundings(const QString& folder);
    std::optional<TempDataDir> ownFolder;
    QString dataFolder;
    FakeDeviceServices device;
};
}  // namespace headless_detail

// The app's services as the app builds them, without a window, for tests and benchmarks: a
// data folder of its own (or the one given), a silent audio device, a manual clock and device
// services that record. Screens named as stand-ins are empty screens, so that a road can end
// there; the first screen is loaded and given the frames of a launch.
class HeadlessApp : private headless_detail::Surroundings, public AppServices {
public:
    struct Options {
        std::uint64_t seed = 1;
        QStringList standIns;
        // Makes each stand-in; empty: a plain screen that does nothing.
        SceneManager::Factory standIn;
        QString firstScene = QStringLiteral("Start");  // empty: none is loaded
        int firstFrames = 3;
        // Runs once the services exist, before the first screen (to store settings first).
        std::function<void(AppServices&)> beforeFirstScene;
        QString dataFolder;  // empty: a temporary folder of its own
        bool registerScenes = true;
        AudioDevice::Kind audioDevice = AudioDevice::Kind::Null;
        std::function<std::unique_ptr<DrumvoltaApp>()> makeApp;
    };

    explicit HeadlessApp(const Options& options);
    // The usual launch: "Start" and three frames, with the given stand-ins.
    HeadlessApp(std::uint64_t seed, const QStringList& standIns,
                const QString& dataFolder = QString());
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    using Surroundings::device;
    QString DataFolder() const { return dataFolder; }
    QString DataFile(const QString& name) const;

    void Frames(int n) { Loop().RunFrames(n); }
    // Runs frames until the condition holds; false after `maxFrames`.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames);
    QString Active() { return Scenes().ActiveSceneName(); }
    template <typename T>
    T* Current() {
        return qobject_cast<T*>(Scenes().CurrentController());
    }
};

// A cage of `balls` balls with the texts `ballPrefix` + 1, 2 …, default colours, black text
// and `copies` copies each.
std::shared_ptr<UserCage> PlainCage(const QString& name, int balls, const QString& ballPrefix,
                                    int copies = 1);
