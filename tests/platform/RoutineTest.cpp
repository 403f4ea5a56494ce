/*
 * Checks how coroutine routines start, wait, nest and end when the test itself drives the frames.
 * A test hands a coroutine to a host, which runs it to its first wait. Further frames run on the
 * loop then resume it, and the order of strings in a shared log shows what happened and in which
 * frame. The coroutine lambdas capture by reference and their captures live in the lambda object,
 * not in the coroutine, so each capturing lambda is a named local that outlives the frames run on
 * its routine.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/FrameLoop.h"
#include "platform/Routine.h"

namespace {

// Records its own destruction, to see a routine's locals go.
struct Guard {
    std::vector<std::string>* log;
    std::string name;
    ~Guard() { log->push_back("~" + name); }
};

// Members are destroyed in reverse order: the host goes first, while the loop its routines wait on
// and the log their guards write to still exist.
class RoutineTest : public ::testing::Test {
protected:
    std::vector<std::string> log;  // first: routines ended with the host write to it
    FrameLoop loop;
    // Held by pointer so that a test can destroy the host early, with reset() or release(), while
    // the loop and the log live on.
    std::unique_ptr<RoutineHost> host = std::make_unique<RoutineHost>(loop);

    // The frame and stage-relative label of an event, as a routine sees it.
    void Note(const std::string& what) {
        // The count is 0 before the first frame and already 1 inside it, so "@0" means the code
        // ran directly within StartRoutine.
        log.push_back(what + "@" + std::to_string(loop.FrameCount()));
    }
};

struct WaitCase {
    const char* name;
    // A factory rather than a ready wait, so the wait is made inside the running routine, after
    // the time scale has been set.
    std::function<RoutineWait()> wait;
    std::int64_t expectedFrame;  // 0.1 s frames at time scale 2
};

// Adds only the parameter interface, because TestWithParam would bring in a second ::testing::Test
// base beside the one from RoutineTest.
class RoutineWaitTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaitTest, ResumesOnTheRightFrameUnderTimeScale2) {
    loop.SetTimeScale(2.0f);
    // No frame has the number -1, so a routine that never resumes fails the comparison.
    std::int64_t resumedAt = -1;
    auto routine = [&]() -> Routine {
        co_await GetParam().wait();
        resumedAt = loop.FrameCount();
    };
    host->StartRoutine(routine());
    // Twenty frames are twice what the slowest case needs, so a late resume shows up as a wrong
    // number rather than as -1.
    loop.RunFrames(20, 0.1);
    EXPECT_EQ(resumedAt, GetParam().expectedFrame);
}

// The name of each case becomes part of the test name, so it must be unique and hold only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoutineWaitTest,
    ::testing::Values(WaitCase{"NextFrame", [] { return NextFrame(); }, 1},
                      // Real time: 1 s is ten frames whatever the time scale.
                      WaitCase{"RealSeconds", [] { return WaitRealSeconds(1.0); }, 10},
                      // Scaled time runs twice as fast: 0.5 s of real time.
                      WaitCase{"ScaledSeconds", [] { return WaitSeconds(1.0); }, 5},
                      WaitCase{"EndOfFrame", [] { return EndOfFrame(); }, 1}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return info.param.name; });

TEST_F(RoutineTest, StartsLazilyAndRunsToItsFirstWaitAtOnce) {
    auto routine = [&]() -> Routine {
        Note("begin");
        co_await NextFrame();
        Note("after");
    };
    // Calling the lambda only creates the suspended coroutine. The empty log proves that no line
    // of its body has run yet.
    Routine pending = routine();
    EXPECT_TRUE(log.empty());
    // The routine is moved in because the host takes it over; from here on the host decides when
    // it ends.
    host->StartRoutine(std::move(pending));
    EXPECT_EQ(log, (std::vector<std::string>{"begin@0"}));
    EXPECT_EQ(host->RunningRoutineCount(), 1);
    loop.RunFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"begin@0", "after@1"}));
    EXPECT_EQ(host->RunningRoutineCount(), 0);
}

TEST_F(RoutineTest, RealTimeWaitSeesAdvancedRealTimeButScaledWaitDoesNot) {
    bool real = false;
    bool scaled = false;
    auto waitReal = [&]() -> Routine {
        co_await WaitRealSeconds(1.0);
        real = true;
    };
    auto waitScaled = [&]() -> Routine {
        co_await WaitSeconds(1.0);
        scaled = true;
    };
    host->StartRoutine(waitReal());
    host->StartRoutine(waitScaled());
    loop.AdvanceRealTime(1.0);
    EXPECT_FALSE(real);  // only a frame resumes routines
    // This tiny frame brings real time to about 1.001 s, past the 1 s wait, while scaled time has
    // moved on by about a thousandth of a second.
    loop.Tick(0.001);
    EXPECT_TRUE(real);
    EXPECT_FALSE(scaled);
}

TEST_F(RoutineTest, DestroyingTheHostMidWaitEndsRoutineAndChildAtOnce) {
    auto child = [&]() -> Routine {
        Guard guard{&log, "child"};
        co_await WaitRealSeconds(10.0);
        log.push_back("child resumed");
    };
    auto parent = [&]() -> Routine {
        Guard guard{&log, "parent"};
        co_await child();
        log.push_back("parent resumed");
    };
    // Both guards exist once this returns: the parent runs straight into the child, and the child
    // runs to its wait.
    host->StartRoutine(parent());
    loop.RunFrames(5);
    EXPECT_TRUE(log.empty());

    host.reset();
    // The child goes before the parent that awaits it, so a child may still use its caller's
    // locals while it is being destroyed.
    EXPECT_EQ(log, (std::vector<std::string>{"~child", "~parent"}));
    // A hundred seconds of frames is far beyond the 10 s wait, so a wait left behind in the loop
    // would have fired by now.
    loop.RunFrames(1000, 0.1);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(loop.Routines().WaitingCount(), 0u);
}

// A child that hands back a value: the caller gets it in the frame the child ends, a value
// routine may await another, and the host going mid-wait ends them all at once.
TEST_F(RoutineTest, AValueRoutineHandsItsResultToTheCaller) {
    // The argument is taken by value and so is copied into the coroutine's own frame, where it is
    // still valid after the wait.
    auto inner = [&](int x) -> RoutineOf<std::unique_ptr<int>> {
        Guard guard{&log, "inner"};
        co_await NextFrame();
        co_return std::make_unique<int>(x * 2);
    };
    auto outer = [&](int x) -> RoutineOf<std::string> {
        const std::unique_ptr<int> doubled = co_await inner(x);
        co_await NextFrame();
        co_return std::to_string(*doubled + 1);
    };
    auto parent = [&]() -> Routine {
        // With 20, the inner routine gives 40 in frame 1, the outer one waits a further frame and
        // gives 41 in frame 2. The inner guard logs first, since a coroutine's locals are
        // destroyed before its caller resumes.
        Note("got " + co_await outer(20));
        // The second call takes frames 3 and 4 in the same way, so dropping the result does not
        // change the timing.
        co_await outer(5);  // a result nobody takes
        Note("again");
    };
    host->StartRoutine(parent());
    loop.RunFrames(5);
    EXPECT_EQ(log, (std::vector<std::string>{"~inner", "got 41@2", "~inner", "again@4"}));
    EXPECT_EQ(host->RunningRoutineCount(), 0);

    log.clear();
    auto waiting = [&]() -> Routine {
        Guard guard{&log, "parent"};
        co_await inner(1);
        log.push_back("parent resumed");
    };
    host->StartRoutine(waiting());
    // No frame has run since the start, yet both guards are already in place, because starting ran
    // the parent and the inner routine up to the first wait.
    host.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"~inner", "~parent"}));
    loop.RunFrames(3);
    EXPECT_EQ(log.size(), 2u);
}

// A host given a frame loop has its routines wait on that loop, whatever the process's is.
TEST_F(RoutineTest, RoutinesWaitOnTheLoopTheirHostWasGiven) {
    // Declared before its host so that it is destroyed after it, as in the fixture.
    FrameLoop other;
    RoutineHost onOther(other);
    auto routine = [&](const char* name, FrameLoop& frames) -> Routine {
        co_await NextFrame();
        log.push_back(std::string(name) + "@" + std::to_string(frames.FrameCount()));
    };
    onOther.StartRoutine(routine("other", other));
    host->StartRoutine(routine("main", loop));
    loop.RunFrames(3);
    // Three frames of the fixture's loop leave the other routine untouched; it resumes only once
    // its own loop runs a frame.
    EXPECT_EQ(log, (std::vector<std::string>{"main@1"}));
    other.RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"main@1", "other@1"}));
}

TEST_F(RoutineTest, StopRoutineEndsOnlyThatRoutine) {
    int ticksA = 0;
    int ticksB = 0;
    auto counter = [&](int* ticks, const char* name) -> Routine {
        Guard guard{&log, name};
        // The loop has no exit, so the guard can log only when the host destroys the suspended
        // coroutine.
        for (;;) {
            co_await NextFrame();
            ++*ticks;
        }
    };
    const RoutineId a = host->StartRoutine(counter(&ticksA, "a"));
    host->StartRoutine(counter(&ticksB, "b"));
    loop.RunFrames(2);
    // The routine is suspended here, so it is destroyed within the call and "~a" is logged before
    // the next frame. Its count stays at 2, while the other goes on to 2 + 3 = 5.
    host->StopRoutine(a);
    EXPECT_EQ(log, (std::vector<std::string>{"~a"}));
    EXPECT_EQ(host->RunningRoutineCount(), 1);
    loop.RunFrames(3);
    EXPECT_EQ(ticksA, 2);
    EXPECT_EQ(ticksB, 5);
    host->StopAllRoutines();
    EXPECT_EQ(host->RunningRoutineCount(), 0);
}

TEST_F(RoutineTest, AwaitingAChildContinuesInTheFrameTheChildEnds) {
    // Never suspends, so awaiting it costs no frame and the child goes on in frame 0.
    auto quick = [&]() -> Routine {
        Note("quick");
        co_return;
    };
    auto child = [&]() -> Routine {
        Note("child begins");
        co_await quick();
        co_await NextFrame();
        co_await NextFrame();
        Note("child ends");
    };
    auto parent = [&]() -> Routine {
        Note("parent begins");
        // The child's two waits end in frame 2 and the parent continues in that same frame. Its
        // own wait then ends in frame 3; a frame lost on each return would shift these numbers.
        co_await child();
        Note("parent continues");
        co_await NextFrame();
        Note("parent ends");
    };
    host->StartRoutine(parent());
    loop.RunFrames(5);
    EXPECT_EQ(log,
              (std::vector<std::string>{"parent begins@0", "child begins@0", "quick@0",
                                        "child ends@2", "parent continues@2", "parent ends@3"}));
    EXPECT_EQ(host->RunningRoutineCount(), 0);
}

TEST_F(RoutineTest, WaitUntilContinuesAtOnceOrOnTheFirstFrameItHolds) {
    bool flag = false;
    // The flag turns true during the Screen stage of frame 3. Resuming in frame 3 and not 4
    // therefore needs the condition to be tested after that stage's subscribers have run.
    auto sub = loop.Subscribe(FrameStage::Screen, [&] { flag = loop.FrameCount() >= 3; });
    auto routine = [&]() -> Routine {
        co_await WaitUntil([] { return true; });
        Note("already true");
        co_await WaitUntil([&] { return flag; });
        Note("became true");
    };
    host->StartRoutine(routine());
    EXPECT_EQ(log, (std::vector<std::string>{"already true@0"}));
    loop.RunFrames(5);
    EXPECT_EQ(log, (std::vector<std::string>{"already true@0", "became true@3"}));
}

TEST_F(RoutineTest, EndOfFrameResumesBeforeSubscribersOrInTheNextFrame) {
    auto routine = [&](std::string name) -> Routine {  // by value: it outlives the call
        co_await EndOfFrame();
        Note(name);
    };
    auto routinesStage = loop.Subscribe(FrameStage::Routines, [&] {
        if (loop.FrameCount() == 1) {
            Note("routines stage");
        }
    });
    // A routine started in this stage is still in time for the end of the same frame, and it
    // resumes after the one that was started earlier.
    auto screen = loop.Subscribe(FrameStage::Screen, [&] {
        if (loop.FrameCount() == 1) {
            host->StartRoutine(routine("from screen"));
        }
    });
    auto endOfFrame = loop.Subscribe(FrameStage::EndOfFrame, [&] {
        if (loop.FrameCount() == 1) {
            Note("end of frame subscriber");
            // The end-of-frame routines have run: this one waits for the next frame's.
            host->StartRoutine(routine("from end of frame"));
        }
    });
    host->StartRoutine(routine("outside a frame"));
    loop.RunFrames(2);
    EXPECT_EQ(log,
              (std::vector<std::string>{"routines stage@1", "outside a frame@1", "from screen@1",
                                        "end of frame subscriber@1", "from end of frame@2"}));
}

TEST_F(RoutineTest, RoutineThatDestroysItsOwnHostEndsSafely) {
    // The fixture gives up ownership because the routine deletes the host itself; otherwise
    // teardown would delete it a second time.
    RoutineHost* raw = host.release();
    auto routine = [&]() -> Routine {
        Guard guard{&log, "local"};
        co_await NextFrame();
        // The coroutine is executing, so its frame has to survive this delete. It runs on to its
        // next wait and is destroyed there, which is why "still running" comes before "~local".
        delete raw;
        log.push_back("still running");
        co_await NextFrame();
        log.push_back("resumed on a dead host");
    };
    raw->StartRoutine(routine());
    loop.RunFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"still running", "~local"}));
}

TEST_F(RoutineTest, RoutineThatStopsItselfEndsAtItsNextWait) {
    // Assigned only when StartRoutine returns. The routine waits a frame before reading it;
    // without that first wait it would stop id 0 instead of itself.
    RoutineId self = 0;
    auto routine = [&]() -> Routine {
        Guard guard{&log, "local"};
        co_await NextFrame();
        // Stopping does not cut off the running code: the next line still executes, and the wait
        // after it never resumes.
        host->StopRoutine(self);
        log.push_back("after stop");
        co_await NextFrame();
        log.push_back("resumed after stop");
    };
    self = host->StartRoutine(routine());
    loop.RunFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"after stop", "~local"}));
    EXPECT_EQ(host->RunningRoutineCount(), 0);
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineAndItsCallers) {
    auto thrower = [&]() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("broken");
    };
    // A value routine that throws has no value to give: its caller never resumes.
    auto valueThrower = [&]() -> RoutineOf<int> {
        co_await NextFrame();
        throw std::runtime_error("broken");
    };
    auto parent = [&]() -> Routine {
        // The guard shows that the caller's locals are destroyed even though the line after its
        // wait never runs.
        Guard guard{&log, "parent"};
        co_await thrower();
        log.push_back("parent continued");
    };
    auto valueParent = [&]() -> Routine {
        Guard guard{&log, "value parent"};
        log.push_back("took " + std::to_string(co_await valueThrower()));
    };
    host->StartRoutine(parent());
    host->StartRoutine(valueParent());
    // The exceptions do not come out of this call, and the first one does not keep the second
    // routine from running and ending in the same way.
    loop.RunFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"~parent", "~value parent"}));
    EXPECT_EQ(host->RunningRoutineCount(), 0);
}

}  // namespace

// Frames on demand: a loop wants frames while a routine waits on frames or a condition, or a
// demand holds, or one was requested; a routine that waits for real time only names the time.
TEST_F(RoutineTest, TheLoopWantsFramesOnlyWhileSomethingWaitsOnThem) {
    loop.RunFrames(1);
    EXPECT_FALSE(loop.WantsFrames());
    EXPECT_TRUE(std::isinf(loop.NextWakeRealTime()));

    loop.RequestFrame();
    // A request is used up by one frame, so the loop wants none after the next run.
    EXPECT_TRUE(loop.WantsFrames());
    loop.RunFrames(1);
    EXPECT_FALSE(loop.WantsFrames());

    bool ready = false;
    // This lambda is a temporary, gone after the statement, so it captures nothing. The pointer is
    // passed as a parameter, which is copied into the coroutine's frame.
    host->StartRoutine([](bool* flag) -> Routine { co_await WaitUntil([flag] { return *flag; }); }(
        &ready));
    EXPECT_TRUE(loop.WantsFrames());
    ready = true;
    loop.RunFrames(1);
    EXPECT_FALSE(loop.WantsFrames());

    const double start = loop.RealTimeSinceStartup();
    host->StartRoutine([]() -> Routine { co_await WaitRealSeconds(2.0); }());
    EXPECT_FALSE(loop.WantsFrames());
    EXPECT_NEAR(loop.NextWakeRealTime(), start + 2.0, 1e-9);
    // Moves the clock to the wake time without a frame; the frame after it resumes the routine,
    // which leaves no wake time and so infinity again.
    loop.AdvanceRealTime(2.0);
    loop.RunFrames(1);
    EXPECT_TRUE(std::isinf(loop.NextWakeRealTime()));

    int requests = 0;
    QObject::connect(&loop, &FrameLoop::frameRequested, [&requests] { ++requests; });
    bool moving = true;
    FrameLoop::Subscription demand = loop.DemandFramesWhile([&moving] { return moving; });
    EXPECT_EQ(requests, 1);  // a demand that begins asks for a frame
    loop.RunFrames(1);
    EXPECT_TRUE(loop.WantsFrames());
    // The answer changes with no frame in between, so the condition is evaluated when the loop is
    // asked and not remembered from the last frame.
    moving = false;
    EXPECT_FALSE(loop.WantsFrames());
    // The condition holds again, so only the reset can explain why the loop no longer wants
    // frames.
    moving = true;
    demand.Reset();
    EXPECT_FALSE(loop.WantsFrames());
}
