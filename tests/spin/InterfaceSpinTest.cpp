#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSet>
#include <QSignalSpy>
#include <cmath>
#include <random>
#include <vector>

#include "SpinScreenFixture.h"
#include "TestPictures.h"
#include "cages/Colors.h"
#include "device/ShareSheet.h"
#include "editing/OverlayChooseColorItem.h"
#include "editing/OverlayChooseColorPaletteController.h"
#include "editing/OverlayChooseColour.h"
#include "editing/OverlayTabController.h"
#include "files/PelmoraShare.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/PhysicsBody.h"
#include "platform/PhysicsWorld.h"
#include "platform/PreferenceStore.h"
#include "spin/Ball.h"
#include "spin/DrumRigLayout.h"
#include "spin/DrumViewModel.h"
#include "spin/OverlaySpinMenuController.h"
#include "tools/PelmoraColorTools.h"
#include "tools/PelmoraTextureTools.h"

namespace {

using InterfaceSpinTest = SpinScreenFixture;

TEST_F(InterfaceSpinTest, AVisitDrawsEveryBallOnceThenStaysStoppedAndTheNextVisitStartsFresh) {
    StoreCage(QStringLiteral("Raffle"), 20);
    const int spinsBefore = App().NumSpins();
    InterfaceSpin* spin = ShowSpin();
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->TitleText(), QStringLiteral("Raffle"));
    EXPECT_EQ(spin->GetCageState(), InterfaceSpin::LOADING);
    EXPECT_FALSE(spin->ShareButtonVisible());

    QSignalSpy animations(spin, &InterfaceSpin::resultAnimation);
    const QStringList drawn = DrawAll(spin, 25);
    ASSERT_EQ(drawn.size(), 20);
    QStringList expected;
    for (int i = 1; i <= 20; ++i) {
        expected.append(QStringLiteral("Raffle %1").arg(i));
    }
    QStringList sorted = drawn;
    std::sort(sorted.begin(), sorted.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
    // Not the order of the cage: the drum chose.
    EXPECT_NE(drawn, QStringList(expected));
    EXPECT_EQ(HistoryTexts(spin), drawn);
    EXPECT_EQ(App().NumSpins(), spinsBefore + 20);

    // The last touch hid the result and the share button; nothing spins any more.
    ASSERT_FALSE(animations.isEmpty());
    EXPECT_EQ(animations.last().at(0).toString(), QStringLiteral("Hide"));
    EXPECT_FALSE(spin->ShareButtonVisible());
    Frames(5 * FRAMES_PER_SECOND);
    spin->OnButtonStartStop();
    Frames(2 * FRAMES_PER_SECOND);
    EXPECT_EQ(spin->GetCageState(), InterfaceSpin::STOPPED);
    EXPECT_EQ(spin->Rig()->NumBalls(), 0);
    EXPECT_FALSE(spin->Rig()->IsMotorEnabled());
    EXPECT_EQ(HistoryTexts(spin).size(), 20);

    // The stored cage is untouched; the next visit has every ball again and no history.
    EXPECT_EQ(services->CageStore().GetCage(App().LastSelectedCageIndex())->GetNumBalls(true), 20);
    InterfaceSpin* again = ShowSpin();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->ResultOverlay()->Items().isEmpty());
    ASSERT_TRUE(RunUntil([again] { return again->GetCageState() == InterfaceSpin::SPINNING; }));
    EXPECT_EQ(again->Rig()->NumBalls(), 20);
}

// One ball with three copies puts three ball objects into the drum, and each can be drawn.
TEST_F(InterfaceSpinTest, CopiesAreBallsOfTheirOwnThatDrawTheSameText) {
    StoreCage(QStringLiteral("Dare"), 1, 3);
    InterfaceSpin* spin = ShowSpin();
    ASSERT_TRUE(RunUntil([spin] { return spin->GetCageState() == InterfaceSpin::SPINNING; }));
    EXPECT_EQ(spin->Rig()->NumBalls(), 3);
    EXPECT_EQ(DrawAll(spin, 5), QStringList({"Dare 1", "Dare 1", "Dare 1"}));
    EXPECT_EQ(spin->Rig()->NumBalls(), 0);
    EXPECT_EQ(HistoryTexts(spin).size(), 3);
}

// A cage file may announce any number of copies; the drum takes no more than it holds.
TEST_F(InterfaceSpinTest, ADrumTakesAtMostFiveHundredBalls) {
    StoreCage(QStringLiteral("Huge"), 1, 1000000);
    InterfaceSpin* spin = ShowSpin();
    ASSERT_TRUE(RunUntil([spin] { return spin->GetCageState() == InterfaceSpin::SPINNING; }));
    EXPECT_EQ(spin->Rig()->NumBalls(), 500);
}

// A touch in the first second waits: the stop begins in the first frame after a second at
// which the drum stands between 30 and 50 degrees with the weight swinging down.
TEST_F(InterfaceSpinTest, AnEarlyTouchStopsAtTheFirstRightMomentAfterOneSecond) {
    StoreCage(QStringLiteral("Timing"), 12);
    InterfaceSpin* spin = ShowSpin();
    ASSERT_TRUE(RunUntil([spin] { return spin->GetCageState() == InterfaceSpin::SPINNING; }));
    EXPECT_TRUE(spin->TouchToStopVisible());
    Frames(10);
    spin->OnButtonStartStop();
    EXPECT_TRUE(spin->WantsToStop());
    EXPECT_FALSE(spin->TouchToStopVisible());

    const FrameLoop& loop = services->Loop();
    DrumRig* rig = spin->Rig();
    int waitingFrames = 0;
    for (int frame = 0; frame < 30 * FRAMES_PER_SECOND; ++frame) {
        Frames(1);
        // The screen's step is the last to look at the drum in a frame, so it saw this.
        const bool sinceSpin = loop.RealTimeSinceStartup() - spin->TimeLastSpin() > 1.0;
        const float angle = rig->CageAngleDegrees();
        const bool moment =
            sinceSpin && angle > 30.0f && angle < 50.0f && rig->WeightVelocity().y() < 0.0f;
        if (spin->GetCageState() == InterfaceSpin::STOPPING) {
            EXPECT_TRUE(moment) << "angle " << angle;
            break;
        }
        ASSERT_EQ(spin->GetCageState(), InterfaceSpin::SPINNING);
        ASSERT_FALSE(moment) << "a right moment went by at frame " << frame;
        ++waitingFrames;
    }
    ASSERT_EQ(spin->GetCageState(), InterfaceSpin::STOPPING);
    EXPECT_GE(waitingFrames, 50);  // the rest of the first second at least
    EXPECT_FALSE(rig->IsMotorEnabled());
    EXPECT_EQ(rig->WeightMass(), DrumRigLayout::WEIGHT_MASS_STOPPING);

    // Touches while stopping change nothing: the draw goes on and its result stays.
    QSignalSpy animations(spin, &InterfaceSpin::resultAnimation);
    spin->OnButtonStartStop();
    Frames(5);
    spin->OnButtonStartStop();
    EXPECT_EQ(spin->GetCageState(), InterfaceSpin::STOPPING);
    ASSERT_TRUE(RunUntil([spin] { return ResultShown(spin); }));
    ASSERT_EQ(animations.size(), 1);
    EXPECT_EQ(animations.at(0).at(0).toString(), QStringLiteral("Open"));
    EXPECT_FALSE(rig->AreBouncersActive());
}

TEST_F(InterfaceSpinTest, ATouchWhileLoadingIsIgnored) {
    StoreCage(QStringLiteral("Early"), 10);
    InterfaceSpin* spin = ShowSpin();
    Frames(3);
    ASSERT_EQ(spin->GetCageState(), InterfaceSpin::LOADING);
    spin->OnButtonStartStop();
    ASSERT_TRUE(RunUntil([spin] { return spin->GetCageState() == InterfaceSpin::SPINNING; }));
    EXPECT_FALSE(spin->WantsToStop());
    Frames(5 * FRAMES_PER_SECOND);
    EXPECT_EQ(spin->GetCageState(), InterfaceSpin::SPINNING);
    EXPECT_TRUE(spin->Rig()->IsMotorEnabled());
}

TEST_F(InterfaceSpinTest, AnEmptyCageStaysLoading) {
    StoreCage(QStringLiteral("Empty"), 0);
    InterfaceSpin* spin = ShowSpin();
    Frames(10 * FRAMES_PER_SECOND);
    spin->OnButtonStartStop();
    Frames(FRAMES_PER_SECOND);
    EXPECT_EQ(spin->GetCageState(), InterfaceSpin::LOADING);
    EXPECT_EQ(spin->Rig()->NumBalls(), 0);
    EXPECT_FALSE(spin->Rig()->IsMotorEnabled());
    EXPECT_EQ(spin->RunningRoutineCount(), 0);
    EXPECT_FALSE(spin->TouchToStopVisible());
}

// The physics warnings logged while it lives.
class PhysicsLog {
public:
    PhysicsLog() {
        lines.clear();
        previous = qInstallMessageHandler(&Handle);
    }
    ~PhysicsLog() { qInstallMessageHandler(previous); }
    const QStringList& Lines() const { return lines; }

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtWarningMsg && qstrcmp(context.category, "drumvolta.physics") == 0) {
            lines.append(text);
        }
        previous(type, context, text);
    }
    static inline QtMessageHandler previous = nullptr;
    static inline QStringList lines;
};

// A plate across the drum's outlet, between the hole and the out trigger: a drawn ball lands
// on it and never falls out.
PhysicsBody* BlockTheHole(DrumRig& rig) {
    using namespace DrumRigLayout;
    PhysicsBodySettings plate;
    plate.shape = rig.World().MakeBox(btVector3(0.4f, 0.02f, 0.4f));
    plate.transform.setOrigin(btVector3(HOLE_X, 0.5f * (HOLE_Y + TRIGGER_Y), HOLE_Z));
    plate.collisionGroup = GROUP_DRUM;
    plate.collisionMask = GROUP_BALL;
    return rig.World().CreateBody(plate);
}

// A drawn ball held up on its way out is taken out as the result after 5 s of simulated
// time, with a warning; until then a touch waits for the result, afterwards it spins again.
TEST_F(InterfaceSpinTest, ADrawnBallThatNeverReachesTheTriggerIsTheResultAfterFiveSeconds) {
    StoreCage(QStringLiteral("Stuck"), 4);
    InterfaceSpin* spin = ShowSpin();
    ASSERT_TRUE(RunUntil([spin] { return spin->GetCageState() == InterfaceSpin::SPINNING; }));
    DrumRig* rig = spin->Rig();
    PhysicsBody* plate = BlockTheHole(*rig);
    PhysicsLog log;
    QSignalSpy animations(spin, &InterfaceSpin::resultAnimation);
    spin->OnButtonStartStop();
    ASSERT_TRUE(RunUntil([spin] { return spin->GetCageState() == InterfaceSpin::STOPPED; }));
    const double drawnAt = rig->SimulatedSeconds();
    ASSERT_TRUE(spin->IsResultPending());

    // Held on the plate: no result, and a touch changes nothing.
    const float plateTop = plate->Position().y() + 0.02f;
    while (rig->SimulatedSeconds() - drawnAt < 4.9) {
        Frames(1);
        ASSERT_EQ(rig->NumBalls(), 4);
        ASSERT_TRUE(spin->IsResultPending());
    }
    const Ball* held = nullptr;
    for (const Ball* ball : rig->Balls()) {
        if (ball->Body()->LinearFactor() == btVector3(0, 1, 0)) {
            held = ball;
        }
    }
    ASSERT_NE(held, nullptr);
    EXPECT_NEAR(held->Body()->Position().y(), plateTop + DrumRigLayout::BALL_RADIUS, 0.01f);
    spin->OnButtonStartStop();
    EXPECT_EQ(spin->GetCageState(), InterfaceSpin::STOPPED);
    EXPECT_TRUE(animations.isEmpty());
    EXPECT_TRUE(log.Lines().isEmpty());

    // Taken out at 5 s; the result shows as for a ball that fell out.
    while (rig->NumBalls() == 4 && rig->SimulatedSeconds() - drawnAt < 6.0) {
        Frames(1);
    }
    const double takenOutAfter = rig->SimulatedSeconds() - drawnAt;
    EXPECT_GE(takenOutAfter, InterfaceSpin::DRAWN_BALL_TIMEOUT_SECONDS);
    EXPECT_LT(takenOutAfter, InterfaceSpin::DRAWN_BALL_TIMEOUT_SECONDS + 2.0 / FRAMES_PER_SECOND);
    ASSERT_TRUE(RunUntil([spin] { return ResultShown(spin); }));
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_TRUE(log.Lines().at(0).contains(QStringLiteral("did not reach the out trigger")));
    EXPECT_EQ(rig->NumBalls(), 3);
    EXPECT_TRUE(spin->LastResultText().startsWith(QStringLiteral("Stuck ")));
    EXPECT_EQ(HistoryTexts(spin), QStringList{spin->LastResultText()});
    ASSERT_EQ(animations.size(), 1);
    EXPECT_EQ(animations.at(0).at(0).toString(), QStringLiteral("Open"));
    spin->OnButtonStartStop();
    EXPECT_EQ(spin->GetCageState(), InterfaceSpin::SPINNING);

    // With the hole open again a ball falls out in well under the limit, and nothing is logged.
    rig->World().DestroyBody(plate);
    const QString second = Draw(spin);
    EXPECT_FALSE(second.isEmpty());
    EXPECT_EQ(rig->NumBalls(), 2);
    EXPECT_EQ(log.Lines().size(), 1);
}

// Shakes from the accelerometer: a jolt past the threshold tosses the balls at most once a
// second, counting from the spin's start, and never once a stop was asked for.
TEST_F(InterfaceSpinTest, AccelerometerShakesAreHonouredOncePerSecondUntilAStopIsAsked) {
    StoreCage(QStringLiteral("Shake"), 10);
    QVector3D reading(0.0f, 0.0f, -1.0f);
    InterfaceSpin* spin = ShowSpin(
        [&reading](InterfaceSpin* s) { s->SetAccelerationSource([&reading] { return reading; }); });
    EXPECT_FLOAT_EQ(spin->ShakeDetectionThreshold(), 1.0f);
    EXPECT_FLOAT_EQ(spin->LowPassFilterFactor(), 1.0f / 60.0f);
    ASSERT_TRUE(RunUntil([spin] { return spin->GetCageState() == InterfaceSpin::SPINNING; }));
    QSignalSpy shakes(spin, &InterfaceSpin::ballsShaken);
    const auto jolt = [&](float g) {
        reading = QVector3D(g, 0.0f, -1.0f);
        Frames(1);
        reading = QVector3D(0.0f, 0.0f, -1.0f);
    };

    jolt(2.0f);  // within the first second of the spin
    EXPECT_EQ(shakes.size(), 0);
    Frames(FRAMES_PER_SECOND + 10);
    jolt(0.9f);  // a sample 0.9 g off the filtered value stays under the threshold
    EXPECT_EQ(shakes.size(), 0);
    Frames(5);
    jolt(1.1f);
    EXPECT_EQ(shakes.size(), 1);
    Frames(30);
    jolt(2.0f);  // half a second later
    EXPECT_EQ(shakes.size(), 1);
    Frames(45);
    jolt(2.0f);
    EXPECT_EQ(shakes.size(), 2);

    spin->OnButtonStartStop();
    for (int i = 0; i < 5; ++i) {
        Frames(70);
        jolt(3.0f);
    }
    EXPECT_EQ(shakes.size(), 2);
}

// Without an accelerometer the S key and a quick shake of the pointer over the drum take the
// same way, with the same limit; a press and release without a shake is a touch.
TEST_F(InterfaceSpinTest, DesktopShakesTakeTheAccelerometersWay) {
    StoreCage(QStringLiteral("Desk"), 10);
    InterfaceSpin* spin = ShowSpin();
    if (!spin->DesktopShake()) {
        GTEST_SKIP() << "this machine has an accelerometer";
    }
    EXPECT_FALSE(spin->ShakeHintText().isEmpty());
    ASSERT_TRUE(RunUntil([spin] { return spin->GetCageState() == InterfaceSpin::SPINNING; }));
    Frames(FRAMES_PER_SECOND + 5);
    QSignalSpy shakes(spin, &InterfaceSpin::ballsShaken);

    spin->OnDesktopShake();
    Frames(1);
    EXPECT_EQ(shakes.size(), 1);
    Frames(20);
    spin->OnDesktopShake();
    Frames(1);
    EXPECT_EQ(shakes.size(), 1);

    Frames(FRAMES_PER_SECOND);
    // The mouse hovering left and right over the drum, a frame per position.
    for (const float x : {100.0f, 110.0f, 140.0f, 105.0f, 150.0f, 100.0f}) {
        spin->OnDrumPointerMoved(x, 300.0);
        Frames(1);
    }
    EXPECT_EQ(shakes.size(), 2);
    // Small wobbles are no shake.
    Frames(FRAMES_PER_SECOND + 5);
    for (const float x : {100.0f, 110.0f, 100.0f, 110.0f, 100.0f, 110.0f}) {
        spin->OnDrumPointerMoved(x, 300.0);
        Frames(1);
    }
    EXPECT_EQ(shakes.size(), 2);

    // A finger that shakes is not a touch to stop.
    spin->OnDrumPointerPressed(200.0, 300.0);
    for (const float x : {240.0f, 200.0f, 240.0f, 200.0f}) {
        spin->OnDrumPointerMoved(x, 300.0);
        Frames(1);
    }
    spin->OnDrumPointerReleased(200.0, 300.0);
    EXPECT_EQ(shakes.size(), 3);
    EXPECT_FALSE(spin->WantsToStop());
    spin->OnDrumPointerPressed(200.0, 300.0);
    spin->OnDrumPointerReleased(202.0, 300.0);
    EXPECT_TRUE(spin->WantsToStop());
}

TEST_F(InterfaceSpinTest, FastSpeedDoublesTimeOnlyWhileSpinning) {
    App().SetCageSpinSpeed(Tools::SpinSpeed::Fast);
    StoreCage(QStringLiteral("Fast"), 6);
    InterfaceSpin* spin = ShowSpin();
    EXPECT_EQ(TimeScale(), 2.0f);
    ASSERT_TRUE(RunUntil([spin] { return spin->GetCageState() == InterfaceSpin::SPINNING; }));
    EXPECT_EQ(TimeScale(), 2.0f);
    spin->OnButtonStartStop();
    ASSERT_TRUE(RunUntil([spin] { return spin->GetCageState() != InterfaceSpin::SPINNING; }));
    EXPECT_EQ(TimeScale(), 2.0f);  // the drum swings to rest at speed
    ASSERT_TRUE(RunUntil([spin] { return spin->GetCageState() == InterfaceSpin::STOPPED; }));
    EXPECT_EQ(TimeScale(), 1.0f);
    ASSERT_TRUE(RunUntil([spin] { return ResultShown(spin); }));
    EXPECT_EQ(TimeScale(), 1.0f);
    spin->OnButtonStartStop();
    EXPECT_EQ(spin->GetCageState(), InterfaceSpin::SPINNING);
    EXPECT_EQ(TimeScale(), 2.0f);

    services->InputState().PostBackKeyReleased();
    Frames(1);
    EXPECT_EQ(Active(), QStringLiteral("CageList"));
    EXPECT_EQ(TimeScale(), 1.0f);
}

TEST_F(InterfaceSpinTest, NormalSpeedKeepsTimeAtOne) {
    App().SetCageSpinSpeed(Tools::SpinSpeed::Normal);
    StoreCage(QStringLiteral("Slow"), 4);
    InterfaceSpin* spin = ShowSpin();
    ASSERT_TRUE(RunUntil([spin] { return spin->GetCageState() == InterfaceSpin::SPINNING; }));
    EXPECT_EQ(TimeScale(), 1.0f);
}

// A draw can be replayed: the same seed and the same touch frames give the same results.
TEST_F(InterfaceSpinTest, AFixedSeedAndTouchFramesGiveTheSameDraws) {
    StoreCage(QStringLiteral("Replay"), 8);
    const auto visit = [this](std::uint64_t seed) {
        Random::Seed(seed);
        InterfaceSpin* spin = ShowSpin();
        return DrawAll(spin, 10, 40);
    };
    const QStringList first = visit(424242);
    ASSERT_EQ(first.size(), 8);
    EXPECT_EQ(visit(424242), first);
    // Recorded from this rig; a change of the drum's layout values, of our contact algorithms
    // or of Bullet changes it. Re-recorded when the visit got a generator of its own (seeded
    // from the app's), and when ball pairs stopped keeping manifolds while apart and the
    // solver passes changed.
    const QString golden =
        QStringLiteral("Replay 5,Replay 6,Replay 2,Replay 8,Replay 3,Replay 7,Replay 4,Replay 1");
    EXPECT_EQ(first.join(QLatin1Char(',')).toStdString(), golden.toStdString());
    EXPECT_NE(visit(7), first);
}

// The first ball drawn from a 10-ball cage over many visits with fixed seeds is uniform:
// Pearson's chi-square with 9 degrees of freedom stays under 27.88 (p > 0.001). Each visit's
// seed also fixes when the user touches, as people do not touch at the same frame each time.
TEST_F(InterfaceSpinTest, TheFirstDrawIsUniformOverManyVisits) {
    App().SetCageSpinSpeed(Tools::SpinSpeed::Fast);
    constexpr int kBalls = 10;
    // SPIN_FAIR_VISITS asks for a larger sample.
    const int kVisits = std::max(600, qEnvironmentVariableIntValue("SPIN_FAIR_VISITS"));
    StoreCage(QStringLiteral("Fair"), kBalls);
    std::vector<int> counts(kBalls, 0);
    QElapsedTimer timer;
    timer.start();
    for (int visit = 0; visit < kVisits; ++visit) {
        const std::uint64_t seed = 1000 + std::uint64_t(visit);
        std::mt19937 touchTime(static_cast<std::mt19937::result_type>(seed));
        const int touchAfterFrames = int(touchTime() % (3 * FRAMES_PER_SECOND));
        Random::Seed(seed);
        InterfaceSpin* spin = ShowSpin();
        const QString text = Draw(spin, touchAfterFrames);
        ASSERT_FALSE(text.isEmpty());
        const int number = text.section(QLatin1Char(' '), 1).toInt();
        ASSERT_GE(number, 1);
        ASSERT_LE(number, kBalls);
        ++counts[size_t(number - 1)];
    }
    const double expected = double(kVisits) / kBalls;
    double chiSquare = 0.0;
    for (const int count : counts) {
        chiSquare += (count - expected) * (count - expected) / expected;
    }
    QStringList shown;
    for (const int count : counts) {
        shown.append(QString::number(count));
    }
    RecordProperty("chi_square", QString::number(chiSquare).toStdString());
    std::printf("first draws %s, chi-square %.2f, %lld ms\n", qPrintable(shown.join(' ')),
                chiSquare, static_cast<long long>(timer.elapsed()));
    EXPECT_LT(chiSquare, 27.877);
}

// A stand-in for the phone's share sheet that notes the text it is given.
class RecordingShareSheet : public ShareSheet {
public:
    RecordingShareSheet() { ShareSheet::SetInstance(this); }
    ~RecordingShareSheet() override { ShareSheet::SetInstance(nullptr); }
    void NewRequest() override {}
    void AddFile(const QString& path) override { files.append(path); }
    void SetSubject(const QString&) override {}
    void SetText(const QString& text) override { texts.append(text); }
    void Share() override {}
    QStringList files;
    QStringList texts;
};

QString SavePicture(const QString& bigPath, bool withSmall) {
    EXPECT_TRUE(PelmoraTextureTools::SaveTextureAsPng(TestPictures::RandomTexture(64, 48, 3, true),
                                                      bigPath));
    if (withSmall) {
        EXPECT_TRUE(PelmoraTextureTools::SaveTextureAsPng(
            TestPictures::RandomTexture(16, 16, 4, true),
            Tools::GetSmallImageFileNameFromBigImageFilename(bigPath)));
    }
    return bigPath;
}

// Each result shows its ball's text in its colour and place, the ball in its colour and its
// picture; the history row has the small picture when there is one. The share button shares
// the shown result.
TEST_F(InterfaceSpinTest, TheResultShowsTheBallAsItsRecordSays) {
    struct Case {
        const char* text;
        int alignment;  // a stored value, 3 is outside the enumeration
        int expectedAlignment;
        const char* textColour;
        int picture;  // 0 none, 1 with its small companion, 2 without it
    };
    const Case cases[] = {
        {"Top", 0, Qt::AlignTop, "FF0000", 1},
        {"Middle", 1, Qt::AlignVCenter, "00FF00", 0},
        {"Bottom", 2, Qt::AlignBottom, "0000FF", 2},
        {"Other", 3, Qt::AlignVCenter, "123456", 0},
    };
    UserCage::BallList balls;
    for (int i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        QString picture;
        if (c.picture != 0) {
            picture =
                SavePicture(data.File(QStringLiteral("image-2024-01-0%1-10-00-00.png").arg(i + 1)),
                            c.picture == 1);
        }
        balls.append(std::make_shared<UserCageBall>(
            QString::fromUtf8(c.text), Tools::GetDefaultOptionColour(i + 3), picture, nullptr,
            static_cast<ResultTextAlignment::Id>(c.alignment), 1, QString::fromUtf8(c.textColour)));
    }
    StoreCage(std::make_shared<UserCage>(QStringLiteral("Looks"), balls, QString(),
                                         QStringLiteral("3F51B5")));
    RecordingShareSheet sheet;
    InterfaceSpin* spin = ShowSpin();
    spin->ScriptShare()->SetCaptureFunction(
        [](const QString& path) { return Files::WriteBytes(path, QByteArrayLiteral("screen")); });
    QSignalSpy animations(spin, &InterfaceSpin::resultAnimation);

    QStringList order;
    for (int draw = 0; draw < 4; ++draw) {
        const QString text = Draw(spin);
        ASSERT_FALSE(text.isEmpty());
        order.append(text);
        const Case* c = nullptr;
        for (const Case& candidate : cases) {
            if (text == QString::fromUtf8(candidate.text)) {
                c = &candidate;
            }
        }
        ASSERT_NE(c, nullptr) << qPrintable(text);
        SCOPED_TRACE(c->text);
        EXPECT_EQ(spin->ResultText(), text);
        EXPECT_EQ(spin->ResultTextVerticalAlignment(), c->expectedAlignment);
        EXPECT_EQ(spin->ResultTextQColor(),
                  QColor(QLatin1Char('#') + QString::fromUtf8(c->textColour)));
        const int index = int(c - cases);
        const Color ball = Tools::GetDefaultOptionColour(index + 3);
        EXPECT_EQ(spin->ResultBallQColor(), QColor::fromRgbF(ball.r, ball.g, ball.b));
        EXPECT_EQ(spin->ResultPictureVisible(), c->picture != 0);
        EXPECT_EQ(animations.last().at(0).toString(), QStringLiteral("Open"));
        EXPECT_TRUE(spin->ShareButtonVisible());
        EXPECT_TRUE(spin->ShareButtonShaking());

        if (draw == 0) {
            spin->ClickShare();
            Frames(15);
            ASSERT_EQ(sheet.texts.size(), 1);
            EXPECT_TRUE(sheet.texts.first().contains(text));
        }
        Frames(1);
        spin->OnButtonStartStop();
        EXPECT_FALSE(spin->ShareButtonVisible());
        EXPECT_FALSE(spin->ShareButtonShaking());
    }
    EXPECT_EQ(HistoryTexts(spin), order);
    for (const ResultItem* item : spin->ResultOverlay()->Items()) {
        const bool small = item->BallText() == QStringLiteral("Top");
        EXPECT_EQ(item->PictureBorderVisible(), small) << qPrintable(item->BallText());
        EXPECT_EQ(item->Picture().isEmpty(), !small) << qPrintable(item->BallText());
    }
}

TEST_F(InterfaceSpinTest, TheDrumTakesTheCageColourWithItsEmissionAndPicture) {
    struct Case {
        Color colour;
        const char* emission;
    };
    const Case cases[] = {
        {Color::White(), "808080"},
        {Color(0.999f, 1.0f, 1.0f), "0F0F0F"},  // FEFFFF: not white
        {Color::Black(), "0F0F0F"},
        {Color(0.25f, 0.32f, 0.71f), "0F0F0F"},
    };
    const QString picture = SavePicture(data.File(QStringLiteral("image-cage.png")), true);
    auto cage = std::make_shared<UserCage>(QStringLiteral("Tint"), UserCage::BallList(), picture,
                                           QStringLiteral("FFFFFF"));
    StoreCage(cage);
    InterfaceSpin* spin = ShowSpin();
    EXPECT_TRUE(spin->DrumView()->CagePictureVisible());
    EXPECT_FALSE(spin->DrumView()->CagePictureSource().isEmpty());
    EXPECT_EQ(PelmoraColorTools::ColorToString(spin->MaterialCageEmissionColor()), "808080");
    for (const Case& c : cases) {
        spin->SetCageColor(c.colour);
        EXPECT_EQ(spin->MaterialCageColor(), c.colour);
        EXPECT_EQ(PelmoraColorTools::ColorToString(spin->MaterialCageEmissionColor()),
                  QString::fromUtf8(c.emission));
        EXPECT_EQ(spin->DrumView()->CageEmissionColor(),
                  QColor(QLatin1Char('#') + QString::fromUtf8(c.emission)));
    }

    // A picture that cannot be read leaves the holder as it was laid out.
    StoreCage(std::make_shared<UserCage>(QStringLiteral("Broken"), UserCage::BallList(),
                                         data.File(QStringLiteral("missing.png")),
                                         QStringLiteral("FFFFFF")));
    EXPECT_FALSE(ShowSpin()->DrumView()->CagePictureVisible());
}

TEST_F(InterfaceSpinTest, TheMenuSwitchesSoundAndPreviewsTheCageColourUntilConfirmed) {
    const int index = StoreCage(QStringLiteral("Menu"), 3);
    InterfaceSpin* spin = ShowSpin();
    OverlaySpinMenuController* menu = spin->SpinMenu();
    EXPECT_FALSE(menu->IsVisible());
    spin->OnButtonMenu();
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_FALSE(spin->MenuButtonVisible());

    const bool soundBefore = App().SoundEnabled();
    EXPECT_EQ(menu->SoundOnVisible(), soundBefore);
    menu->OnClickSound();
    EXPECT_EQ(App().SoundEnabled(), !soundBefore);
    EXPECT_EQ(menu->SoundOnVisible(), !soundBefore);
    EXPECT_NE(menu->SoundOnVisible(), menu->SoundOffVisible());
    menu->OnClickSound();
    EXPECT_EQ(App().SoundEnabled(), soundBefore);

    const QList<Color>& palette = Colors::GetCageColors();
    const QString colourKey = UserCageManager::CageKey(index, UserCageManager::FIELD_COLOR);
    const QString stored = services->Store()->GetString(colourKey, QString());
    menu->OnChangeCageColor();
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_TRUE(spin->MenuButtonVisible());
    ASSERT_TRUE(spin->IsShowingChooseCageColor());
    OverlayChooseColour* chooser = menu->ColourChooser();
    EXPECT_EQ(chooser->GetColorList(), palette);
    EXPECT_EQ(chooser->TabController()->TitleText(), QStringLiteral("Cage color"));
    qobject_cast<OverlayChooseColorItem*>(chooser->PaletteController()->Items()[4])->Click();
    EXPECT_EQ(spin->MaterialCageColor(), palette[4]);
    EXPECT_EQ(services->Store()->GetString(colourKey, QString()), stored);

    // Back closes the chooser, not the screen; the preview stays, the store is untouched.
    services->InputState().PostBackKeyReleased();
    Frames(2);
    EXPECT_EQ(Active(), QStringLiteral("Spin"));
    EXPECT_FALSE(spin->IsShowingChooseCageColor());
    EXPECT_EQ(spin->MaterialCageColor(), palette[4]);
    EXPECT_EQ(services->Store()->GetString(colourKey, QString()), stored);

    spin->OnButtonMenu();
    menu->OnChangeCageColor();
    chooser = menu->ColourChooser();
    qobject_cast<OverlayChooseColorItem*>(chooser->PaletteController()->Items()[6])->Click();
    chooser->TabController()->OnClickOk();
    Frames(1);
    EXPECT_FALSE(spin->IsShowingChooseCageColor());
    EXPECT_EQ(services->Store()->GetString(colourKey, QString()),
              PelmoraColorTools::ColorToString(palette[6]));
    EXPECT_EQ(spin->MaterialCageColor(), palette[6]);
}

// Back closes an open menu, does nothing while the history is open, and otherwise leaves for
// the screen the spin was started from; the menu's edit entry leads to the cage editor.
TEST_F(InterfaceSpinTest, BackAndTheMenusWaysOut) {
    StoreCage(QStringLiteral("Ways"), 2);
    InterfaceSpin* spin = ShowSpin();
    const auto back = [this] {
        services->InputState().PostBackKeyReleased();
        Frames(1);
    };
    spin->OnButtonMenu();
    back();
    EXPECT_EQ(Active(), QStringLiteral("Spin"));
    EXPECT_FALSE(spin->IsShowingMenu());
    EXPECT_TRUE(spin->MenuButtonVisible());

    spin->OnButtonMenu();
    spin->SpinMenu()->OnShowResults();
    EXPECT_TRUE(spin->IsShowingHistoryPanel());
    EXPECT_TRUE(spin->OverlayBackgroundVisible());
    back();
    EXPECT_EQ(Active(), QStringLiteral("Spin"));
    EXPECT_TRUE(spin->IsShowingHistoryPanel());
    spin->ResultOverlay()->OnClickOk();
    EXPECT_FALSE(spin->IsShowingHistoryPanel());
    EXPECT_FALSE(spin->OverlayBackgroundVisible());

    spin->OnButtonMenu();
    spin->SpinMenu()->OnEditCage();
    Frames(1);
    EXPECT_EQ(Active(), QStringLiteral("EditCage"));
    EXPECT_EQ(App().SceneToReturn(), QStringLiteral("EditCage"));

    App().SetSceneToReturn(QStringLiteral("CageList"));
    ShowSpin();
    back();
    EXPECT_EQ(Active(), QStringLiteral("CageList"));
}

}  // namespace
