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
    void SetMaxFixedStepsPerFrame(int steps);
    std::int64_t FrameCount() const { return frameCount; }
    bool InFrame() const { return inFrame; }

    RoutineScheduler& Routines() { return *routines; }

signals:
    void timeScaleChanged(float scale);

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
    std::vector<QPointer<QObject>> pendingDestroy;
    std::uint64_t nextId = 1;
    std::unique_ptr<RoutineScheduler> routines;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double scaledTime = 0.0;
    double realTime = 0.0;
    float timeScale = 1.0f;
    float fixedDeltaTime = 1.0f / 60.0f;
    int maxFixedSteps = 8;
    double fixedAccumulator = 0.0;
    std::int64_t frameCount = 0;
    bool inFrame = false;
    bool entriesDirty = false;
};
