#include "spin/VisitReplay.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "cages/ResultTextAlignment.h"
#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "cages/UserCageManager.h"
#include "core/AppServices.h"
#include "core/DrumvoltaApp.h"
#include "core/PelmoraApp.h"
#include "core/Scenes.h"
#include "platform/Files.h"
#include "platform/FrameLoop.h"
#include "platform/PhysicsWorld.h"
#include "platform/SceneManager.h"
#include "spin/DrumRig.h"
#include "spin/DrumRigLayout.h"
#include "spin/InterfaceSpin.h"
#include "tools/Tools.h"

namespace {

// The cage as the drum saw it: texts, copies and order from the log, the default looks.
std::shared_ptr<UserCage> CageOf(const VisitLog& log) {
    UserCage::BallList balls;
    for (std::size_t i = 0; i < log.balls.size(); ++i) {
        const VisitBall& ball = log.balls[i];
        balls.append(std::make_shared<UserCageBall>(
            ball.text, Tools::GetDefaultOptionColour(int(i)), QString(), nullptr,
            ResultTextAlignment::Id::Middle, ball.copies, QStringLiteral("000000")));
    }
    return std::make_shared<UserCage>(log.cageName, balls, QString(), QStringLiteral("FFFFFF"));
}

// The step after which nothing recorded can still happen: the last draw or input, and the
// time a drawn ball may take to come out after it.
std::int64_t EndStep(const VisitLog& log) {
    std::int64_t last = 0;
    for (const VisitInput& input : log.inputs) {
        last = std::max(last, input.step);
    }
    for (const VisitDraw& draw : log.draws) {
        last = std::max(last, draw.step);
    }
    const auto margin = std::int64_t(
        std::ceil(InterfaceSpin::DRAWN_BALL_TIMEOUT_SECONDS / double(DrumRigLayout::FIXED_STEP)));
    return last + margin + 1;
}

// Restores the process-wide data folder that the replay's services borrow.
class DataFolderGuard {
public:
    DataFolderGuard() : previous(Files::ChosenDataFolder()) {}
    ~DataFolderGuard() { Files::SetDataFolder(previous); }
    DataFolderGuard(const DataFolderGuard&) = delete;
    DataFolderGuard& operator=(const DataFolderGuard&) = delete;

private:
    QString previous;
};

bool SameCage(const VisitLog& a, const VisitLog& b) {
    return a.cageName == b.cageName && a.balls == b.balls;
}

}  // namespace

ReplayResult VisitReplay::Run(const VisitLog& log, std::int64_t maxSteps,
                              std::function<void(const VisitDraw&)> onDraw) {
    ReplayResult result;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        result.error = QStringLiteral("a replay needs a QGuiApplication");
        return result;
    }
    if (PelmoraApp::Instance() || FrameLoop::Instance() || SceneManager::Instance()) {
        result.error = QStringLiteral("the app is already running in this process");
        return result;
    }
    // What no stored cage can hold is refused before anything is built for it.
    if (log.balls.size() > std::size_t(UserCageManager::MAX_BALLS)) {
        result.error = QStringLiteral("the log has %1 balls; a cage holds at most %2")
                           .arg(log.balls.size())
                           .arg(UserCageManager::MAX_BALLS);
        return result;
    }
    for (const VisitBall& ball : log.balls) {
        if (ball.copies < 0 || ball.copies > UserCageManager::MAX_BALL_COPIES) {
            result.error = QStringLiteral("a ball of the log has %1 copies; at most %2 can be")
                               .arg(ball.copies)
                               .arg(UserCageManager::MAX_BALL_COPIES);
            return result;
        }
    }
    const QTemporaryDir folder;
    if (!folder.isValid()) {
        result.error = QStringLiteral("no temporary folder for the replay: %1")
                           .arg(folder.errorString());
        return result;
    }
    const DataFolderGuard dataFolder;

    AppServices::Options options;
    options.dataFolder = folder.path();
    options.seed = log.seed;  // the app's own draws; the visit draws from the log's seed
    options.audioDevice = AudioDevice::Kind::Null;
    AppServices services(options);
    if (!services.IsOk()) {
        result.error = QStringLiteral("the replay's store cannot be opened");
        return result;
    }
    FrameLoop& loop = services.Loop();
    loop.SetMaxFixedStepsPerFrame(1);
    loop.Tick(0.0);  // the app's long-lived objects start; no step runs

    if (!services.CageStore().AddNewCage(CageOf(log))) {
        result.error = QStringLiteral("the replay's cage cannot be stored");
        return result;
    }
    services.App().SetLastSelectedCageIndex(services.CageStore().GetNumCages() - 1);
    if (!services.Scenes().LoadSceneNow(Scenes::SPIN)) {
        result.error = QStringLiteral("the spin screen cannot be opened");
        return result;
    }
    const QPointer<InterfaceSpin> spin =
        qobject_cast<InterfaceSpin*>(services.Scenes().CurrentController());
    if (!spin) {
        result.error = QStringLiteral("the spin screen cannot be opened");
        return result;
    }
    spin->SetReplay(log);
    QObject::connect(spin.data(), &InterfaceSpin::visitDrawAdded, spin.data(), [&] {
        const VisitDraw& draw = spin->Visit().draws.back();
        result.draws.push_back(draw);
        if (onDraw) {
            onDraw(draw);
        }
    });

    // The first frame runs no step, so that an input of step 0 (before any step) is met.
    loop.Tick(0.0);
    if (!spin || !SameCage(spin->Visit(), log)) {
        result.error = QStringLiteral("the cage could not be rebuilt as the log has it");
        return result;
    }
    const PhysicsWorld& world = spin->Rig()->World();
    const std::int64_t end = EndStep(log);
    while (world.StepCount() < end) {
        if (world.StepCount() >= maxSteps) {
            result.error = QStringLiteral("the replay reached its bound of %1 steps").arg(maxSteps);
            break;
        }
        const std::int64_t before = world.StepCount();
        loop.Tick(FRAME_REAL_SECONDS);
        if (!spin) {
            result.error = QStringLiteral("the spin screen closed during the replay");
            break;
        }
        if (world.StepCount() != before + 1) {
            result.error = QStringLiteral("a replayed frame ran %1 steps, not one")
                               .arg(world.StepCount() - before);
            break;
        }
        // More draws than recorded already differ; and once every input is used and the last
        // result has shown, nothing can happen any more.
        if (result.draws.size() > log.draws.size() ||
            (!spin->HasReplayInputsLeft() && spin->GetCageState() == InterfaceSpin::STOPPED &&
             !spin->IsResultPending() && result.draws.size() >= log.draws.size())) {
            break;
        }
    }
    result.stepsRun = spin ? spin->Rig()->World().StepCount() : 0;
    return result;
}
