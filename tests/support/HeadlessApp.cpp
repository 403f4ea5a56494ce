#include "HeadlessApp.h"

#include <QDir>

#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "platform/Behaviour.h"
#include "tools/Tools.h"

namespace headless_detail {

// With a given folder ownFolder stays empty, so nothing here removes that folder at the end.
Surroundings::Surroundings(const QString& folder) {
    if (folder.isEmpty()) {
        ownFolder.emplace();
        dataFolder = ownFolder->Path();
    } else {
        dataFolder = folder;
    }
}

}  // namespace headless_detail

namespace {

AppServices::Options ServicesOptions(const HeadlessApp::Options& options, const QString& folder) {
    AppServices::Options services;
    services.dataFolder = folder;
    services.seed = options.seed;
    services.registerScenes = options.registerScenes;
    services.makeApp = options.makeApp;
    services.audioDevice = options.audioDevice;
    return services;
}

}  // namespace

HeadlessApp::HeadlessApp(const Options& options)
    : Surroundings(options.dataFolder), AppServices(ServicesOptions(options, dataFolder)) {
    for (const QString& name : options.standIns) {
        Scenes().Register(name, options.standIn ? options.standIn
                                                : SceneManager::Factory([] {
                                                      return new Behaviour();
                                                  }));
    }
    if (options.beforeFirstScene) {
        options.beforeFirstScene(*this);
    }
    if (!options.firstScene.isEmpty()) {
        LoadFirstScene(options.firstScene);
        Frames(options.firstFrames);
    }
}

HeadlessApp::HeadlessApp(std::uint64_t seed, const QStringList& standIns,
                         const QString& dataFolder)
    : HeadlessApp([&] {
          Options options;
          options.seed = seed;
          options.standIns = standIns;
          options.dataFolder = dataFolder;
          return options;
      }()) {}

QString HeadlessApp::DataFile(const QString& name) const {
    return QDir(dataFolder).filePath(name);
}

// Checks before each frame and once after the last: 3 allows three frames and four checks, and 0
// checks once without running a frame.
bool HeadlessApp::RunUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) {
            return true;
        }
        Frames(1);
    }
    return condition();
}

// Texts count from 1 but colours from index 0, so the first ball takes the first default colour.
std::shared_ptr<UserCage> PlainCage(const QString& name, int balls, const QString& ballPrefix,
                                    int copies) {
    UserCage::BallList list;
    for (int i = 0; i < balls; ++i) {
        list.append(std::make_shared<UserCageBall>(
            ballPrefix + QString::number(i + 1), Tools::GetDefaultOptionColour(i), QString(),
            nullptr, ResultTextAlignment::Id::Middle, copies, QStringLiteral("000000")));
    }
    return std::make_shared<UserCage>(name, list, QString(), QStringLiteral("FFFFFF"));
}
