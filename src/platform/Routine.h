#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class FrameLoop;
class RoutineHost;
class RoutineScheduler;
struct RoutineTask;

// Identifies a started routine on its host; 0 is no routine.
using RoutineId = std::uint64_t;

// The return type of a routine: slow work split across frames.
//
//     Routine Blink(Lamp* lamp) {
//         for (int i = 0; i < 3; ++i) {
//             lamp->Toggle();
//             co_await WaitRealSeconds(0.25);
//         }
//     }
//     host->StartRoutine(Blink(lamp));
//
// A routine does nothing until it is given to a host (RoutineHost::StartRoutine); then it
// runs at once up to its first wait. `co_await Other()` runs another routine to its end on
// the same host and then carries on, in the same frame the other one ends.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle handle) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        // Logs and ends the whole routine (with the routines awaiting it).
        void unhandled_exception() noexcept;

        RoutineTask* task = nullptr;           // the started routine this frame belongs to
        std::coroutine_handle<> continuation;  // the routine awaiting this one, if any
    };

    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };

    Routine() = default;
    Routine(Routine&& other) noexcept;
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool IsValid() const { return static_cast<bool>(handle); }

    ChildAwaiter operator co_await() && noexcept { return ChildAwaiter{handle}; }

private:
    friend class RoutineHost;
    explicit Routine(Handle h) : handle(h) {}
    Handle handle;
};

// What a routine waits for; made by the free functions below.
class [[nodiscard]] RoutineWait {
public:
    enum class Kind { NextFrame, RealSeconds, ScaledSeconds, EndOfFrame, Until };

    RoutineWait(Kind kind, double seconds, std::function<bool()> predicate = {})
        : kind(kind), seconds(seconds), predicate(std::move(predicate)) {}

    bool await_ready() const;
    void await_suspend(Routine::Handle handle);
    void await_resume() const noexcept {}

private:
    Kind kind;
    double seconds;
    std::function<bool()> predicate;
};

// Resumes in the routines stage of the next frame.
RoutineWait NextFrame();
// Resumes in the first routines stage after this much real time; the time scale has no effect.
RoutineWait WaitRealSeconds(double seconds);
// Resumes in the first routines stage after this much scaled time (paused at time scale 0).
RoutineWait WaitSeconds(double seconds);
// Resumes at the end of the current frame, or of the next frame when awaited outside a frame
// or once the end-of-frame stage has begun.
RoutineWait EndOfFrame();
// Carries on at once when the condition already holds, else checks it in each routines stage.
// g++ 12 releases the captures of a lambda temporary inside a co_await expression too early:
// when the condition owns something (a shared_ptr capture), keep the wait in a named local
// first: `RoutineWait done = WaitUntil([request] {...}); co_await done;`.
RoutineWait WaitUntil(std::function<bool()> condition);

// Owns routines. Destroying the host ends its routines at once: their frames are destroyed
// (running the destructors of their locals) and they never resume. A routine may stop
// itself or destroy its own host; it then ends when it next waits.
class RoutineHost {
public:
    RoutineHost() = default;
    RoutineHost(const RoutineHost&) = delete;
    RoutineHost& operator=(const RoutineHost&) = delete;
    virtual ~RoutineHost();

    // Starts the routine and runs it up to its first wait. Returns 0 for an empty routine.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    // Routines started here that have neither ended nor been stopped.
    int RunningRoutineCount() const;

private:
    friend struct RoutineTask;
    void Forget(const RoutineTask* task);

    std::vector<std::shared_ptr<RoutineTask>> routines;
};

// Resumes waiting routines at their points in the frame; owned by the FrameLoop, which calls
// it at the start of its routines and end-of-frame stages. Routines find it through
// FrameLoop::Instance().
class RoutineScheduler {
public:
    explicit RoutineScheduler(FrameLoop& loop) : loop(loop) {}
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Routines waiting here (each counted once, whatever it waits for).
    std::size_t WaitingCount() const;
    // Whether a routine waits for a frame, the end of one, a condition or scaled time: for
    // anything the next frames bring.
    bool WaitsForFrames() const;
    // The earliest real time (of the loop's clock) a routine waits for; infinity for none.
    double EarliestRealDeadline() const;

private:
    friend class FrameLoop;
    friend class RoutineWait;
    void RunRoutinesStage();
    void RunEndOfFrameStage();
    void Enqueue(RoutineTask& task, RoutineWait::Kind kind, double seconds,
                 std::function<bool()> predicate);

    FrameLoop& loop;
    std::vector<std::weak_ptr<RoutineTask>> frameQueue;  // frame, time and condition waits
    std::vector<std::weak_ptr<RoutineTask>> endOfFrameQueue;
    std::int64_t endOfFrameBegun = -1;  // frame whose end-of-frame stage has started
};
