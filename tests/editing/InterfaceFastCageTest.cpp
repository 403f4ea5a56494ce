/*
 * Exercises the fast cage screen, which makes a whole cage in one step, either from typed lines or
 * from a range of numbers. The tests set the cage type in the app, show the screen, work its
 * inputs and buttons, then run frames so that a requested scene change takes effect. Results are
 * read from the screen, the cage store, the app's return scene and the active scene. The
 * parameterised suites cover text parsing and single range steps, and the remaining tests cover
 * limits, holding, double taps and going back. One test calls the static builder directly, and the
 * last one runs in an app with its own screens.
 */
#include <gtest/gtest.h>

#include "CageScreenFixture.h"
#include "editing/InterfaceFastCage.h"
#include "platform/Input.h"
#include "tools/PelmoraColorTools.h"

namespace {

using FastCageType = DrumvoltaApp::FastCageType;

class FastCageTest : public CageScreenFixture {
protected:
    FastCageTest() {
        // The real builder in place of the fixture's stand-in; the spin screen and the
        // editor stay stand-ins.
        services->Scenes().Register("FastCage", [] { return new InterfaceFastCage(); });
    }

    // The type reaches the screen through the app and not as an argument, so it has to be set
    // before the screen is shown.
    InterfaceFastCage* Open(FastCageType type) {
        App().SetCurrentFastCageType(type);
        return Show<InterfaceFastCage>("FastCage");
    }

    // Moves the range to from..to with the buttons' own steps, by 10 while far and by 1 when
    // a step of 10 would pass a limit, moving whichever end can go.
    static void DriveRange(InterfaceFastCage& screen, int from, int to) {
        // Makes at most one move of one end towards its target. A hold of 2 seconds asks for a
        // step of 10 and a hold of 0 seconds for a step of 1.
        const auto step = [&screen](bool start, int target) {
            // Remembered before pressing, because a refused step shows only as an unchanged value.
            // The check after the press then falls through to the step of 1.
            const int now = start ? screen.CurrentFrom() : screen.CurrentTo();
            for (float seconds : {2.0f, 0.0f}) {
                // With less than 10 to go, a step of 10 would overshoot. From 11 to 20 the
                // distance is 9, so only steps of 1 are tried.
                if (seconds > 1.0f && std::abs(target - now) < 10) {
                    continue;
                }
                start ? screen.OnButtonNumberFrom(target > now, seconds)
                      : screen.OnButtonNumberTo(target > now, seconds);
                if ((start ? screen.CurrentFrom() : screen.CurrentTo()) != now) {
                    return;
                }
            }
        };
        // The bound keeps an unreachable range from looping forever; the assertions below then
        // report it. Rounds after both ends have arrived do nothing. From 1-100 to 20-20 takes ten
        // rounds: the end comes down by tens in eight, while the start goes 1, 11, 12 and so on up
        // to 20.
        for (int guard = 0; guard < 2000; ++guard) {
            // The end moves before the start in each round. Going from 1-500 to 0-499, the end
            // drops to 499 first, which makes room for the start to reach 0; the other way round,
            // 0-500 would be 501 numbers and the start would be refused in that round.
            if (screen.CurrentTo() != to) {
                step(false, to);
            }
            if (screen.CurrentFrom() != from) {
                step(true, from);
            }
        }
        // A failed ASSERT leaves only this function, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_EQ(screen.CurrentFrom(), from);
        ASSERT_EQ(screen.CurrentTo(), to);
    }

    // Keeps the cage's own order, so comparing the result with a list checks the order of the
    // balls as well as their texts.
    static QStringList Texts(const UserCage& cage) {
        QStringList texts;
        for (const auto& ball : cage.Balls()) {
            texts.append(ball->Text());
        }
        return texts;
    }

    static QString Counter(const InterfaceFastCage& screen) {
        return screen.BallCounter()->TextTotal();
    }

    // The enabled states of start-minus, start-plus, end-minus, end-plus.
    static std::array<bool, 4> Buttons(const InterfaceFastCage& screen) {
        return {screen.ButtonMinusFrom()->IsButtonEnabled(),
                screen.ButtonPlusFrom()->IsButtonEnabled(),
                screen.ButtonMinusTo()->IsButtonEnabled(),
                screen.ButtonPlusTo()->IsButtonEnabled()};
    }
};

// One typed text with its two separate outcomes. The counter and the balls are given apart because
// they differ when a line holds only a tab or when there are more than 500 lines.
struct LinesCase {
    const char* name;
    QString lines;
    int counted;          // what the counter shows
    QStringList balls;    // the balls OK makes, in order; empty: OK does nothing
};

class FastCageLines : public FastCageTest, public ::testing::WithParamInterface<LinesCase> {};

// The counter follows the text as it is typed; OK stores the cage as the next one, spins it
// and leaves the editor as the way back.
TEST_P(FastCageLines, CountsTheLinesAndStoresOneBallPerLine) {
    // An earlier cage takes index 0, so the new one must be appended at index 1, and a refused OK
    // must leave the count at 1.
    StoreCages({"Earlier"});
    InterfaceFastCage* screen = Open(FastCageType::LinesCage);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->PanelListVisible());
    EXPECT_FALSE(screen->PanelNumbersVisible());
    EXPECT_EQ(Counter(*screen), "x 0");

    screen->SetInputTitle("Team");
    screen->SetInputChoices(GetParam().lines);
    EXPECT_EQ(Counter(*screen), QStringLiteral("x %1").arg(GetParam().counted));
    // OK depends on there being a ball to make, not on the maximum. With 600 lines the screen
    // reports being over the maximum, yet OK stays enabled and makes 500 balls.
    EXPECT_EQ(screen->OkEnabled(), !GetParam().balls.isEmpty());
    EXPECT_EQ(screen->OverMaximum(), GetParam().counted > 500);

    screen->ClickOk();
    Frames(1);
    // Nothing was stored in these cases, so the test ends here, before it would ask for a cage at
    // index 1.
    if (GetParam().balls.isEmpty()) {
        EXPECT_EQ(Store().GetNumCages(), 1);
        EXPECT_EQ(Active(), "FastCage");
        return;
    }
    ASSERT_EQ(Store().GetNumCages(), 2);
    const std::shared_ptr<UserCage> cage = Store().GetCage(1);
    ASSERT_NE(cage, nullptr);
    EXPECT_EQ(Texts(*cage), GetParam().balls);
    EXPECT_EQ(cage->Name(), "Team");
    EXPECT_EQ(PelmoraColorTools::ColorToString(cage->CageColor()), "FFFFFF");
    EXPECT_FALSE(cage->HasPicture());
    // The expected order string comes from a second cage built from the same balls, so the test
    // doesn't depend on the string's format.
    EXPECT_EQ(cage->GetOrderString(), UserCage(QString(), cage->Balls(), QString(), QString())
                                          .GetOrderString());
    // The colour goes by the ball's position in the cage, counted from 0, so dropped lines use up
    // no colour.
    for (int k = 0; k < cage->Balls().size(); ++k) {
        const UserCageBall& ball = *cage->Balls().at(k);
        EXPECT_EQ(PelmoraColorTools::ColorToString(ball.Colour()),
                  PelmoraColorTools::ColorToString(Tools::GetDefaultOptionColour(k)));
        EXPECT_EQ(PelmoraColorTools::ColorToString(ball.TextColour()), "000000");
        EXPECT_EQ(ball.NumCopies(), 1);
        EXPECT_EQ(ball.TextAlignmentForResult(), ResultTextAlignment::Id::Middle);
        EXPECT_FALSE(ball.HasPicture());
    }
    EXPECT_EQ(App().LastSelectedCageIndex(), 1);
    EXPECT_EQ(App().SceneToReturn(), "EditCage");
    EXPECT_EQ(Active(), "Spin");
}

// Every line ends in a line feed, so the text also ends with an empty piece, which must not count:
// 600 lines give a counter of 600, not 601.
QString ManyLines(int count) {
    QString text;
    for (int i = 1; i <= count; ++i) {
        text += QStringLiteral("Line %1\n").arg(i);
    }
    return text;
}

// The ball texts expected from the first lines of ManyLines. Numbered(500) against ManyLines(600)
// shows that the last hundred lines are the ones left out.
QStringList Numbered(int count) {
    QStringList texts;
    for (int i = 1; i <= count; ++i) {
        texts.append(QStringLiteral("Line %1").arg(i));
    }
    return texts;
}

// Each case's name becomes part of the test's name, so names must be unique and hold only letters,
// digits or underscores. In the first case the blanks around Bob are trimmed and the empty line is
// dropped, which leaves three balls.
INSTANTIATE_TEST_SUITE_P(
    Lists, FastCageLines,
    ::testing::Values(
        LinesCase{"BlanksAndEmptyLinesAreDropped", "Anna\n  Bob  \n\nCarl", 3,
                  {"Anna", "Bob", "Carl"}},
        // Only carriage returns, line feeds and blanks are trimmed for the balls; the counter
        // trims every white space.
        LinesCase{"ATabOnlyLineIsABallButNotCounted", "A\n\t\nB", 2, {"A", "\t", "B"}},
        LinesCase{"ANoBreakSpaceIsABallButNotCounted", QStringLiteral("A\n\u00a0"), 1,
                  {"A", QStringLiteral("\u00a0")}},
        LinesCase{"WindowsLineEnds", "Anna\r\nBob\r\n\r\n", 2, {"Anna", "Bob"}},
        LinesCase{"InnerBlanksStay", " Anna  Maria ", 1, {"Anna  Maria"}},
        LinesCase{"SixHundredLinesGiveFiveHundredBalls", ManyLines(600), 600, Numbered(500)},
        LinesCase{"AnEmptyListDoesNothing", "", 0, {}},
        LinesCase{"OnlyBlanksAndLineEndsDoNothing", " \n\r\n  ", 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Takes the range as the screen opens with it, without pressing a range button, and follows it
// through OK to the stored balls.
TEST_F(FastCageTest, TheRangeStartsAtOneToAHundred) {
    InterfaceFastCage* screen = Open(FastCageType::NumbersCage);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->PanelListVisible());
    EXPECT_TRUE(screen->PanelNumbersVisible());
    EXPECT_EQ(screen->TextFrom(), "1");
    EXPECT_EQ(screen->TextTo(), "100");
    EXPECT_EQ(Counter(*screen), "x 100");
    // At 1-100 all four directions are open: the start can still go down to 0 or up, and the end
    // can move either way without passing the start or 500 numbers.
    EXPECT_EQ(Buttons(*screen), (std::array<bool, 4>{true, true, true, true}));
    EXPECT_TRUE(screen->OkEnabled());
    EXPECT_FLOAT_EQ(screen->ButtonPlusTo()->MinTimeBetweenEvents(), 0.1f);

    screen->ClickOk();
    Frames(1);
    ASSERT_EQ(Store().GetNumCages(), 1);
    const std::shared_ptr<UserCage> cage = Store().GetCage(0);
    ASSERT_EQ(cage->GetNumberOfBalls(), 100);
    EXPECT_EQ(cage->Balls().first()->Text(), "1");
    EXPECT_EQ(cage->Balls().last()->Text(), "100");
    // Position 3 holds the number 4, which shows that the colour follows the position and not the
    // number on the ball.
    EXPECT_EQ(PelmoraColorTools::ColorToString(cage->Balls().at(3)->Colour()),
              PelmoraColorTools::ColorToString(Tools::GetDefaultOptionColour(3)));
    // No title was entered, and the cage is stored all the same, with an empty name.
    EXPECT_EQ(cage->Name(), "");
    EXPECT_EQ(App().LastSelectedCageIndex(), 0);
    EXPECT_EQ(App().SceneToReturn(), "EditCage");
    EXPECT_EQ(Active(), "Spin");
}

// One press on one end of a range. A refused press has the same range before and after.
struct StepCase {
    const char* name;
    int from, to;      // the range before the step
    bool start;        // the start's buttons, else the end's
    bool plus;
    float seconds;     // how long the button has been held
    int newFrom, newTo;
};

class FastCageStep : public FastCageTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(FastCageStep, MovesAnEndWithinFiveHundredNumbers) {
    const StepCase& c = GetParam();
    InterfaceFastCage* screen = Open(FastCageType::NumbersCage);
    // The screen opens at 1-100, so the range is first walked to the case's start through the same
    // handlers that are under test.
    ASSERT_NO_FATAL_FAILURE(DriveRange(*screen, c.from, c.to));
    if (c.start) {
        screen->OnButtonNumberFrom(c.plus, c.seconds);
    } else {
        screen->OnButtonNumberTo(c.plus, c.seconds);
    }
    EXPECT_EQ(screen->CurrentFrom(), c.newFrom);
    EXPECT_EQ(screen->CurrentTo(), c.newTo);
    // The shown texts and the counter are checked next to the values, since a step has to update
    // all of them. The counter includes both ends: 4-100 gives 97.
    EXPECT_EQ(screen->TextFrom(), QString::number(c.newFrom));
    EXPECT_EQ(screen->TextTo(), QString::number(c.newTo));
    EXPECT_EQ(Counter(*screen), QStringLiteral("x %1").arg(c.newTo - c.newFrom + 1));
}

// A step that would break a limit is handled in two ways. Going down by 10 from 3 the start is cut
// to 0, but a step of 10 that would pass the other end or 500 numbers is refused whole: from 1-495
// the end stays at 495, as 1-505 would be too many.
INSTANTIATE_TEST_SUITE_P(
    Steps, FastCageStep,
    ::testing::Values(
        StepCase{"StartDown", 5, 100, true, false, 0.5f, 4, 100},
        StepCase{"StartDownByTenAfterASecond", 25, 100, true, false, 1.5f, 15, 100},
        StepCase{"StartStopsAtZero", 3, 10, true, false, 1.5f, 0, 10},
        StepCase{"StartUpToTheEnd", 9, 10, true, true, 0.0f, 10, 10},
        StepCase{"StartCannotPassTheEnd", 10, 10, true, true, 0.0f, 10, 10},
        StepCase{"StartByTenCannotPassTheEnd", 5, 10, true, true, 1.5f, 5, 10},
        StepCase{"StartDownStopsAtFiveHundredNumbers", 1, 500, true, false, 0.0f, 1, 500},
        StepCase{"EndUpByTen", 1, 100, false, true, 1.5f, 1, 110},
        StepCase{"EndUpToFiveHundredNumbers", 1, 499, false, true, 0.0f, 1, 500},
        StepCase{"EndStopsAtFiveHundredNumbers", 1, 500, false, true, 0.0f, 1, 500},
        StepCase{"EndByTenStopsShortOfTheLimit", 1, 495, false, true, 1.5f, 1, 495},
        StepCase{"EndCannotPassTheStart", 7, 7, false, false, 0.0f, 7, 7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FastCageTest, TheButtonsFollowTheRangesLimits) {
    struct Case {
        int from, to;
        std::array<bool, 4> enabled;  // start-minus, start-plus, end-minus, end-plus
    };
    // Both 1-500 and 0-499 hold exactly 500 numbers, so neither can grow outwards. At 20-20 only
    // the outward buttons work, because an inward step would cross the ends. One screen serves all
    // cases, each driven on from the range before it.
    const Case cases[] = {{1, 100, {true, true, true, true}},
                          {0, 100, {false, true, true, true}},
                          {1, 500, {false, true, true, false}},
                          {0, 499, {false, true, true, false}},
                          {20, 20, {true, false, false, true}}};
    InterfaceFastCage* screen = Open(FastCageType::NumbersCage);
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(DriveRange(*screen, c.from, c.to));
        EXPECT_EQ(Buttons(*screen), c.enabled) << c.from << "-" << c.to;
    }
}

// Held through the real button: the first steps are of 1, the ones after a second of 10,
// and the start stops at 0, where its minus turns off.
TEST_F(FastCageTest, HoldingStartMinusFromThreeReachesZeroAndABallZero) {
    InterfaceFastCage* screen = Open(FastCageType::NumbersCage);
    ASSERT_NO_FATAL_FAILURE(DriveRange(*screen, 3, 10));
    // The button stays pressed while the frames run, so the repeated steps come from the screen's
    // own loop and not from calls made by the test.
    screen->ButtonMinusFrom()->OnPointerDown();
    services->Loop().RunFrames(90, 1.0 / 60.0);  // 1.5 s
    screen->ButtonMinusFrom()->OnPointerUp();
    EXPECT_EQ(screen->CurrentFrom(), 0);
    // Both ends count, so 0-10 is 11 numbers.
    EXPECT_EQ(Counter(*screen), "x 11");
    EXPECT_FALSE(screen->ButtonMinusFrom()->IsButtonEnabled());

    screen->ClickOk();
    Frames(1);
    ASSERT_EQ(Store().GetNumCages(), 1);
    const std::shared_ptr<UserCage> cage = Store().GetCage(0);
    ASSERT_EQ(cage->GetNumberOfBalls(), 11);
    EXPECT_EQ(cage->Balls().first()->Text(), "0");
    EXPECT_EQ(cage->Balls().last()->Text(), "10");
}

TEST_F(FastCageTest, OkStoresTheCageOnceEvenWhenTappedTwice) {
    InterfaceFastCage* screen = Open(FastCageType::LinesCage);
    screen->SetInputChoices("A\nB");
    screen->ClickOk();
    screen->ClickOk();  // the same frame: the spin screen is not there yet
    Frames(1);
    EXPECT_EQ(Store().GetNumCages(), 1);
    EXPECT_EQ(Active(), "Spin");
}

TEST_F(FastCageTest, BackGoesToTheStartWithoutCagesAndToTheListWithThem) {
    // The round without cages must come first, as the stored cage stays for the rest of the test.
    for (bool withCages : {false, true}) {
        if (withCages) {
            StoreCages({"Kept"});
        }
        for (bool backKey : {false, true}) {
            InterfaceFastCage* screen = Open(FastCageType::LinesCage);
            ASSERT_NE(screen, nullptr);
            screen->SetInputChoices("Not stored");
            if (backKey) {
                // The key is only posted here, so frames have to run before the active scene can
                // change.
                services->InputState().PostBackKeyReleased();
            } else {
                screen->ClickBack();
            }
            Frames(2);
            EXPECT_EQ(Active(), withCages ? "CageList" : "Start") << backKey;
            // The typed text must not become a cage: the count stays at whatever was stored before
            // the screen opened.
            EXPECT_EQ(Store().GetNumCages(), withCages ? 1 : 0);
        }
    }
}

// The builder checks the limits itself and answers with a null pointer, independent of the
// buttons. 1-501 is one number too many and 10-9 runs backwards, while 7-7 is a valid cage with a
// single ball.
TEST(FastCageBuilders, ARangeOfMoreThanFiveHundredNumbersOrBackwardsIsNoCage) {
    EXPECT_EQ(InterfaceFastCage::BuildNumbersCage("x", 1, 501), nullptr);
    EXPECT_EQ(InterfaceFastCage::BuildNumbersCage("x", 10, 9), nullptr);
    ASSERT_NE(InterfaceFastCage::BuildNumbersCage("x", 1, 500), nullptr);
    EXPECT_EQ(InterfaceFastCage::BuildNumbersCage("x", 1, 500)->GetNumberOfBalls(), 500);
    EXPECT_EQ(InterfaceFastCage::BuildNumbersCage("x", 7, 7)->GetNumberOfBalls(), 1);
}

// With the app's own screens: OK spins the new cage, and the spin screen's way back is a
// screen this build has.
TEST(FastCageRoad, OkSpinsAndTheWayBackFromTheSpinScreenLeadsSomewhere) {
    HeadlessApp::Options options;
    options.seed = 9;
    options.firstScene = QStringLiteral("FastCage");
    options.firstFrames = 2;
    // Runs before the first scene is shown, because FastCage is that first scene and needs its
    // type by then.
    options.beforeFirstScene = [](AppServices& app) {
        app.App().SetCurrentFastCageType(FastCageType::NumbersCage);
    };
    HeadlessApp services(options);
    auto* screen = qobject_cast<InterfaceFastCage*>(services.Scenes().CurrentController());
    ASSERT_NE(screen, nullptr);
    screen->ClickOk();
    services.Loop().RunFrames(2);
    EXPECT_EQ(services.Scenes().ActiveSceneName(), "Spin");
    EXPECT_EQ(services.CageStore().GetNumCages(), 1);
    // Checks the name the app has stored for the way back against the registered scenes, without
    // loading that scene.
    EXPECT_TRUE(services.Scenes().IsRegistered(services.App().SceneToReturn()))
        << qPrintable(services.App().SceneToReturn());
}

}  // namespace
