#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class FrameLoop;
class RoutineHost;
class RoutineScheduler;
struct RoutineTask;

// Identifies a started routine on its host; 0 is no routine.
using RoutineId = std::uint64_t;

// What every routine frame knows: the started routine it belongs to and the routine that
// awaits it.
struct RoutinePromiseBase {
    RoutineTask* task = nullptr;           // the started routine this frame belongs to
    std::coroutine_handle<> continuation;  // the routine awaiting this one, if any

    // Logs and ends the whole routine (with the routines awaiting it).
    void unhandled_exception() noexcept;
    // Where an ended frame carries on: its caller, or nowhere when it was the outermost.
    std::coroutine_handle<> Finish() noexcept;
};

namespace routine_detail {

struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <typename Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> handle) noexcept {
        return handle.promise().Finish();
    }
    void await_resume() const noexcept {}
};

// Runs `child` on the started routine of `parent`, which resumes when the child ends.
template <typename Child, typename Parent>
std::coroutine_handle<> StartChild(std::coroutine_handle<Child> child,
                                   std::coroutine_handle<Parent> parent) noexcept {
    child.promise().task = parent.promise().task;
    child.promise().continuation = parent;
    return child;
}

}  // namespace routine_detail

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
    struct promise_type : RoutinePromiseBase {
        Routine get_return_object() noexcept {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        routine_detail::FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
    };
    using Handle = std::coroutine_handle<promise_type>;

    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        template <typename Parent>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Parent> parent) noexcept {
            return routine_detail::StartChild(child, parent);
        }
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

// A routine that ends with a value for the routine awaiting it; it can only be awaited, not
// started on a host:   `const Header header = co_await ReadHeader(file);`
// Its frame belongs to the awaiting routine's, so destroying the host ends both.
template <typename T>
class [[nodiscard]] RoutineOf {
public:
    struct promise_type : RoutinePromiseBase {
        RoutineOf get_return_object() noexcept {
            return RoutineOf(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        routine_detail::FinalAwaiter final_suspend() const noexcept { return {}; }
        template <typename U>
        void return_value(U&& result) {
            value.emplace(std::forward<U>(result));
        }
        std::optional<T> value;
    };
    using Handle = std::coroutine_handle<promise_type>;

    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return child.done(); }
        template <typename Parent>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Parent> parent) noexcept {
            return routine_detail::StartChild(child, parent);
        }
        // Only reached when the child returned: a failed one ends its callers too.
        T await_resume() { return std::move(*child.promise().value); }
    };

    RoutineOf(RoutineOf&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    RoutineOf& operator=(RoutineOf&&) = delete;
    RoutineOf(const RoutineOf&) = delete;
    RoutineOf& operator=(const RoutineOf&) = delete;
    ~RoutineOf() {
        if (handle) {
            handle.destroy();
        }
    }

    ChildAwaiter operator co_await() && noexcept { return ChildAwaiter{handle}; }

private:
    explicit RoutineOf(Handle h) : handle(h) {}
    Handle handle;
};

// What a routine waits for; made by the free functions below.
class [[nodiscard]] RoutineWait {
public:
    enum class Kind { NextFrame, RealSeconds, ScaledSeconds, EndOfFrame, Until };

    RoutineWait(Kind kind, double seconds, std::function<bool()> predicate = {})
        : kind(kind), seconds(seconds), predicate(std::move(predicate)) {}

    bool await_ready() const;
    template <typename Promise>
    void await_suspend(std::coroutine_handle<Promise> handle) {
        Suspend(handle.promise().task, handle);
    }
    void await_resume() const noexcept {}

private:
    void Suspend(RoutineTask* task, std::coroutine_handle<> handle);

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
//
// Routines wait on the frame loop the host was given, which outlives them; a host made
// without one takes the process's frame loop (FrameLoop::Instance) when a routine starts.
class RoutineHost {
public:
    RoutineHost() = default;
    explicit RoutineHost(FrameLoop& loop) : loop(&loop) {}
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

    FrameLoop* loop = nullptr;
    std::vector<std::shared_ptr<RoutineTask>> routines;
};

// Resumes waiting routines at their points in the frame; owned by the FrameLoop, which calls
// it at the start of its routines and end-of-frame stages. A routine is given it when it
// starts, by its host.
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
