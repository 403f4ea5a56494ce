#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVector2D>
#include <QVector3D>
#include <functional>
#include <memory>

#include "core/InterfaceScene.h"
#include "platform/Color.h"
#include "platform/RandomGenerator.h"
#include "platform/Routine.h"
#include "spin/DesktopShakeGesture.h"
#include "spin/VisitLog.h"

Q_MOC_INCLUDE("spin/DrumViewModel.h")
Q_MOC_INCLUDE("spin/OverlaySpinMenuController.h")
Q_MOC_INCLUDE("spin/PresenterViewController.h")
Q_MOC_INCLUDE("spin/ResultBallController.h")
Q_MOC_INCLUDE("spin/ResultOverlayController.h")

class AudioElement;
class Ball;
class DrawRecorder;
class DrumRig;
class FrameLoop;
class DrumViewModel;
class OverlaySpinMenuController;
class PelmoraShare;
class PresenterViewController;
class ResultBallController;
class ResultOverlayController;
class SpinAccelerometer;
class UserCage;
class UserCageBall;

// The spin screen: fills the drum with one ball per copy of every ball of the selected cage,
// spins it, stops it on a touch at the right angle, lets the lowest ball fall out and shows
// it as the result, until the drum is empty. A shake of the device tosses the balls.
class InterfaceSpin : public InterfaceScene {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens are made by the scene manager")
    Q_PROPERTY(CageState cageState READ GetCageState NOTIFY cageStateChanged)
    Q_PROPERTY(DrumViewModel* drumView READ DrumView CONSTANT)
    Q_PROPERTY(ResultOverlayController* resultOverlay READ ResultOverlay CONSTANT)
    Q_PROPERTY(OverlaySpinMenuController* spinMenu READ SpinMenu CONSTANT)
    Q_PROPERTY(ResultBallController* resultBall READ ResultBall CONSTANT)
    // The screen full screen for a room (F11, or the menu).
    Q_PROPERTY(PresenterViewController* presenter READ Presenter CONSTANT)
    Q_PROPERTY(QColor backgroundColor READ BackgroundQColor NOTIFY appearanceChanged)
    Q_PROPERTY(QString titleText READ TitleText NOTIFY appearanceChanged)
    Q_PROPERTY(bool touchToStopVisible READ TouchToStopVisible NOTIFY touchToStopVisibleChanged)
    // Without an accelerometer a key and a pointer gesture shake the drum; the hint says so.
    Q_PROPERTY(bool desktopShake READ DesktopShake CONSTANT)
    Q_PROPERTY(QString shakeHintText READ ShakeHintText CONSTANT)
    Q_PROPERTY(QString resultText READ ResultText NOTIFY resultChanged)
    Q_PROPERTY(QColor resultTextColor READ ResultTextQColor NOTIFY resultChanged)
    // Qt.AlignTop, Qt.AlignVCenter or Qt.AlignBottom.
    Q_PROPERTY(
        int resultTextVerticalAlignment READ ResultTextVerticalAlignment NOTIFY resultChanged)
    Q_PROPERTY(QColor resultBallColor READ ResultBallQColor NOTIFY resultChanged)
    // What the result text is drawn on (ResultLabelColour).
    Q_PROPERTY(QColor resultLabelColor READ ResultLabelQColor NOTIFY resultChanged)
    Q_PROPERTY(QUrl resultPicture READ ResultPicture NOTIFY resultChanged)
    Q_PROPERTY(bool resultPictureVisible READ ResultPictureVisible NOTIFY resultChanged)
    Q_PROPERTY(bool shareButtonVisible READ ShareButtonVisible NOTIFY shareButtonChanged)
    Q_PROPERTY(bool shareButtonShaking READ ShareButtonShaking NOTIFY shareButtonChanged)
    Q_PROPERTY(bool menuButtonVisible READ MenuButtonVisible NOTIFY menuButtonVisibleChanged)
    Q_PROPERTY(bool historyVisible READ IsShowingHistoryPanel NOTIFY historyVisibleChanged)
    Q_PROPERTY(
        bool overlayBackgroundVisible READ OverlayBackgroundVisible NOTIFY historyVisibleChanged)
    // How the game stands: the balls still in the drum, those drawn, and whether none is left.
    Q_PROPERTY(int ballsLeft READ BallsLeft NOTIFY countsChanged)
    Q_PROPERTY(int ballsDrawn READ BallsDrawn NOTIFY countsChanged)
    Q_PROPERTY(QString ballsLeftText READ BallsLeftText NOTIFY countsChanged)
    Q_PROPERTY(QString ballsDrawnText READ BallsDrawnText NOTIFY countsChanged)
    Q_PROPERTY(bool allBallsDrawn READ AllBallsDrawn NOTIFY countsChanged)
    // The list of the screen's keys, shown by "?".
    Q_PROPERTY(bool keysHelpVisible READ KeysHelpVisible NOTIFY keysHelpVisibleChanged)
public:
    enum CageState { LOADING = 0, SPINNING = 1, STOPPING = 2, STOPPED = 3 };
    Q_ENUM(CageState)
    // What the result animation does: open the drawn ball, or hide it.
    enum ResultTrigger { Open, Hide };
    Q_ENUM(ResultTrigger)

    // How far a spin must have run before a stop or a shake is honoured (real seconds).
    static constexpr double MIN_SECONDS_BEFORE_STOP = 1.0;
    static constexpr double MIN_SECONDS_BETWEEN_SHAKES = 1.0;
    // The drum angle window in which a stop may begin (degrees, exclusive).
    static constexpr float STOP_ANGLE_MIN = 30.0f;
    static constexpr float STOP_ANGLE_MAX = 50.0f;
    // A loaded ball is in the drum at or below this local height of the ball container.
    static constexpr float LOADED_BALL_HEIGHT = -0.5f;
    static constexpr double LOAD_POLL_SECONDS = 0.1;
    static constexpr double LOADED_WAIT_SECONDS = 1.0;
    // A drawn ball that has not reached the out trigger after this much simulated time
    // (stuck in the hole, or out of the world) is taken out as the result all the same.
    static constexpr double DRAWN_BALL_TIMEOUT_SECONDS = 5.0;
    static constexpr double RESULT_SWIPE_DELAY_SECONDS = 0.25;
    static constexpr double RESULT_OPEN_SECONDS = 1.0;
    static constexpr double RESULT_SOUND_WAIT_SECONDS = 2.0;
    static constexpr float RESULT_SOUND_VOLUME = 0.2f;
    // A desktop shake adds this to one accelerometer sample (g): enough to pass the threshold.
    static constexpr float DESKTOP_JOLT = 1.5f;
    static inline const QString TEXT_ID_SHAKE_HINT_DESKTOP = QStringLiteral("SpinShakeHintDesktop");
    static inline const QString TEXT_ID_BALLS_LEFT = QStringLiteral("SpinBallsLeft");
    static inline const QString TEXT_ID_BALLS_DRAWN = QStringLiteral("SpinBallsDrawn");

    // Reads the accelerometer, in g; the default is the device's, where it has one.
    using AccelerationSource = std::function<QVector3D()>;

    // The drum runs on `loop`, which outlives the screen.
    explicit InterfaceSpin(FrameLoop& loop, QObject* parent = nullptr);
    ~InterfaceSpin() override;

    // Bound to the layout's controls.
    Q_INVOKABLE void OnButtonStartStop();
    Q_INVOKABLE void ClickBack();
    Q_INVOKABLE void ClickShare();
    Q_INVOKABLE void OnButtonMenu();
    // Once every ball is drawn: a new visit of the same cage, with every ball back in the
    // drum and an empty history; asked for in the presenter view, it opens in the view.
    Q_INVOKABLE void OnButtonRefill();
    // The keyboard. Each key acts on the topmost thing shown: Space and Enter confirm an open
    // list (the keys, the history) and otherwise stop the drum or spin it again; H shows and
    // hides the history; S shakes; N starts a new game once every ball is drawn; "?" shows and
    // hides the keys. Keys meant for the drum do nothing while the menu, a chooser or a pop-up
    // is open. Esc is the back key; in the presenter view it leaves the view first. F11 enters
    // and leaves the presenter view.
    Q_INVOKABLE void OnKeyStartStop();
    Q_INVOKABLE void OnKeyShake();
    Q_INVOKABLE void OnKeyHistory();
    Q_INVOKABLE void OnKeyRefill();
    Q_INVOKABLE void OnKeyHelp();
    Q_INVOKABLE void OnKeyPresenter();
    Q_INVOKABLE void CloseKeysHelp();
    void ShowKeysHelp();
    // A desktop shake: the S key, or the pointer gesture recognised below.
    Q_INVOKABLE void OnDesktopShake();
    // The pointer over the drum, in view pixels; a press and release without a shake between
    // is a touch.
    Q_INVOKABLE void OnDrumPointerPressed(qreal x, qreal y);
    Q_INVOKABLE void OnDrumPointerMoved(qreal x, qreal y);
    Q_INVOKABLE void OnDrumPointerReleased(qreal x, qreal y);

    // Used by the overlays.
    void ReturnToPreviousScene();
    void OnShowPreviousResults();
    void SetCageColor(const Color& colour);
    void InitializeCagePicture(const std::shared_ptr<UserCage>& cage);
    void ShowShareButton(bool show);
    // A random impulse on every ball, from the visit's generator; the argument is not used.
    void ShakeBalls(bool shake = true);
    bool IsShowingMenu() const;
    bool IsShowingHistoryPanel() const { return historyVisible; }
    bool IsShowingChooseCageColor() const;
    void SetMenuButtonVisible(bool visible);
    QObject* TransformParentOverlayChooseCageColor() { return GetMainCanvas(); }

    void SetState(CageState state);
    CageState GetCageState() const { return cageState; }
    int CageStateValue() const { return int(cageState); }
    bool WantsToStop() const { return wantsToStop; }
    double TimeLastSpin() const { return timeLastSpin; }
    double TimeLastShake() const { return timeLastShake; }
    const QString& LastResultText() const { return lastResultText; }
    const std::shared_ptr<UserCage>& GetUserCage() const { return userCage; }
    bool PreloadSounds() const { return preloadSounds; }
    void SetPreloadSounds(bool value) { preloadSounds = value; }
    void SetAccelerationSource(AccelerationSource source);
    float ShakeDetectionThreshold() const { return shakeDetectionThreshold; }
    float LowPassFilterFactor() const { return lowPassFilterFactor; }

    DrumRig* Rig() const { return rig; }
    DrumViewModel* DrumView() const { return drumViewModel; }
    ResultOverlayController* ResultOverlay() const { return resultOverlayController; }
    OverlaySpinMenuController* SpinMenu() const { return overlaySpinMenuController; }
    ResultBallController* ResultBall() const { return resultBallController; }
    PresenterViewController* Presenter() const { return presenterViewController; }
    PelmoraShare* ScriptShare() const { return scriptShare; }
    // The cage materials' tint and emission colours.
    const Color& MaterialCageColor() const { return materialCageColor; }
    const Color& MaterialCageEmissionColor() const { return materialCageEmission; }

    QColor BackgroundQColor() const;
    QString TitleText() const { return titleText; }
    bool TouchToStopVisible() const { return touchToStopVisible; }
    bool DesktopShake() const { return desktopShake; }
    QString ShakeHintText() const;
    QString ResultText() const { return resultText; }
    QColor ResultTextQColor() const;
    int ResultTextVerticalAlignment() const { return resultTextVerticalAlignment; }
    QColor ResultBallQColor() const;
    // The ball colour, which the user chose the text colour to stand on, while the two read
    // apart (3:1, the text is large); otherwise black or white, whichever the text reads
    // best on, so that no choice of colours hides the result.
    Color ResultLabelColour() const;
    QColor ResultLabelQColor() const;
    QUrl ResultPicture() const { return resultPicture; }
    bool ResultPictureVisible() const { return resultPictureVisible; }
    bool ShareButtonVisible() const { return shareButtonVisible; }
    bool ShareButtonShaking() const { return shareButtonShaking; }
    bool MenuButtonVisible() const { return menuButtonVisible; }
    bool OverlayBackgroundVisible() const { return overlayBackgroundVisible; }
    // A drawn ball is on its way out or its result is still being shown.
    bool IsResultPending() const { return resultPending; }
    // Counted when a result shows, so that both move with what the user sees.
    int BallsLeft() const { return ballsLeft; }
    int BallsDrawn() const { return ballsDrawn; }
    QString BallsLeftText() const;
    QString BallsDrawnText() const;
    // The last result of a visit has shown and the drum is empty.
    bool AllBallsDrawn() const { return allBallsDrawn; }
    bool KeysHelpVisible() const { return keysHelpVisible; }

    // The visit so far: the cage as the drum sees it, the seed, the inputs and the draws.
    const VisitLog& Visit() const { return visit; }
    // Where this visit's draw record is written; empty while none is.
    QString DrawRecordPath() const { return drawRecordPath; }
    // Before Start: the screen replays `log` instead of listening to the user and the clock.
    // It seeds its generator from the log and applies each input just before the step it was
    // recorded for; its own log then grows with the same inputs and the draws they give. The
    // frames must run one fixed step each (VisitReplay drives them so).
    void SetReplay(const VisitLog& log);
    bool IsReplaying() const { return replaying; }
    // Inputs of the replayed log that have not taken effect yet.
    bool HasReplayInputsLeft() const { return nextReplayInput < replayLog.inputs.size(); }

signals:
    void cageStateChanged();
    void appearanceChanged();
    void touchToStopVisibleChanged();
    void resultChanged();
    void resultAnimation(InterfaceSpin::ResultTrigger trigger);
    void shareButtonChanged();
    void menuButtonVisibleChanged();
    void historyVisibleChanged();
    // A shake was honoured (the balls got their impulses).
    void ballsShaken();
    void countsChanged();
    void keysHelpVisibleChanged();
    // The visit's log grew: an input took effect, or a ball reached the trigger (emitted
    // before its result shows).
    void visitInputAdded();
    void visitDrawAdded();

protected:
    void Start() override;
    void Update() override;

    // For tests of what is built on the visit's log (the results export): puts the draws and
    // the record's path in place, as the screen does after a draw.
    void SetVisitDrawsForTest(std::vector<VisitDraw> draws, const QString& recordPath) {
        visit.draws = std::move(draws);
        drawRecordPath = recordPath;
        emit visitDrawAdded();
    }

private:
    // The ball index of every copy that goes into the drum, in stored order: all of them, or
    // MAX_BALLS chosen uniformly at random among all copies when there are more.
    QList<int> CopiesForTheDrum();
    Routine LoadBalls();
    // Makes the balls and queues them for loading in the visit's order; the Load input.
    QList<QPointer<Ball>> FillDrum();
    void Spin();
    // The stop asked for is honoured from now on: the drum stops at the next right moment.
    void ArmStop();
    // Begins the stop when it is armed and the drum stands in the window, weight falling.
    void TryBeginStop();
    // The decisions taken from the physics, right after each step.
    void AfterPhysicsStep();
    // Normal (0) or fast (1); a change during the visit is logged.
    void SetSpinSpeed(int speed);
    void AddInput(VisitInput input);
    void AddDraw(int ballIndex, const QString& text);
    void FillVisitCage();
    // Replay: the log's inputs that are due before the next step.
    void ApplyReplayInputs();
    void ApplyReplayInput(const VisitInput& input);
    void ExtractBall();
    void TakeOutStuckBall();
    Routine ShowResult(std::shared_ptr<UserCageBall> ball);
    Routine PlayResultSound(std::shared_ptr<AudioElement> element);
    // Hands the result to the speech output when the voice is on; it reads it on its own.
    void ReadResultAloud(const QString& text);
    void HideResult();
    void ApplySpinSpeed();
    QVector3D ReadAcceleration() const;
    void DetectShake(double now);
    void SetTouchToStopVisible(bool visible);
    void SetHistoryVisible(bool visible);
    void SetResultPicture(const QUrl& source, bool visible);
    void SetCounts(int left, int drawn, bool allDrawn);
    void SetKeysHelpVisible(bool visible);
    // The menu, the colour chooser or a pop-up of the scene is open over the drum.
    bool IsDrumCovered() const;
    double Now() const;

    // The layout.
    FrameLoop& loop;
    DrumRig* rig = nullptr;
    DrumViewModel* drumViewModel = nullptr;
    ResultOverlayController* resultOverlayController = nullptr;
    OverlaySpinMenuController* overlaySpinMenuController = nullptr;
    ResultBallController* resultBallController = nullptr;
    PresenterViewController* presenterViewController = nullptr;
    PelmoraShare* scriptShare = nullptr;
    SpinAccelerometer* accelerometer = nullptr;
    AccelerationSource accelerationSource;

    // The screen's state.
    CageState cageState = LOADING;
    std::shared_ptr<UserCage> userCage;
    QString lastResultText;
    double timeLastSpin = 0.0;
    bool wantsToStop = false;
    bool preloadSounds = false;
    float accelerometerUpdateInterval = 1.0f / 60.0f;
    float lowPassKernelWidthInSeconds = 1.0f;
    float lowPassFilterFactor = 0.0f;
    float shakeDetectionThreshold = 1.0f;
    QVector3D lowPassValue;
    QVector3D acceleration;
    QVector3D deltaAcceleration;
    double timeLastShake = 0.0;
    bool resultPending = false;
    int ballsLeft = 0;
    int ballsDrawn = 0;
    bool allBallsDrawn = false;
    bool keysHelpVisible = false;
    VisitLog visit;
    QString drawRecordPath;
    // Draws the copies, the filling order and the shakes of this visit only, so that they
    // follow from visit.seed whatever else the app draws.
    RandomGenerator visitRandom;
    bool stopArmed = false;
    bool drumFilled = false;
    int spinSpeed = 0;  // as last logged
    std::uint64_t afterStepId = 0;
    bool replaying = false;
    VisitLog replayLog;
    std::size_t nextReplayInput = 0;
    QPointer<Ball> drawnBall;  // on its way to the out trigger
    double drawnAtSimulatedSeconds = 0.0;

    // Desktop shakes.
    bool desktopShake = false;
    bool pendingDesktopJolt = false;
    DesktopShakeGesture shakeGesture;
    bool pointerDown = false;
    bool pointerShookSincePress = false;

    // What the view shows.
    Color backgroundColor;
    QString titleText;
    bool touchToStopVisible = false;
    QString resultText;
    Color resultTextColor = Color::Black();
    int resultTextVerticalAlignment = 0;
    Color resultBallColor = Color::White();
    QString resultPictureId;
    QUrl resultPicture;
    bool resultPictureVisible = false;
    bool shareButtonVisible = false;
    bool shareButtonShaking = false;
    bool menuButtonVisible = true;
    bool historyVisible = false;
    bool overlayBackgroundVisible = false;
    Color materialCageColor = Color::White();
    Color materialCageEmission;

    // Keeps the visit's draw record on disk.
    std::unique_ptr<DrawRecorder> recorder;
};
