/*
 * Drives Behaviour objects through a FrameLoop and checks when they start, update and die. A Probe
 * appends its steps to the fixture's log, so a test can compare the whole sequence and catch a
 * step that is extra, lost or out of order. Behaviours get their steps only when RunFrame is
 * called on them or on a parent, directly or from a Screen callback; deferred deletion and
 * routines are carried by the loop itself.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/FrameLoop.h"

namespace {

// Logs its steps; `onUpdate` lets a test act from inside the frame.
class Probe : public Behaviour {
public:
    Probe(std::string name, std::vector<std::string>* log, QObject* parent = nullptr)
        : Behaviour(parent), name(std::move(name)), log(log) {}
    std::function<void()> onUpdate;

protected:
    void Start() override { log->push_back(name + ".Start"); }
    void Update() override {
        log->push_back(name + ".Update");
        if (onUpdate) {
            onUpdate();
        }
    }

private:
    std::string name;
    // Borrowed: the log has to outlive the probe that writes to it.
    std::vector<std::string>* log;
};

class BehaviourTest : public ::testing::Test {
protected:
    FrameLoop loop;
    std::vector<std::string> log;
};

TEST_F(BehaviourTest, ChildrenRunAfterTheirParentAndDieWithIt) {
    auto* root = new Probe("root", &log);
    auto* child = new Probe("child", &log, root);
    auto* disabled = new Probe("disabled", &log, root);
    disabled->SetEnabled(false);
    new QObject(root);  // plain QObject children are skipped
    QPointer<Probe> late;
    root->onUpdate = [&] {
        if (!late) {
            late = new Probe("late", &log, root);  // runs from the next frame
        }
    };

    // Only the root is subscribed; its children are reached through its RunFrame.
    auto screen = loop.Subscribe(FrameStage::Screen, [&] { root->RunFrame(); });
    loop.RunFrames(2);
    // Frame one ends with child.Update: late is made during the root's Update, before the
    // children's turn, and still waits. Frame two has no second Start for root or child, and late
    // follows child, in order of creation.
    EXPECT_EQ(log, (std::vector<std::string>{"root.Start", "root.Update", "child.Start",
                                             "child.Update", "root.Update", "child.Update",
                                             "late.Start", "late.Update"}));
    EXPECT_FALSE(disabled->HasStarted());

    QPointer<Probe> watchChild(child);
    // The Screen callback dereferences root, so it is unsubscribed before root goes.
    screen.Reset();
    delete root;
    EXPECT_TRUE(watchChild.isNull());
    EXPECT_TRUE(late.isNull());
}

// The child stays enabled throughout, yet it neither starts nor updates while its parent is off.
// Start is put off, not lost: it comes in the first frame after enabling.
TEST_F(BehaviourTest, DisabledParentSkipsItsChildren) {
    Probe root("root", &log);
    new Probe("child", &log, &root);
    root.SetEnabled(false);
    root.RunFrame();
    EXPECT_TRUE(log.empty());
    root.SetEnabled(true);
    root.RunFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"root.Start", "root.Update", "child.Start",
                                             "child.Update"}));
}

TEST_F(BehaviourTest, DestroyLaterDeletesAtTheEndOfTheFrame) {
    QPointer<Probe> probe = new Probe("probe", &log);
    bool aliveAtEndOfFrame = false;
    auto screen = loop.Subscribe(FrameStage::Screen, [&] {
        // This callback is still subscribed during the second Tick below, when the probe is gone
        // and the pointer is null.
        if (probe) {
            probe->RunFrame();
            probe->DestroyLater();
            probe->RunFrame();  // pending destruction: no more steps
        }
    });
    // Runs in the last stage and must still find the probe, so deletion comes after this callback
    // but before Tick returns.
    auto end = loop.Subscribe(FrameStage::EndOfFrame, [&] { aliveAtEndOfFrame = !probe.isNull(); });
    loop.Tick(1.0 / 60);
    EXPECT_TRUE(aliveAtEndOfFrame);
    EXPECT_TRUE(probe.isNull());
    EXPECT_EQ(log, (std::vector<std::string>{"probe.Start", "probe.Update"}));

    // Asked outside a frame: goes at the end of the next one.
    QPointer<Probe> other = new Probe("other", &log);
    other->DestroyLater();
    EXPECT_FALSE(other.isNull());
    loop.Tick(1.0 / 60);
    EXPECT_TRUE(other.isNull());
}

TEST_F(BehaviourTest, DestroyingABehaviourEndsItsRoutines) {
    std::vector<std::string> routineLog;
    // Lives inside the coroutine's frame, so its destructor's entry shows that the frame was
    // destroyed and not merely left suspended.
    struct Local {
        std::vector<std::string>* log;
        ~Local() { log->push_back("local destroyed"); }
    };
    auto* probe = new Probe("probe", &log);
    // The coroutine reaches its captures through this lambda object, which therefore has a name
    // and outlives the routine. The loop has no exit, so only destruction can end it.
    auto routine = [&]() -> Routine {
        Local local{&routineLog};
        for (;;) {
            co_await NextFrame();
            routineLog.push_back("tick");
        }
    };
    probe->StartRoutine(routine());
    loop.RunFrames(2);
    delete probe;
    loop.RunFrames(2);
    EXPECT_EQ(routineLog, (std::vector<std::string>{"tick", "tick", "local destroyed"}));
}

}  // namespace
