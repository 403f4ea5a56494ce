#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class RoutineScheduler;

// The stages of one frame, in the order they run. In the Routines and EndOfFrame stages the
// waiting routines resume first, then the subscribers; objects given to DestroyAtEndOfFrame go
// last.
enum class FrameStage {
    Input,          // latch input that arrived since the last frame
    FixedStep,      // called once per fixed physics step (zero or more times a frame)
    PhysicsEvents,  // after the fixed steps: collision and trigger events
    LongLived,      // every-frame steps of the objects that survive scene changes
    Screen,         // every-frame steps of the current screen and its objects
    Routines,       // resumes routines waiting for a frame, a time span or a condition
    EndOfFrame,     // routines waiting for the end of the frame, captures, pending scene load
};

// Drives the whole app one frame at a time. In the app a tick comes from each rendered
// frame; in tests the clock is manual (RunFrames, AdvanceRealTime).
class FrameLoop : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void()>;

    // Keeps a subscription alive; unsubscribes when destroyed.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&&) noexcept;
        Subscription& operator=(Subscription&&) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription();
        void Reset();
        bool IsActive() const;

    private:
        friend class FrameLoop;
        Subscription(FrameLoop* loop, std::uint64_t id);
        QPointer<FrameLoop> loop;  // a subscription may outlive its loop
        std::uint64_t id = 0;
    };

    explicit FrameLoop(QObject* parent = nullptr);
    ~FrameLoop() override;

    // The loop of this process: the first one created, until it is destroyed.
    static FrameLoop* Instance();

    // Runs one frame that took realDeltaSeconds of real time.
    void Tick(double realDeltaSeconds);

    // Manual clock for tests and headless runs.
    void RunFrames(int count, double realDeltaSeconds = 1.0 / 60.0);
    void AdvanceRealTime(double seconds);  // real time passes without a frame

    // Callbacks run in subscription order within their stage. Subscribing or unsubscribing
    // from inside a callback is allowed; a new callback first runs in the next frame.
    [[nodiscard]] Subscription Subscribe(FrameStage stage, Callback callback);
    // Like Subscribe, but runs after every ordinary callback of the stage: for work that must
    // see the whole stage done, such as a pending scene load at the end of the frame.
    [[nodiscard]] Subscription SubscribeLast(FrameStage stage, Callback callback);

    // Frames on demand: whoever drives the loop from a window asks for a new frame only while
    // WantsFrames() holds, and otherwise ticks it now and then (NextWakeRealTime) without
    // drawing. A demand keeps frames coming while its condition holds (a running simulation);
    // RequestFrame asks for one more (something changed outside a frame).
    [[nodiscard]] Subscription DemandFramesWhile(std::function<bool()> condition);
    void RequestFrame();
    // Routines waiting for frames, demands that hold, a requested frame, pending deletions.
    bool WantsFrames() const;
    // When a routine waits for real time to pass: the earliest such time (of
    // RealTimeSinceStartup); infinity for none.
    double NextWakeRealTime() const;

    // Deletes the object as the last step of this frame (of the next one when called outside
    // a frame). Does not need an event loop, unlike deleteLater.
    void DestroyAtEndOfFrame(QObject* object);

    float DeltaTime() const { return deltaTime; }  // scaled
    float UnscaledDeltaTime() const { return unscaledDeltaTime; }
    double Time() const { return scaledTime; }                // scaled time since start
    double RealTimeSinceStartup() const { return realTime; }  // unscaled
    float TimeScale() const { return timeScale; }
    void SetTimeScale(float scale);
    float FixedDeltaTime() const { return fixedDeltaTime; }
    void SetFixedDeltaTime(float seconds);
    // A frame runs at most this many fixed steps (2 unless set); the rest of a backlog is
    // dropped and the simulation runs slower than real time. Catching up instead would make
    // a slow frame slower still.
    void SetMaxFixedStepsPerFrame(int steps);
    int MaxFixedStepsPerFrame() const { return maxFixedSteps; }
    std::int64_t FrameCount() const { return frameCount; }
    bool InFrame() const { return inFrame; }

    RoutineScheduler& Routines() { return *routines; }

signals:
    void timeScaleChanged(float scale);
    // RequestFrame was called, or a demand began.
    void frameRequested();

private:
    struct Entry {
        std::uint64_t id;
        FrameStage stage;
        Callback callback;
        bool active;
        bool last;
        std::int64_t firstFrame;  // a callback added during a frame first runs in the next
    };
    Subscription Add(FrameStage stage, Callback callback, bool last);
    void Unsubscribe(std::uint64_t id);
    void RunStage(FrameStage stage);
    void DestroyPending();

    // A deque keeps a running callback in place while other callbacks subscribe.
    std::deque<Entry> entries;
    std::vector<std::pair<std::uint64_t, std::function<bool()>>> demands;
    bool frameRequestedFlag = false;
    std::vector<QPointer<QObject>> pendingDestroy;
    std::uint64_t nextId = 1;
    std::unique_ptr<RoutineScheduler> routines;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double scaledTime = 0.0;
    double realTime = 0.0;
    float timeScale = 1.0f;
    float fixedDeltaTime = 1.0f / 60.0f;
    int maxFixedSteps = 2;
    double fixedAccumulator = 0.0;
    std::int64_t frameCount = 0;
    bool inFrame = false;
    bool entriesDirty = false;
};
