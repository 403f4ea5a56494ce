/*
 * Runs one visit to the spin screen as a state machine: LOADING, SPINNING, STOPPING, STOPPED, then
 * SPINNING again for the next draw. Inputs take effect in Update, between frames, while the rig's
 * state is judged in AfterPhysicsStep, and coroutines handle the waits of loading and of showing a
 * result. Loads, spins, stops, shakes and speed changes go into the visit log with the physics
 * step they came at. A replay seeds the same generator and feeds those inputs back at their steps,
 * in place of the touches and the clock.
 */
#include "spin/InterfaceSpin.h"

#include <QDateTime>
#include <QPointer>
#include <algorithm>

#include "audio/AudioElement.h"
#include "audio/DrumvoltaAudioManager.h"
#include "audio/PelmoraAudioManager.h"
#include "cages/ResultTextAlignment.h"
#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"
#include "core/Scenes.h"
#include "files/PelmoraShare.h"
#include "platform/FrameLoop.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PhysicsWorld.h"
#include "platform/Random.h"
#include "platform/SpeechOutput.h"
#include "platform/SpriteImageProvider.h"
#include "spin/Ball.h"
#include "spin/DrawRecorder.h"
#include "spin/DrumRig.h"
#include "spin/DrumRigLayout.h"
#include "spin/DrumViewModel.h"
#include "spin/OverlaySpinMenuController.h"
#include "spin/PresenterViewController.h"
#include "spin/ResultBallController.h"
#include "spin/ResultBallLook.h"
#include "spin/ResultOverlayController.h"
#include "spin/SpinAccelerometer.h"
#include "text/PelmoraLanguageTools.h"
#include "text/TextProvider.h"
#include "tools/PelmoraColorTools.h"
#include "tools/PelmoraTextureTools.h"
#include "tools/PelmoraTools.h"
#include "tools/Tools.h"

namespace {

// The alpha is dropped: a colour with alpha 0.2 still comes out opaque.
QColor ToQColor(const Color& c) {
    return QColor::fromRgbF(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                            std::clamp(c.b, 0.0f, 1.0f), 1.0f);
}

const QString WHITE = QStringLiteral("FFFFFF");
const QString EMISSION_WHITE_CAGE = QStringLiteral("808080");
const QString EMISSION_OTHER_CAGE = QStringLiteral("0F0F0F");

}  // namespace

InterfaceSpin::InterfaceSpin(FrameLoop& loop, QObject* parent)
    : InterfaceScene(parent), loop(loop) {
    DrumRig::Options options;
    options.loop = &loop;
    rig = new DrumRig(options, this);
    drumViewModel = new DrumViewModel(rig, &loop, this);
    resultOverlayController = new ResultOverlayController(this);
    overlaySpinMenuController = new OverlaySpinMenuController(this);
    resultBallController = new ResultBallController(this);
    presenterViewController = new PresenterViewController(this);
    scriptShare = new PelmoraShare(this);
    accelerometer = new SpinAccelerometer(this);
    // Pointer shakes stand in for a motion sensor, so they are on only where there is none.
    desktopShake = !accelerometer->IsAvailable();
    // The callback holds a bare pointer to this screen; the id is kept so that the destructor can
    // take it out again.
    afterStepId = rig->World().AddAfterStep([this](float) { AfterPhysicsStep(); });
}

InterfaceSpin::~InterfaceSpin() {
    // The rig is a child object and is deleted only in the QObject base destructor, after this
    // class's members are gone. The callback must be removed while they still exist.
    rig->World().RemoveAfterStep(afterStepId);
    if (recorder) {
        recorder->Finish();
    }
    // Whatever way the screen is left, the next one runs at normal speed.
    Tools::SetNormalSpeed();
    if (!resultPictureId.isEmpty()) {
        SpriteImageProvider::Unregister(resultPictureId);
    }
}

double InterfaceSpin::Now() const {
    return loop.RealTimeSinceStartup();
}

void InterfaceSpin::SetAccelerationSource(AccelerationSource source) {
    accelerationSource = std::move(source);
    // An injected source counts as a sensor and turns the pointer shake off; an empty one goes
    // back to what the device offers.
    desktopShake = !accelerationSource && !accelerometer->IsAvailable();
}

QVector3D InterfaceSpin::ReadAcceleration() const {
    if (accelerationSource) {
        return accelerationSource();
    }
    return accelerometer->Reading();
}

void InterfaceSpin::Start() {
    InterfaceScene::Start();
    if (!replaying) {  // a replay proves a record; it makes none
        recorder = std::make_unique<DrawRecorder>(visit);
        // The path follows the recorder when its file comes to be (at the load, or at a later
        // write when the first one failed).
        const auto record = [this](void (DrawRecorder::*write)()) {
            const QString before = recorder->Path();
            (recorder.get()->*write)();
            if (recorder->Path() != before) {
                drawRecordPath = recorder->Path();
            }
        };
        // Connected before ApplySpinSpeed and SetState below, since inputs logged from there on
        // would otherwise miss the recorder.
        connect(this, &InterfaceSpin::visitInputAdded, this,
                [record] { record(&DrawRecorder::OnInputAdded); });
        connect(this, &InterfaceSpin::visitDrawAdded, this,
                [record] { record(&DrawRecorder::OnDrawAdded); });
    }
    lastResultText.clear();
    // DetectShake compares squared lengths, so a threshold of 2 becomes 4 here. The field is
    // squared in place, so a second run would square it again.
    shakeDetectionThreshold *= shakeDetectionThreshold;
    // The share of each new reading in the running mean: an interval of 0.02 s over a width of 1 s
    // gives 0.02.
    lowPassFilterFactor = accelerometerUpdateInterval / lowPassKernelWidthInSeconds;
    // The mean starts at the present reading; from zero, plain gravity would look like a jolt in
    // the first frames.
    lowPassValue = ReadAcceleration();

    // Drawn from the app's generator, so that a seeded app still repeats itself.
    visit = VisitLog();
    // With the recorded seed, the choice of copies and the drop order come out as they did in the
    // recorded visit. The seeding must come before FillDrum, which draws from visitRandom.
    visit.seed = replaying ? replayLog.seed : Random::Bits();
    visitRandom.Seed(visit.seed);

    DrumvoltaApp* app = DrumvoltaApp::Instance();
    backgroundColor = app ? app->BackgroundColor() : Color::White();
    const UserCageManager* cages = UserCageManager::Instance();
    // May be null. The screen still starts then: the drum gets no copies and LoadBalls ends before
    // the spin.
    userCage = app && cages ? cages->GetCage(app->LastSelectedCageIndex()) : nullptr;
    FillVisitCage();
    if (userCage) {
        titleText = userCage->Name();
        SetCageColor(userCage->CageColor());
        InitializeCagePicture(userCage);
        presenterViewController->SetCage(userCage);
    } else {
        qCWarning(lcCages) << "The spin screen has no cage to spin";
    }
    emit appearanceChanged();

    // Set before loading starts, so that the balls already drop in at the chosen speed.
    ApplySpinSpeed();
    ShowShareButton(false);
    SetState(LOADING);
    if (preloadSounds && userCage) {
        if (PelmoraAudioManager* audio = PelmoraAudioManager::Instance()) {
            audio->LoadDynamicExternalSounds(userCage->GetExternalSounds());
        }
    }
    if (app) {
        app->OnSceneStarted(this);
    }
}

void InterfaceSpin::ApplySpinSpeed() {
    const DrumvoltaApp* app = DrumvoltaApp::Instance();
    // Called again at each spin, because ExtractBall puts the speed back to normal for the result.
    SetSpinSpeed(app && app->CageSpinSpeed() == Tools::SpinSpeed::Fast ? 1 : 0);
}

void InterfaceSpin::SetSpinSpeed(int speed) {
    // A replay takes the speed from its log: it changes how many steps a frame runs, never
    // what a step does.
    if (replaying) {
        return;
    }
    if (speed == 1) {
        Tools::SetFastSpeed();
    } else {
        Tools::SetNormalSpeed();
    }
    // The speed itself is set on each live call, but only a change is logged, so repeated calls
    // leave no extra inputs.
    if (speed != spinSpeed) {
        spinSpeed = speed;
        VisitInput input;
        input.kind = VisitInput::Kind::Speed;
        input.speed = speed;
        AddInput(std::move(input));
    }
}

void InterfaceSpin::FillVisitCage() {
    visit.cageName = userCage ? userCage->Name() : QString();
    visit.balls.clear();
    const int n = userCage ? userCage->GetNumberOfBalls() : 0;
    for (int i = 0; i < n; ++i) {
        // A slot without data still gets an entry, with empty text and no copies. This keeps the
        // positions in visit.balls equal to the cage indices that the draws store.
        const std::shared_ptr<UserCageBall> data = userCage->GetBallAt(i);
        VisitBall ball;
        ball.text = data ? data->Text() : QString();
        ball.copies = data ? qBound(0, data->NumCopies(), UserCageManager::MAX_BALL_COPIES) : 0;
        visit.balls.push_back(ball);
    }
}

void InterfaceSpin::AddInput(VisitInput input) {
    // The stamp is the number of steps done so far. An input stamped 120 therefore acts before the
    // next step, and a replay applies it when its own count reaches 120.
    input.step = rig->World().StepCount();
    visit.inputs.push_back(std::move(input));
    emit visitInputAdded();
}

void InterfaceSpin::AddDraw(int ballIndex, const QString& text) {
    VisitDraw draw;
    // Draws are numbered from 1: with two in the log the next is number 3.
    draw.number = int(visit.draws.size()) + 1;
    draw.ballIndex = ballIndex;
    draw.text = text;
    draw.step = rig->World().StepCount();
    draw.time = QDateTime::currentDateTimeUtc();
    visit.draws.push_back(std::move(draw));
    // Sent after the draw is in the list, so a listener that writes the log finds it there.
    emit visitDrawAdded();
}

QList<int> InterfaceSpin::CopiesForTheDrum() {
    // One entry per copy, in stored order. A ball counts at most as many copies as the drum
    // holds, which bounds the list whatever a stored count says.
    QList<int> copies;
    const int n = userCage ? userCage->GetNumberOfBalls() : 0;
    for (int i = 0; i < n; ++i) {
        const std::shared_ptr<UserCageBall> data = userCage->GetBallAt(i);
        const int count = data ? qBound(0, data->NumCopies(), UserCageManager::MAX_BALL_COPIES) : 0;
        for (int copy = 0; copy < count; ++copy) {
            copies.append(i);
        }
    }
    if (copies.size() <= UserCageManager::MAX_BALLS) {
        return copies;
    }
    // More copies than the drum holds: the drum takes a uniform choice of all of them, so
    // that every ball can be drawn; the first ones in stored order would shut the rest out.
    qCInfo(lcPhysics) << "The cage has" << copies.size() << "copies; the drum takes"
                      << UserCageManager::MAX_BALLS << "of them at random";
    // After a uniform shuffle the first MAX_BALLS entries are a uniform choice, and sorting puts
    // that choice back in stored order. The generator is used here only when there are too many
    // copies; a replay of the same cage takes the same branch and so draws the same numbers
    // afterwards.
    PelmoraTools::ShuffleUniform(copies, visitRandom);
    copies.resize(UserCageManager::MAX_BALLS);
    std::sort(copies.begin(), copies.end());
    return copies;
}

// The live way from loading to the first spin; in a replay the logged Load and Spin inputs take
// its place. It waits until the queue is empty, then until the last ball has fallen low enough,
// then a short pause.
Routine InterfaceSpin::LoadBalls() {
    const QList<QPointer<Ball>> balls = FillDrum();
    while (rig->IsLoadingBalls()) {
        co_await NextFrame();
    }
    if (balls.isEmpty()) {
        co_return;  // an empty drum never spins
    }
    // The list comes back in drop order, so this is the last ball to fall in. If it is destroyed
    // meanwhile the pointer turns null and the wait ends.
    const QPointer<Ball> last = balls.last();
    while (last && rig->LocalPosition(last).y() > LOADED_BALL_HEIGHT) {
        co_await WaitRealSeconds(LOAD_POLL_SECONDS);
    }
    co_await WaitRealSeconds(LOADED_WAIT_SECONDS);
    Spin();
}

QList<QPointer<Ball>> InterfaceSpin::FillDrum() {
    // Lets a replay refuse a second Load.
    drumFilled = true;
    QList<QPointer<Ball>> balls;
    for (const int i : CopiesForTheDrum()) {
        // Never null here: a slot without data has no copies in the list.
        const std::shared_ptr<UserCageBall> data = userCage->GetBallAt(i);
        Ball* ball = rig->CreateBall();
        if (!ball) {
            qCWarning(lcPhysics) << "A ball could not be made for" << data->Text();
            continue;
        }
        ball->InitializeData(data);
        ball->SetCageIndex(i);
        balls.append(ball);
    }
    // Counts the balls that were made, which can be fewer than the copies asked for.
    SetCounts(int(balls.size()), 0, false);
    // The only chance in the drum's filling: the order in which the balls drop in. Every
    // order must be possible, or the ball dropped into a given place could never be drawn
    // first when the physics repeats itself.
    PelmoraTools::ShuffleUniform(balls, visitRandom);

    QList<Ball*> queue;
    for (int i = 0; i < balls.size(); ++i) {
        if (Ball* ball = balls[i]) {
            // Named after the shuffle, so the number is the place in the drop order: Ball_000
            // falls first.
            ball->setObjectName(QStringLiteral("Ball_%1").arg(i, 3, 10, QLatin1Char('0')));
        }
        queue.append(balls[i]);
    }
    // They drop in at a pace of simulated time, so a slow screen does not make the filling
    // take longer.
    rig->QueueBallsForLoading(queue);
    VisitInput input;
    input.kind = VisitInput::Kind::Load;
    AddInput(std::move(input));
    return balls;
}

void InterfaceSpin::Spin() {
    ApplySpinSpeed();
    // One time starts both waits: the shortest spin before a stop, and the pause before the first
    // shake can count.
    timeLastSpin = timeLastShake = Now();
    if (PelmoraAudioManager* audio = PelmoraAudioManager::Instance()) {
        audio->UnloadDynamicSounds(true, !preloadSounds);
    }
    ShowShareButton(false);
    // The state is set before the Spin input is logged, so a listener to the log already sees
    // SPINNING.
    SetState(SPINNING);
    rig->SetBouncersActive(true);
    VisitInput input;
    input.kind = VisitInput::Kind::Spin;
    AddInput(std::move(input));
}

void InterfaceSpin::SetState(CageState state) {
    const bool changed = state != cageState;
    cageState = state;
    // The signal goes out before the work below, so its listeners see the new state while the
    // motor and weight are still as they were. The work is done even when the state was already
    // set.
    if (changed) {
        emit cageStateChanged();
    }
    switch (state) {
        case LOADING:
            // A replay loads when its log says so.
            if (!replaying) {
                StartRoutine(LoadBalls());
            }
            break;
        case SPINNING:
            rig->SetWeightMass(DrumRigLayout::WEIGHT_MASS_SPINNING);
            rig->SetMotorEnabled(true);
            // Both stop flags are cleared, or the touch that ended the last spin would end this
            // one too.
            wantsToStop = false;
            stopArmed = false;
            SetTouchToStopVisible(true);
            break;
        case STOPPING:
            // The heavy weight swings the drum back to rest.
            rig->SetMotorEnabled(false);
            rig->SetWeightMass(DrumRigLayout::WEIGHT_MASS_STOPPING);
            break;
        case STOPPED:
            ExtractBall();
            break;
    }
}

void InterfaceSpin::Update() {
    // The scene base closes the topmost pop-up on Back; that Back is used up then.
    const bool popUpWasOpen = IsPopUpVisible();
    InterfaceScene::Update();
    // One Back closes one layer: the key help, then the menu, then the presenter view, and only
    // then the screen. With the history or the colour choice open, Back does nothing here.
    if (Input::BackKeyReleasedThisFrame() && !popUpWasOpen) {
        if (keysHelpVisible) {
            SetKeysHelpVisible(false);
        } else if (IsShowingMenu()) {
            overlaySpinMenuController->Close();
        } else if (!IsShowingHistoryPanel() && !IsShowingChooseCageColor()) {
            if (presenterViewController->IsActive()) {
                presenterViewController->Leave();
            } else {
                ReturnToPreviousScene();
            }
        }
    }

    // Here, between frames, the inputs take effect: before the next physics step. What the
    // physics decides is decided after each step (AfterPhysicsStep).
    if (replaying) {
        ApplyReplayInputs();
    } else if (cageState == SPINNING) {
        const double now = Now();
        // A touch that comes too soon after the spin is not lost: wantsToStop keeps it until the
        // minimum time has passed. From the touch on, shakes are no longer looked for.
        if (wantsToStop) {
            if (!stopArmed && now - timeLastSpin > MIN_SECONDS_BEFORE_STOP) {
                ArmStop();
            }
        } else {
            DetectShake(now);
        }
    }
    // A desktop shake counts in the frame it arrives in, or not at all.
    pendingDesktopJolt = false;
}

void InterfaceSpin::ArmStop() {
    // A stop is logged when it is armed, not when the screen is touched. Arming is what the step
    // decisions read, so a replay can arm at the same step without the real-time wait.
    stopArmed = true;
    VisitInput input;
    input.kind = VisitInput::Kind::Stop;
    AddInput(std::move(input));
    // The drum may stand in the window right now.
    TryBeginStop();
}

void InterfaceSpin::TryBeginStop() {
    if (cageState != SPINNING || !stopArmed) {
        return;
    }
    const float angle = rig->CageAngleDegrees();
    // The drum must be strictly inside the angle window with the weight moving down. Otherwise it
    // keeps turning, and the next step asks again.
    if (angle > STOP_ANGLE_MIN && angle < STOP_ANGLE_MAX && rig->WeightVelocity().y() < 0.0f) {
        SetState(STOPPING);
    }
}

// The decisions here rest on the rig, the flags and simulated time, not on the real clock. They
// therefore fall on the same step however many steps a frame runs.
void InterfaceSpin::AfterPhysicsStep() {
    switch (cageState) {
        case SPINNING:
            TryBeginStop();
            break;
        case STOPPING:
            if (rig->IsWeightAsleep()) {
                // Set directly, because the STOPPED case of SetState extracts a ball itself; going
                // through it as well would draw two.
                cageState = STOPPED;
                emit cageStateChanged();
                ExtractBall();
                rig->SetBouncersActive(false);
            }
            break;
        case STOPPED:
            TakeOutStuckBall();
            break;
        case LOADING:
            break;
    }
}

void InterfaceSpin::SetReplay(const VisitLog& log) {
    // Start reads the replay flag when it picks the seed and decides on a recorder, so setting it
    // later would leave a half-live visit.
    if (HasStarted()) {
        qCWarning(lcPhysics) << "A replay must be set before the spin screen starts";
        return;
    }
    replaying = true;
    replayLog = log;
    nextReplayInput = 0;
}

void InterfaceSpin::ApplyReplayInputs() {
    const std::int64_t step = rig->World().StepCount();
    // The loop relies on inputs sorted by step and stops at the first one still to come. At step
    // 120 with inputs at 118, 120 and 121, the first is applied with a warning, the second on
    // time, and the third waits.
    while (nextReplayInput < replayLog.inputs.size() &&
           replayLog.inputs[nextReplayInput].step <= step) {
        const VisitInput& input = replayLog.inputs[nextReplayInput++];
        if (input.step < step) {
            qCWarning(lcPhysics) << "A replayed input of step" << input.step << "came at step"
                                 << step;
        }
        ApplyReplayInput(input);
    }
}

void InterfaceSpin::ApplyReplayInput(const VisitInput& input) {
    // Each input acts only where the live screen could have made it; one that could not have
    // been made there changes nothing and is not logged again.
    bool applied = false;
    switch (input.kind) {
        case VisitInput::Kind::Load:
            if (cageState == LOADING && !drumFilled) {
                FillDrum();
                applied = true;
            }
            break;
        case VisitInput::Kind::Spin:
            // The log uses one kind for two cases: the first spin after loading, and a later one
            // that first hides the result. HideResult calls Spin while balls are left, so both log
            // the input again.
            if (cageState == LOADING && drumFilled && rig->NumBalls() > 0) {
                Spin();
                applied = true;
            } else if (cageState == STOPPED && rig->NumBalls() > 0) {
                HideResult();
                applied = true;
            }
            break;
        case VisitInput::Kind::Stop:
            if (cageState == SPINNING && !stopArmed) {
                // Set as for a live touch, so that shakes logged after this stop are refused.
                wantsToStop = true;
                SetTouchToStopVisible(false);
                ArmStop();
                applied = true;
            }
            break;
        case VisitInput::Kind::Shake:
            if (cageState == SPINNING && !wantsToStop) {
                // The recorded impulses are used as they stand; drawing new ones would send the
                // balls elsewhere.
                if (!rig->ApplyShake(input.impulses)) {
                    qCWarning(lcPhysics) << "A replayed shake has" << input.impulses.size()
                                         << "impulses for another number of balls";
                }
                AddInput(input);
                emit ballsShaken();
                applied = true;
            }
            break;
        case VisitInput::Kind::Speed:
            // Set here directly, since SetSpinSpeed does nothing in a replay. A speed change fits
            // every state.
            if (input.speed == 1) {
                Tools::SetFastSpeed();
            } else {
                Tools::SetNormalSpeed();
            }
            spinSpeed = input.speed;
            AddInput(input);
            applied = true;
            break;
    }
    if (!applied) {
        qCWarning(lcPhysics) << "A replayed input of kind" << int(input.kind) << "at step"
                             << input.step << "does not fit the screen's state" << int(cageState);
    }
}

void InterfaceSpin::DetectShake(double now) {
    acceleration = ReadAcceleration();
    if (pendingDesktopJolt) {
        acceleration += QVector3D(DESKTOP_JOLT, 0.0f, 0.0f);
    }
    // Kept within 0 and 1: a share above 1 would carry the mean past the reading.
    const float f = std::clamp(lowPassFilterFactor, 0.0f, 1.0f);
    // The mean follows slow changes such as tilting, and what is left over is the jolt. With a
    // share of 0.1, a mean of 0 and a jolt of 3, the mean moves to 0.3 and 2.7 is left. Its
    // square, 7.29, passes a squared threshold of 4.
    lowPassValue += (acceleration - lowPassValue) * f;
    deltaAcceleration = acceleration - lowPassValue;
    if (deltaAcceleration.lengthSquared() >= shakeDetectionThreshold &&
        now - timeLastShake > MIN_SECONDS_BETWEEN_SHAKES) {
        ShakeBalls(true);
        timeLastShake = now;
    }
}

void InterfaceSpin::ShakeBalls(bool shake) {
    Q_UNUSED(shake);
    if (replaying) {
        return;  // the log's shakes only
    }
    VisitInput input;
    input.kind = VisitInput::Kind::Shake;
    // The impulses themselves are logged, not just the fact of a shake, so that a replay can apply
    // them without the generator.
    input.impulses = rig->ShakeBalls(visitRandom);
    AddInput(std::move(input));
    emit ballsShaken();
}

void InterfaceSpin::ExtractBall() {
    // The result animation runs at normal speed.
    SetSpinSpeed(0);
    if (rig->NumBalls() == 0) {
        return;
    }
    Ball* ball = rig->LowestBall();
    if (!ball) {
        return;
    }
    // Blocks touches from here until ShowResult has finished; otherwise the next spin could start
    // with this ball still on its way.
    resultPending = true;
    // Data and index are read now and captured by value, so the callback does not have to ask a
    // ball that is ending.
    const std::shared_ptr<UserCageBall> data = ball->BallData();
    const int index = ball->CageIndex();
    // Called in the step in which the ball reached the trigger; the draw is in the log before
    // its result shows.
    ball->SetOnDestroyCallback([this, data, index] {
        AddDraw(index, data ? data->Text() : QString());
        StartRoutine(ShowResult(data));
    });
    // The callback must be in place before the ball starts to move, or its arrival could go
    // unnoticed.
    rig->MoveBallToHole(ball);
    drawnBall = ball;
    drawnAtSimulatedSeconds = rig->SimulatedSeconds();
}

void InterfaceSpin::TakeOutStuckBall() {
    // Touches wait for the drawn ball's result, so it must come whatever holds the ball up.
    if (!drawnBall || drawnBall->HasEnded() ||
        rig->SimulatedSeconds() - drawnAtSimulatedSeconds < DRAWN_BALL_TIMEOUT_SECONDS) {
        return;
    }
    qCWarning(lcPhysics).nospace().noquote()
        << "The drawn ball " << drawnBall->objectName() << " did not reach the out trigger in "
        << DRAWN_BALL_TIMEOUT_SECONDS << " s; taken out as the result";
    drawnBall->LeaveDrum();
}

// The shared pointer is passed by value and lives in the coroutine, which keeps the ball's data
// valid across the waits.
Routine InterfaceSpin::ShowResult(std::shared_ptr<UserCageBall> ball) {
    DrumvoltaAudioManager::PlaySpinCollision();
    co_await WaitRealSeconds(RESULT_SWIPE_DELAY_SECONDS);
    DrumvoltaAudioManager::PlaySpinSwipe();
    // Without data there is nothing to show, but the pending flag must still be cleared or the
    // screen would ignore touches for good.
    if (!ball) {
        resultPending = false;
        co_return;
    }
    resultTextVerticalAlignment =
        int(ResultTextAlignment::AlignmentToTextAnchor(ball->TextAlignmentForResult()) &
            Qt::AlignVertical_Mask);
    resultText = ball->Text();
    resultTextColor = ball->TextColour();

    if (ball->HasPicture()) {
        // Cleared first, so a picture that fails to load leaves a result with text only, not the
        // previous ball's picture.
        SetResultPicture(QUrl(), false);
        if (!resultPictureId.isEmpty()) {
            SpriteImageProvider::Unregister(resultPictureId);
            resultPictureId.clear();
        }
        const Texture picture = PelmoraTextureTools::LoadTexture(
            ball->PicturePath(), ExifOrientation::ORIENTATION_NORMAL);
        const Sprite sprite = PelmoraTextureTools::TextureToSprite(picture, QVector2D(0.5f, 0.5f));
        if (!sprite.IsNull()) {
            // A new id per picture: the view caches images by source.
            const QString id = SpriteImageProvider::NewId(QStringLiteral("spin-result"));
            if (SpriteImageProvider::Register(id, sprite)) {
                resultPictureId = id;
                SetResultPicture(SpriteImageProvider::Url(id), true);
            }
        }
    } else {
        SetResultPicture(QUrl(), false);
    }

    lastResultText = ball->Text();
    resultBallColor = ball->Colour();
    // A single signal after all the result fields are set, so the view does not mix the new text
    // with the old picture. The opening animation starts only after it.
    emit resultChanged();
    emit resultAnimation(Open);
    co_await WaitRealSeconds(RESULT_OPEN_SECONDS);

    const PelmoraApp* app = PelmoraApp::Instance();
    if (app && app->SoundEnabled()) {
        // Started as a routine of its own, so waiting for a sound file does not hold up the rest
        // of the result.
        StartRoutine(PlayResultSound(ball->ResultSound()));
    }
    ReadResultAloud(ball->Text());
    ShowShareButton(true);
    if (DrumvoltaApp* drumvolta = DrumvoltaApp::Instance()) {
        drumvolta->SetNumSpins(drumvolta->NumSpins() + 1);
    }
    resultOverlayController->AddBallToResult(ball);
    // From here a touch may start the next spin.
    resultPending = false;
    const int left = rig->NumBalls();
    // Once the drum is empty, allBallsDrawn becomes true, and only then does OnButtonRefill act.
    SetCounts(left, ballsDrawn + 1, left == 0);
}

Routine InterfaceSpin::PlayResultSound(std::shared_ptr<AudioElement> element) {
    const double start = Now();
    // Only an external sound that was not preloaded has to be fetched here. The wait has a limit,
    // so a missing file cannot keep the routine alive.
    if (element && element->IsLoadTypeDynamicExternal() && !preloadSounds &&
        !element->HasAudioClip()) {
        element->LoadClipFromExternalFile(*this);
        while (!element->HasAudioClip() && Now() - start < RESULT_SOUND_WAIT_SECONDS) {
            co_await NextFrame();
        }
    }
    // Played even when the clip did not arrive: then nothing sounds.
    if (PelmoraAudioManager* audio = PelmoraAudioManager::Instance()) {
        audio->PlaySoundEffect(element, RESULT_SOUND_VOLUME);
    }
}

void InterfaceSpin::ReadResultAloud(const QString& text) {
    // The engine reads digits as a number in the language it is given ("46" as forty-six).
    const DrumvoltaApp* app = DrumvoltaApp::Instance();
    SpeechOutput* speech = SpeechOutput::Instance();
    if (!app || !app->VoiceEnabled() || !speech || !speech->IsAvailable()) {
        return;
    }
    speech->Speak(text, PelmoraLanguageTools::GetLanguageTag(app->Language()));
}

void InterfaceSpin::HideResult() {
    emit resultAnimation(Hide);
    // With balls left the next spin starts at once. An empty drum stays STOPPED and only loses its
    // share button.
    if (rig->NumBalls() > 0) {
        Spin();
    } else {
        ShowShareButton(false);
    }
}

void InterfaceSpin::OnButtonStartStop() {
    if (replaying) {
        return;  // the log's inputs stand for the touches
    }
    switch (cageState) {
        case STOPPED:
            // Until the drawn ball is shown, a touch would spin the drum under it.
            if (!resultPending) {
                HideResult();
            }
            break;
        case SPINNING:
            // Only a wish at this point: Update arms the stop once the drum has spun long enough.
            wantsToStop = true;
            SetTouchToStopVisible(false);
            break;
        case LOADING:
        case STOPPING:
            break;
    }
}

void InterfaceSpin::OnButtonRefill() {
    if (allBallsDrawn) {
        // Called before the scene is loaded, because the refill is a fresh visit with a new
        // screen, a new seed and a full drum.
        presenterViewController->KeepForTheNextVisit();
        PelmoraApp::LoadAppScene(Scenes::SPIN);
    }
}

bool InterfaceSpin::IsDrumCovered() const {
    // The history and the key help are left out, since the key handlers check those themselves:
    // some close them where others just ignore the key.
    return IsPopUpVisible() || IsShowingMenu() || IsShowingChooseCageColor();
}

void InterfaceSpin::OnKeyStartStop() {
    // The key goes to what lies on top: it closes the help or the history first and reaches the
    // drum only when nothing covers it.
    if (keysHelpVisible) {
        SetKeysHelpVisible(false);
    } else if (historyVisible) {
        resultOverlayController->OnClickOk();
    } else if (!IsDrumCovered()) {
        OnButtonStartStop();
    }
}

void InterfaceSpin::OnKeyShake() {
    // The same jolt as a desktop shake, whether or not the device has a motion sensor; it
    // counts only while the drum spins, as a shake of the device does.
    if (!keysHelpVisible && !historyVisible && !IsDrumCovered()) {
        pendingDesktopJolt = true;
    }
}

void InterfaceSpin::OnKeyHistory() {
    // The same key opens and closes the history. From the open menu it goes through the menu's own
    // entry, so that the menu can deal with itself.
    if (historyVisible) {
        resultOverlayController->OnClickOk();
    } else if (keysHelpVisible || IsPopUpVisible() || IsShowingChooseCageColor()) {
        return;
    } else if (IsShowingMenu()) {
        overlaySpinMenuController->OnShowResults();
    } else {
        OnShowPreviousResults();
    }
}

void InterfaceSpin::OnKeyRefill() {
    if (!keysHelpVisible && !historyVisible && !IsDrumCovered()) {
        OnButtonRefill();
    }
}

void InterfaceSpin::OnKeyHelp() {
    if (keysHelpVisible) {
        SetKeysHelpVisible(false);
    } else {
        ShowKeysHelp();
    }
}

void InterfaceSpin::OnKeyPresenter() {
    if (IsPopUpVisible() || IsShowingChooseCageColor()) {
        return;
    }
    // The menu gives way to the presenter view, while a pop-up or the colour choice blocks the key
    // altogether.
    if (IsShowingMenu()) {
        overlaySpinMenuController->Close();
    }
    presenterViewController->Toggle();
}

void InterfaceSpin::ShowKeysHelp() {
    if (IsPopUpVisible() || IsShowingChooseCageColor()) {
        return;
    }
    if (IsShowingMenu()) {
        overlaySpinMenuController->Close();
    }
    SetKeysHelpVisible(true);
}

void InterfaceSpin::CloseKeysHelp() {
    SetKeysHelpVisible(false);
}

void InterfaceSpin::SetKeysHelpVisible(bool visible) {
    if (keysHelpVisible != visible) {
        keysHelpVisible = visible;
        emit keysHelpVisibleChanged();
    }
}

void InterfaceSpin::SetCounts(int left, int drawn, bool allDrawn) {
    // One signal serves all three values, and it stays silent when none of them changed.
    if (ballsLeft == left && ballsDrawn == drawn && allBallsDrawn == allDrawn) {
        return;
    }
    ballsLeft = left;
    ballsDrawn = drawn;
    allBallsDrawn = allDrawn;
    emit countsChanged();
}

QString InterfaceSpin::BallsLeftText() const {
    // The translated text holds the place for the number: "Left: {0}" with 7 balls becomes "Left:
    // 7".
    return TextProvider::GetText(TEXT_ID_BALLS_LEFT).replace(QStringLiteral("{0}"),
                                                             QString::number(ballsLeft));
}

QString InterfaceSpin::BallsDrawnText() const {
    return TextProvider::GetText(TEXT_ID_BALLS_DRAWN).replace(QStringLiteral("{0}"),
                                                              QString::number(ballsDrawn));
}

void InterfaceSpin::ClickBack() {
    ReturnToPreviousScene();
}

void InterfaceSpin::ClickShare() {
    scriptShare->ShareScreenshot(lastResultText);
}

void InterfaceSpin::OnButtonMenu() {
    overlaySpinMenuController->InitializeMenu();
}

void InterfaceSpin::OnDesktopShake() {
    if (desktopShake) {
        // Only a flag: DetectShake adds the jolt to its next reading, so the same threshold and
        // pause apply as for a real shake.
        pendingDesktopJolt = true;
    }
}

void InterfaceSpin::OnDrumPointerPressed(qreal x, qreal y) {
    pointerDown = true;
    pointerShookSincePress = false;
    // The press position is also the first point of a possible shake.
    OnDrumPointerMoved(x, y);
}

void InterfaceSpin::OnDrumPointerMoved(qreal x, qreal y) {
    if (!desktopShake) {
        return;
    }
    if (shakeGesture.AddPoint(QVector2D(float(x), float(y)), Now())) {
        // A shake with a hovering mouse leaves this false, so it does not swallow the next click.
        // With the pointer down it stays true until the release.
        pointerShookSincePress = pointerDown;
        OnDesktopShake();
    }
}

void InterfaceSpin::OnDrumPointerReleased(qreal x, qreal y) {
    Q_UNUSED(x);
    Q_UNUSED(y);
    // A finger that shook the drum did not touch it to stop.
    const bool touch = pointerDown && !pointerShookSincePress;
    // Cleared before the touch is acted on, so a second release without a press does nothing.
    pointerDown = false;
    pointerShookSincePress = false;
    if (touch) {
        OnButtonStartStop();
    }
}

void InterfaceSpin::ReturnToPreviousScene() {
    Tools::SetNormalSpeed();
    const DrumvoltaApp* app = DrumvoltaApp::Instance();
    PelmoraApp::LoadAppScene(app ? app->SceneToReturn() : QString());
}

void InterfaceSpin::OnShowPreviousResults() {
    SetHistoryVisible(true);
    // The overlay gets the closing step as a callback, so it can end itself without knowing this
    // screen.
    resultOverlayController->InitializeResultOverlay([this] { SetHistoryVisible(false); });
}

void InterfaceSpin::SetHistoryVisible(bool visible) {
    if (historyVisible == visible && overlayBackgroundVisible == visible) {
        return;
    }
    historyVisible = visible;
    overlayBackgroundVisible = visible;
    emit historyVisibleChanged();
}

void InterfaceSpin::SetCageColor(const Color& colour) {
    materialCageColor = colour;
    // A white cage glows mid grey so that it reads as white under the lights.
    const bool white = PelmoraColorTools::ColorToString(colour) == WHITE;
    // White, "FFFFFF" as text, takes 808080; other colours take the much darker 0F0F0F.
    materialCageEmission =
        PelmoraColorTools::StringToColor(white ? EMISSION_WHITE_CAGE : EMISSION_OTHER_CAGE);
    drumViewModel->SetCageColor(colour);
}

void InterfaceSpin::InitializeCagePicture(const std::shared_ptr<UserCage>& cage) {
    if (!cage || !cage->HasPicture()) {
        drumViewModel->SetCagePictureVisible(false);
        return;
    }
    const Texture picture =
        PelmoraTextureTools::LoadTexture(cage->PicturePath(), ExifOrientation::ORIENTATION_NORMAL);
    const Sprite sprite = PelmoraTextureTools::TextureToSprite(picture, QVector2D(0.5f, 0.5f));
    if (sprite.IsNull()) {
        // The visibility is not touched either, unlike for a cage without a picture, which hides
        // the holder.
        return;  // the holder stays as laid out
    }
    if (drumViewModel->SetCagePicture(sprite)) {
        drumViewModel->SetCagePictureVisible(true);
    }
}

void InterfaceSpin::ShowShareButton(bool show) {
    // Both flags are compared with their old values at the end, so a call that changes nothing
    // sends no signal.
    const bool wasVisible = shareButtonVisible;
    const bool wasShaking = shareButtonShaking;
    if (show) {
        shareButtonVisible = true;
        shareButtonShaking = true;
    } else {
        if (shareButtonVisible) {
            shareButtonShaking = false;
        }
        shareButtonVisible = false;
    }
    if (wasVisible != shareButtonVisible || wasShaking != shareButtonShaking) {
        emit shareButtonChanged();
    }
}

bool InterfaceSpin::IsShowingMenu() const {
    return overlaySpinMenuController->IsVisible();
}

bool InterfaceSpin::IsShowingChooseCageColor() const {
    return overlaySpinMenuController->IsShowingCageColorOverlay();
}

void InterfaceSpin::SetMenuButtonVisible(bool visible) {
    if (menuButtonVisible != visible) {
        menuButtonVisible = visible;
        emit menuButtonVisibleChanged();
    }
}

void InterfaceSpin::SetTouchToStopVisible(bool visible) {
    if (touchToStopVisible != visible) {
        touchToStopVisible = visible;
        emit touchToStopVisibleChanged();
    }
}

void InterfaceSpin::SetResultPicture(const QUrl& source, bool visible) {
    // Sends no signal; the caller must emit resultChanged once the other result fields are set.
    resultPicture = source;
    resultPictureVisible = visible;
}

QColor InterfaceSpin::BackgroundQColor() const {
    return ToQColor(backgroundColor);
}

QString InterfaceSpin::ShakeHintText() const {
    const QString text = TextProvider::GetText(TEXT_ID_SHAKE_HINT_DESKTOP);
    // The built-in English text steps in when the lookup gives nothing, so the hint is never
    // blank.
    return text.isEmpty() ? QStringLiteral(
                                "No motion sensor here: press S or shake the mouse "
                                "over the drum")
                          : text;
}

QColor InterfaceSpin::ResultTextQColor() const {
    return ToQColor(resultTextColor);
}

QColor InterfaceSpin::ResultBallQColor() const {
    return ToQColor(resultBallColor);
}

Color InterfaceSpin::ResultLabelColour() const {
    // Worked out from the two stored colours on each call, so there is no third value to keep up
    // to date.
    return ResultBallLook::LabelColour(resultBallColor, resultTextColor);
}

QColor InterfaceSpin::ResultLabelQColor() const {
    return ToQColor(ResultLabelColour());
}
