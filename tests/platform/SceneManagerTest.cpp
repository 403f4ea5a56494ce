/*
 * Drives a SceneManager with a hand-ticked FrameLoop and checks when a requested scene takes over,
 * what is signalled and what becomes of the old controller. The fixture registers two scenes whose
 * controllers write updates, routine endings and destruction to one shared log, so teardown order
 * can be compared as a list of strings. Each test loads "Start" at once, then makes its requests
 * and ticks the loop.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/FrameLoop.h"
#include "platform/SceneManager.h"

namespace {

// A Qt message handler is a plain function with no context argument, so its destination has to be
// a global.
std::vector<std::string>* capturedWarnings = nullptr;

void CaptureWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg && capturedWarnings) {
        capturedWarnings->push_back(message.toStdString());
    }
}

// A screen controller that keeps a routine running and records when its locals go.
class TestScreen : public Behaviour {
public:
    TestScreen(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
    ~TestScreen() override { log->push_back("~" + name); }

protected:
    void Start() override { StartRoutine(Pulse()); }
    void Update() override { log->push_back(name + ".Update"); }

private:
    // Lives in the coroutine's frame. Pulse never returns, so this destructor runs only when the
    // suspended routine is destroyed.
    struct Local {
        std::vector<std::string>* log;
        std::string name;
        ~Local() { log->push_back(name + " routine ended"); }
    };
    Routine Pulse() {
        Local local{log, name};
        for (;;) {
            co_await NextFrame();
        }
    }
    std::string name;
    std::vector<std::string>* log;
};

class SceneManagerTest : public ::testing::Test {
protected:
    SceneManagerTest() {
        for (const char* name : {"Start", "CageList"}) {
            // The name is captured by value because the factory runs after this loop has ended;
            // the pointer stays valid since it refers to a string literal.
            scenes.Register(
                name, [this, name] { return new TestScreen(name, &log); },
                QUrl(QStringLiteral("qrc:/%1.qml").arg(QLatin1String(name))));
        }
    }

    std::vector<std::string> log;  // first: the controllers write to it while the manager goes
    FrameLoop loop;
    // Declared after the loop it refers to, so it is destroyed before it.
    SceneManager scenes{loop};
};

TEST_F(SceneManagerTest, LoadTakesEffectAtTheEndOfTheFrame) {
    ASSERT_TRUE(scenes.LoadSceneNow("Start"));
    EXPECT_EQ(SceneManager::Instance(), &scenes);
    QPointer<Behaviour> first = scenes.CurrentController();
    loop.Tick(1.0 / 60);

    std::vector<std::string> seen;
    auto screen = loop.Subscribe(FrameStage::Screen, [&] {
        // The tick above was frame 1, so the request falls in the second. Without this check the
        // third tick would ask for the scene again.
        if (loop.FrameCount() == 2) {
            EXPECT_TRUE(scenes.LoadScene("CageList"));
            seen.push_back("after request: " + scenes.ActiveSceneName().toStdString());
        }
    });
    // Subscribed after the manager, and still runs before the load.
    auto end = loop.Subscribe(FrameStage::EndOfFrame, [&] {
        seen.push_back("end of frame: " + scenes.ActiveSceneName().toStdString());
    });
    std::vector<std::string> signalOrder;
    QObject::connect(
        &scenes, &SceneManager::sceneAboutToChange, [&](const QString& from, const QString& to) {
            signalOrder.push_back("about " + from.toStdString() + ">" + to.toStdString() +
                                  (first ? " (old alive)" : " (old gone)"));
        });
    QObject::connect(&scenes, &SceneManager::sceneChanged, [&] {
        signalOrder.push_back("changed " + scenes.ActiveSceneName().toStdString());
    });

    log.clear();
    loop.Tick(1.0 / 60);

    EXPECT_EQ(seen, (std::vector<std::string>{"after request: Start", "end of frame: Start"}));
    EXPECT_EQ(signalOrder,
              (std::vector<std::string>{"about Start>CageList (old alive)", "changed CageList"}));
    // The routine must end before deletion starts: left to the base destructor, its line would
    // follow "~Start". The new screen gets no update in the frame of the swap.
    EXPECT_EQ(log, (std::vector<std::string>{"Start.Update", "Start routine ended", "~Start"}));
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(scenes.ActiveSceneName(), QStringLiteral("CageList"));
    EXPECT_EQ(scenes.CurrentView(), QUrl(QStringLiteral("qrc:/CageList.qml")));
    EXPECT_TRUE(scenes.PendingSceneName().isEmpty());

    log.clear();
    loop.Tick(1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"CageList.Update"}));
}

TEST_F(SceneManagerTest, LoadAskedOutsideAFrameAppliesAtTheEndOfTheNextFrameAndLastWins) {
    ASSERT_TRUE(scenes.LoadSceneNow("Start"));
    EXPECT_TRUE(scenes.LoadScene("CageList"));
    EXPECT_TRUE(scenes.LoadScene("Start"));
    EXPECT_EQ(scenes.PendingSceneName(), QStringLiteral("Start"));
    // Created after the immediate load, so it counts only what the tick causes: two requests, one
    // change.
    QSignalSpy changed(&scenes, &SceneManager::sceneChanged);
    QPointer<Behaviour> before = scenes.CurrentController();

    loop.Tick(1.0 / 60);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(scenes.ActiveSceneName(), QStringLiteral("Start"));
    EXPECT_TRUE(before.isNull());  // reloading a scene makes a fresh controller
    EXPECT_NE(scenes.CurrentController(), nullptr);
}

TEST_F(SceneManagerTest, UnknownSceneChangesNothing) {
    ASSERT_TRUE(scenes.LoadSceneNow("Start"));
    Behaviour* controller = scenes.CurrentController();
    QSignalSpy changed(&scenes, &SceneManager::sceneChanged);
    std::vector<std::string> warnings;
    // Set before the handler is installed and cleared after it is restored, so the handler never
    // holds a pointer to a dead local.
    capturedWarnings = &warnings;
    QtMessageHandler previous = qInstallMessageHandler(CaptureWarnings);

    EXPECT_FALSE(scenes.LoadScene("Nowhere"));
    EXPECT_FALSE(scenes.LoadSceneNow("Nowhere"));
    // Gives a wrongly queued request two frame ends in which to show itself.
    loop.RunFrames(2);

    qInstallMessageHandler(previous);
    capturedWarnings = nullptr;
    EXPECT_EQ(warnings, (std::vector<std::string>{"Scene not registered: Nowhere",
                                                  "Scene not registered: Nowhere"}));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(scenes.ActiveSceneName(), QStringLiteral("Start"));
    EXPECT_EQ(scenes.CurrentController(), controller);
    EXPECT_FALSE(scenes.IsRegistered("Nowhere"));
}

}  // namespace
