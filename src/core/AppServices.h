#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/AudioDevice.h"
#include "platform/FrameLoop.h"
#include "platform/PreferenceStore.h"

class AppWindow;
class Behaviour;
class DrumvoltaApp;
class ClickCorrector;
class FileOpenHelper;
class FilePicker;
class StockCageManager;
class UserCageManager;
class DrumvoltaAudioManager;
class Input;
class PelmoraToast;
class SceneManager;

// The app's long-lived services, built in dependency order: frame loop, input, scenes,
// preference store, app controller. The app's main and the headless tests use the same.
class AppServices {
public:
    struct Options {
        QString dataFolder;                 // empty: the platform's app data location
        std::optional<std::uint64_t> seed;  // empty: seeded from the system's entropy
        bool registerScenes = true;
        // Makes the app controller; empty: a DrumvoltaApp. Tests pass their own subclass.
        std::function<std::unique_ptr<DrumvoltaApp>()> makeApp;
        // Tests choose Loopback (to read what was mixed) or Null.
        AudioDevice::Kind audioDevice = AudioDevice::Kind::Output;
    };

    explicit AppServices(const Options& options);
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    // False when not even a fresh preference store could be opened; StoreFailure() says why.
    bool IsOk() const { return store != nullptr; }
    PreferenceStore::Failure StoreFailure() const { return storeFailure; }
    // The store's file was damaged and has been moved aside, with the cages that could
    // still be read; the user is told once the app has started.
    bool StoreWasRecovered() const { return storeRecovered; }
    QString StoreMovedAsidePath() const { return storeMovedAside; }
    int CagesRecovered() const { return cagesRecovered; }
    // The store opened for reading only (StoreFailure() says why); the user is told at
    // start, and again, now and then, when a change is not kept.
    bool StoreIsReadOnly() const { return store && store->IsReadOnly(); }

    FrameLoop& Loop() { return *loop; }
    SceneManager& Scenes() { return *scenes; }
    Input& InputState() { return *input; }
    PreferenceStore* Store() { return store.get(); }
    DrumvoltaApp& App() { return *app; }
    AudioDevice* Audio() { return audio.get(); }
    DrumvoltaAudioManager& AudioManager() { return *audioManager; }
    PelmoraToast& Toast() { return *toast; }
    UserCageManager& CageStore() { return *cageStore; }
    FilePicker& Picker() { return *filePicker; }
    FileOpenHelper& Files() { return *fileOpenHelper; }
    StockCageManager& StockCages() { return *stockCages; }
    // The app's window, once main or a view test hands it over.
    AppWindow& Window() { return *appWindow; }

    // Loads the first screen at once; its first frame runs after the controller's start.
    void LoadFirstScene(const QString& sceneName);

    static QString StoreFileName() { return QStringLiteral("preferences.sqlite"); }

private:
    std::unique_ptr<FrameLoop> loop;
    std::unique_ptr<Input> input;
    std::unique_ptr<SceneManager> scenes;
    std::unique_ptr<PreferenceStore> store;
    std::unique_ptr<DrumvoltaApp> app;
    std::unique_ptr<AudioDevice> audio;
    std::unique_ptr<DrumvoltaAudioManager> audioManager;
    std::unique_ptr<PelmoraToast> toast;
    std::unique_ptr<ClickCorrector> clickCorrector;
    std::unique_ptr<FilePicker> filePicker;
    std::unique_ptr<FileOpenHelper> fileOpenHelper;
    std::unique_ptr<UserCageManager> cageStore;
    std::unique_ptr<StockCageManager> stockCages;
    std::unique_ptr<AppWindow> appWindow;
    std::vector<Behaviour*> longLivedObjects;
    FrameLoop::Subscription longLived;
    void ShowStoreNotice();
    void OnStoreWriteFailed(PreferenceStore::Failure failure);

    bool storeRecovered = false;
    QString storeMovedAside;
    int cagesRecovered = 0;
    PreferenceStore::Failure storeFailure = PreferenceStore::Failure::None;
    FrameLoop::Subscription storeNotice;
    double nextWriteFailureToastAt = 0.0;
};
