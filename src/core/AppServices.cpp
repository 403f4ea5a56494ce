#include "core/AppServices.h"

#include "audio/DrumvoltaAudioManager.h"
#include "cages/StockCageManager.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"
#include "core/SceneRegistry.h"
#include "core/StoreMessages.h"
#include "files/FileOpenHelper.h"
#include "spin/ClickCorrector.h"
#include "platform/AppWindow.h"
#include "platform/FilePicker.h"
#include "device/PelmoraToast.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "text/TextProvider.h"

AppServices::AppServices(const Options& options) {
    if (!options.dataFolder.isEmpty()) {
        Files::SetDataFolder(options.dataFolder);
    }
    if (options.seed) {
        Random::Seed(*options.seed);
    } else {
        Random::InitFromEntropy();
    }

    loop = std::make_unique<FrameLoop>();
    input = std::make_unique<Input>(*loop);
    scenes = std::make_unique<SceneManager>(*loop);
    if (options.registerScenes) {
        RegisterAppScenes(*scenes, *loop);
    }

    PreferenceStore::OpenResult opened;
    store = PreferenceStore::Open(Files::InDataFolder(StoreFileName()), &opened,
                                  UserCageManager::StoreKeyGroups());
    storeFailure = opened.failure;
    if (!store) {
        qCCritical(lcApp) << "the preference store cannot be opened:" << opened.error;
    } else if (opened.recovered) {
        storeRecovered = true;
        storeMovedAside = opened.movedAsidePath;
        cagesRecovered = UserCageManager::RepairSalvagedSlots(*store);
        qCWarning(lcApp) << "the preference store was damaged; it was moved to" << storeMovedAside
                         << "and" << cagesRecovered << "cages came back";
    } else if (opened.readOnly) {
        qCWarning(lcApp) << "the preference store opened read-only:" << opened.error;
    }
    PreferenceStore::SetInstance(store.get());
    if (store) {
        store->SetWriteFailureHandler(
            [this](PreferenceStore::Failure failure) { OnStoreWriteFailed(failure); });
    }

    app = options.makeApp ? options.makeApp() : std::make_unique<DrumvoltaApp>();
    app->AddLineToLog(QStringLiteral("Random seed: %1").arg(Random::CurrentSeed()));
    // The audio manager must exist before the controller's start (the first frame), which
    // initialises it; it and the toast step after the controller in each frame.
    audio = AudioDevice::Open(*loop, options.audioDevice);
    audioManager = std::make_unique<DrumvoltaAudioManager>();
    toast = std::make_unique<PelmoraToast>();
    clickCorrector = std::make_unique<ClickCorrector>();
    filePicker = std::make_unique<FilePicker>();
    filePicker->SetFilterNames([] {
        return FilePicker::FilterNames{TextProvider::GetText(QStringLiteral("PickerFilterPictures")),
                                       TextProvider::GetText(QStringLiteral("PickerFilterSounds")),
                                       TextProvider::GetText(QStringLiteral("PickerFilterCageFiles")),
                                       TextProvider::GetText(QStringLiteral("PickerFilterAllFiles"))};
    });
    appWindow = std::make_unique<AppWindow>();
    fileOpenHelper = std::make_unique<FileOpenHelper>();
    cageStore = std::make_unique<UserCageManager>(store.get());
    stockCages = std::make_unique<StockCageManager>();
    if (storeRecovered || StoreIsReadOnly()) {
        // Told in the app's language, which the controller's start reads from the store.
        storeNotice = loop->Subscribe(FrameStage::EndOfFrame, [this] { ShowStoreNotice(); });
    }
    // The controller steps first: its start loads the settings and the cages that the
    // others (the stock catalogue reads the language) rely on.
    longLivedObjects = {app.get(),      audioManager.get(), toast.get(),
                        cageStore.get(), stockCages.get(),   clickCorrector.get()};
    longLived = loop->Subscribe(FrameStage::LongLived, [this] {
        for (Behaviour* object : longLivedObjects) {
            object->RunFrame();
        }
    });
}

AppServices::~AppServices() {
    longLived.Reset();
    storeNotice.Reset();
    if (store) {
        store->SetWriteFailureHandler({});
    }
    // Screens go before the controller and the store they report to.
    scenes.reset();
    appWindow.reset();
    stockCages.reset();
    cageStore.reset();
    fileOpenHelper.reset();
    filePicker.reset();
    clickCorrector.reset();
    app.reset();
    // Sources before the device they play on.
    toast.reset();
    audioManager.reset();
    audio.reset();
    if (PreferenceStore::Instance() == store.get()) {
        PreferenceStore::SetInstance(nullptr);
    }
    store.reset();
    input.reset();
    loop.reset();
}

void AppServices::ShowStoreNotice() {
    if (!app->IsInitialized()) {
        return;
    }
    storeNotice.Reset();
    if (storeRecovered) {
        toast->ShowToast(StoreMessages::Recovered(cagesRecovered), false);
    }
    if (StoreIsReadOnly()) {
        toast->ShowToast(StoreMessages::ReadOnlyNotice(storeFailure), false);
    }
}

void AppServices::OnStoreWriteFailed(PreferenceStore::Failure failure) {
    // The start writes a few settings; a read-only store is told once by its notice. A save
    // that fails writes many keys: one toast for them all.
    const double now = loop->RealTimeSinceStartup();
    if (!app || !app->IsInitialized() || !toast || now < nextWriteFailureToastAt) {
        return;
    }
    nextWriteFailureToastAt = now + PelmoraToast::LONG_SECONDS + PelmoraToast::GAP_SECONDS;
    toast->ShowToast(StoreMessages::ChangeNotKept(failure), false);
}

void AppServices::LoadFirstScene(const QString& sceneName) {
    scenes->LoadSceneNow(sceneName);
}
