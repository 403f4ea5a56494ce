#include "core/AppServices.h"

#include "core/DrumvoltaApp.h"
#include "core/SceneRegistry.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"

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
        RegisterAppScenes(*scenes);
    }

    PreferenceStore::OpenResult opened;
    store = PreferenceStore::Open(Files::InDataFolder(StoreFileName()), &opened);
    if (!store) {
        qCCritical(lcApp) << "the preference store cannot be opened:" << opened.error;
    } else if (opened.recovered) {
        storeRecovered = true;
        storeMovedAside = opened.movedAsidePath;
        qCWarning(lcApp) << "the preference store was damaged; it was moved to" << storeMovedAside;
    }
    PreferenceStore::SetInstance(store.get());

    app = options.makeApp ? options.makeApp() : std::make_unique<DrumvoltaApp>();
    app->AddLineToLog(QStringLiteral("Random seed: %1").arg(Random::CurrentSeed()));
    DrumvoltaApp* controller = app.get();
    longLived = loop->Subscribe(FrameStage::LongLived, [controller] { controller->RunFrame(); });
}

AppServices::~AppServices() {
    longLived.Reset();
    // Screens go before the controller and the store they report to.
    scenes.reset();
    app.reset();
    if (PreferenceStore::Instance() == store.get()) {
        PreferenceStore::SetInstance(nullptr);
    }
    store.reset();
    input.reset();
    loop.reset();
}

void AppServices::LoadFirstScene(const QString& sceneName) {
    scenes->LoadSceneNow(sceneName);
}
