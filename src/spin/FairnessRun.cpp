/*
 * Plays whole visits to the spin screen and counts how often each ball is the first one drawn. A
 * visit starts its own services on an empty temporary folder, stores a cage, opens the spin
 * screen, waits until the drum spins, presses the stop button after a number of frames taken from
 * the seed, and finds the ball from the result text. The first failed visit ends the run, with the
 * counts so far kept.
 */
#include "spin/FairnessRun.h"

#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <random>

#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "cages/UserCageManager.h"
#include "core/AppServices.h"
#include "core/DrumvoltaApp.h"
#include "core/Scenes.h"
#include "platform/Files.h"
#include "platform/FrameLoop.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "spin/InterfaceSpin.h"
#include "tools/Tools.h"

namespace {

// A draw at fast speed takes a few seconds; a minute of frames means the drum is stuck.
constexpr int kMaxFramesPerPhase = 60 * FairnessRun::FRAMES_PER_SECOND;
// The frames of a launch before the first screen is left.
constexpr int kLaunchFrames = 3;

// Gives the process's data folder back, however the run ends.
class DataFolderRestorer {
public:
    DataFolderRestorer() : previous(Files::DataFolder()) {}
    ~DataFolderRestorer() { Files::SetDataFolder(previous); }
    DataFolderRestorer(const DataFolderRestorer&) = delete;
    DataFolderRestorer& operator=(const DataFolderRestorer&) = delete;

private:
    QString previous;
};

std::unique_ptr<AppServices> Launch(const QString& folder, std::uint64_t seed) {
    AppServices::Options options;
    options.dataFolder = folder;
    options.seed = seed;
    options.audioDevice = AudioDevice::Kind::Null;
    auto services = std::make_unique<AppServices>(options);
    if (!services->IsOk()) {
        return nullptr;
    }
    services->LoadFirstScene(Scenes::START);
    services->Loop().RunFrames(kLaunchFrames);
    return services;
}

// The texts must differ from ball to ball, because FirstDraw recognises the drawn ball by its text
// alone.
std::shared_ptr<UserCage> FairCage(int balls) {
    UserCage::BallList list;
    for (int i = 0; i < balls; ++i) {
        list.append(std::make_shared<UserCageBall>(
            FairnessRun::BallText(i + 1), Tools::GetDefaultOptionColour(i), QString(), nullptr,
            ResultTextAlignment::Id::Middle, 1, QStringLiteral("000000")));
    }
    return std::make_shared<UserCage>(QStringLiteral("Fairness"), list, QString(),
                                      QStringLiteral("FFFFFF"));
}

// The condition is checked before each frame, so one that already holds costs no frame, and again
// at the end, so one met on the last allowed frame still counts.
bool RunUntil(FrameLoop& loop, const std::function<bool()>& condition) {
    for (int i = 0; i < kMaxFramesPerPhase && !condition(); ++i) {
        loop.RunFrames(1);
    }
    return condition();
}

// One visit on a fresh install: the ball (1-based) of its first draw, or an error. Nothing
// of an earlier visit (stored counters, the clock, the fixed-step remainder) reaches it.
std::optional<int> FirstDraw(std::uint64_t seed, int balls, QString* error) {
    // Declared before the services, the folder is destroyed after them, so it is removed only once
    // they have shut down.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        *error = QStringLiteral("no temporary data folder: %1").arg(folder.errorString());
        return std::nullopt;
    }
    const std::unique_ptr<AppServices> services = Launch(folder.path(), seed);
    if (!services) {
        *error = QStringLiteral("the preference store cannot be opened");
        return std::nullopt;
    }
    UserCageManager& cages = services->CageStore();
    if (!cages.AddNewCage(FairCage(balls))) {
        *error = QStringLiteral("the cage cannot be stored");
        return std::nullopt;
    }
    DrumvoltaApp& app = services->App();
    app.SetLastSelectedCageIndex(cages.GetNumCages() - 1);
    app.SetSceneToReturn(Scenes::CAGELIST);
    app.SetCageSpinSpeed(Tools::SpinSpeed::Fast);

    FrameLoop& loop = services->Loop();
    // Seeded again after the launch and the storing of the cage, so that random numbers drawn by
    // those steps do not shift the draw's own sequence.
    Random::Seed(seed);
    if (!services->Scenes().LoadSceneNow(Scenes::SPIN)) {
        *error = QStringLiteral("the spin screen cannot be opened");
        return std::nullopt;
    }
    auto* spin = qobject_cast<InterfaceSpin*>(services->Scenes().CurrentController());
    if (!spin) {
        *error = QStringLiteral("the spin screen cannot be opened");
        return std::nullopt;
    }
    loop.RunFrames(1);
    if (!RunUntil(loop, [spin] { return spin->GetCageState() == InterfaceSpin::SPINNING; })) {
        *error = QStringLiteral("the drum never spun");
        return std::nullopt;
    }
    loop.RunFrames(FairnessRun::TouchAfterFrames(seed));
    spin->OnButtonStartStop();
    // A stopped drum is not enough: the result text is read right after this, so the result must
    // no longer be pending.
    if (!RunUntil(loop, [spin] {
            return spin->GetCageState() == InterfaceSpin::STOPPED && !spin->IsResultPending();
        })) {
        *error = QStringLiteral("the draw did not finish");
        return std::nullopt;
    }
    const QString text = spin->LastResultText();
    for (int ball = 1; ball <= balls; ++ball) {
        if (text == FairnessRun::BallText(ball)) {
            return ball;
        }
    }
    *error = QStringLiteral("the drum drew \"%1\", which is not in the cage").arg(text);
    return std::nullopt;
}

}  // namespace

// A generator of its own leaves the app's random sequence alone. The result runs from 0 to
// TOUCH_WINDOW_FRAMES - 1, and only the low 32 bits of the seed affect it.
int FairnessRun::TouchAfterFrames(std::uint64_t seed) {
    std::mt19937 touchTime(static_cast<std::mt19937::result_type>(seed));
    return int(touchTime() % TOUCH_WINDOW_FRAMES);
}

FairnessRun::Result FairnessRun::Run(const Options& options, const VisitDone& onVisit) {
    Result result;
    if (options.balls < MIN_BALLS || options.balls > MAX_BALLS) {
        result.error = QStringLiteral("a cage of %1 to %2 balls is needed").arg(MIN_BALLS).arg(MAX_BALLS);
        return result;
    }
    if (options.firstVisit < 0 || options.visits < 0) {
        result.error = QStringLiteral("visits are counted from 0");
        return result;
    }
    result.counts.assign(std::size_t(options.balls), 0);
    // Made before the first visit, since each launch is given a folder that is gone after the
    // visit.
    const DataFolderRestorer restorer;
    for (std::int64_t visit = options.firstVisit; visit < options.firstVisit + options.visits;
         ++visit) {
        // With firstSeed 100, firstVisit 50 and visits 50 the seeds are 150 to 199, the same as in
        // the second half of a run of 100 visits from 0.
        const std::uint64_t seed = options.firstSeed + std::uint64_t(visit);
        const std::optional<int> ball = FirstDraw(seed, options.balls, &result.error);
        if (!ball) {
            // The visit's own message goes in last, so a percent sign in the drawn text it may
            // quote is not taken for a place marker.
            result.error = QStringLiteral("visit %1 (seed %2): %3").arg(visit).arg(seed).arg(result.error);
            return result;
        }
        ++result.counts[std::size_t(*ball - 1)];
        ++result.visitsRun;
        if (onVisit) {
            onVisit(visit, *ball);
        }
    }
    return result;
}
