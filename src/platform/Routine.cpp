/*
 * Runs coroutines in slices, from one wait to the next. A host keeps a shared record for each
 * routine it starts; resuming the record runs its innermost frame until that frame waits, and the
 * wait stores the frame and queues the record with the scheduler. Two scheduler stages, one for
 * ordinary waits and one for the end of a frame, resume whatever is due. The queues hold weak
 * pointers, so a routine that has ended simply drops out of them. Ending a routine destroys its
 * frames at once, or, if it is running, when it next gives up control.
 */
#include "platform/Routine.h"

#include <limits>

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/FrameLoop.h"
#include "platform/Log.h"

namespace {
// Frame times are sums of float steps; a wait that is due up to rounding is due.
constexpr double kTimeTolerance = 1e-6;

// Starts at 1 because 0 is what StartRoutine answers for an invalid routine, and StopRoutine
// ignores it.
RoutineId nextRoutineId = 1;
}  // namespace

// One started routine: the outermost frame (which owns the frames of the routines it awaits),
// the frame that waits, and what it waits for. Shared so that a routine that destroys its own
// host keeps its record until it stops running.
struct RoutineTask : std::enable_shared_from_this<RoutineTask> {
    RoutineId id = 0;
    RoutineHost* host = nullptr;
    RoutineScheduler* scheduler = nullptr;  // where it waits; none: it never resumes
    Routine root;
    std::coroutine_handle<> leaf;  // the innermost frame, the one to resume

    bool waiting = false;
    RoutineWait::Kind kind = RoutineWait::Kind::NextFrame;
    // Used by NextFrame and EndOfFrame waits: the first frame count at which the routine may
    // resume.
    std::int64_t targetFrame = 0;
    // Measured on the real clock for RealSeconds and on loop.Time() for ScaledSeconds, so the two
    // must not be compared.
    double deadline = 0.0;
    std::function<bool()> predicate;

    bool running = false;
    bool finished = false;
    bool failed = false;
    // End() was called while the routine ran; Resume() carries it out afterwards.
    bool stopRequested = false;

    void Resume();
    void End();
};

// The wait is cleared before the frame runs, because the routine may wait again inside resume()
// and Enqueue then fills these same fields; clearing them afterwards would lose the new wait.
// `keep` holds the record even if the routine destroys its host.
void RoutineTask::Resume() {
    std::shared_ptr<RoutineTask> keep = shared_from_this();
    waiting = false;
    predicate = nullptr;
    running = true;
    leaf.resume();
    running = false;
    if (finished || failed || stopRequested) {
        End();
    }
}

// Called by the host to stop a routine and by Resume() once it is over. A second call is harmless:
// host is null and root is empty by then.
void RoutineTask::End() {
    if (running) {
        // Its frame is on the stack; it goes when the routine next waits.
        stopRequested = true;
        return;
    }
    // Forget() may drop the last other reference. `frames` is declared later and so destroyed
    // first, while the record its promise points to still exists.
    std::shared_ptr<RoutineTask> keep = shared_from_this();
    waiting = false;
    predicate = nullptr;
    if (host) {
        RoutineHost* owner = std::exchange(host, nullptr);
        owner->Forget(this);
    }
    // Destroying the frames runs the locals' destructors, which may do anything, so the
    // record is already detached from its host here.
    Routine frames = std::move(root);
}

// ---- Routine ----

Routine::Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle) {
            handle.destroy();
        }
        handle = std::exchange(other.handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle) {
        handle.destroy();
    }
}

void RoutinePromiseBase::unhandled_exception() noexcept {
    // Rethrows the exception in flight so that the handlers can tell its type.
    try {
        throw;
    } catch (const std::exception& e) {
        qCWarning(lcPlatform) << "A routine ended with an exception:" << e.what();
    } catch (...) {
        qCWarning(lcPlatform) << "A routine ended with an unknown exception";
    }
    if (task) {
        task->failed = true;
    }
}

// Picks what runs when a frame ends. If A awaits B, the end of B hands control to A, and only the
// end of A, which has no continuation, marks the task finished. The no-op handle returns control
// to RoutineTask::Resume(), which then calls End().
std::coroutine_handle<> RoutinePromiseBase::Finish() noexcept {
    if (task && task->failed) {
        // A failed child takes its callers down with it.
        return std::noop_coroutine();
    }
    if (continuation) {
        return continuation;
    }
    if (task) {
        task->finished = true;
    }
    return std::noop_coroutine();
}

// ---- waits ----

bool RoutineWait::await_ready() const {
    // A condition that already holds, or an empty one, costs no suspension. The other kinds
    // suspend even for zero seconds.
    return kind == Kind::Until && (!predicate || predicate());
}

void RoutineWait::Suspend(RoutineTask* task, std::coroutine_handle<> handle) {
    if (!task) {
        return;
    }
    // Resume() must continue the frame that waits, not the root, which may itself be suspended on
    // a child.
    task->leaf = handle;
    if (!task->scheduler) {
        qCWarning(lcPlatform) << "A routine waits with no frame loop; it resumes never";
        return;
    }
    task->scheduler->Enqueue(*task, kind, seconds, std::move(predicate));
}

RoutineWait NextFrame() {
    return RoutineWait(RoutineWait::Kind::NextFrame, 0.0);
}

RoutineWait WaitRealSeconds(double seconds) {
    return RoutineWait(RoutineWait::Kind::RealSeconds, seconds);
}

RoutineWait WaitSeconds(double seconds) {
    return RoutineWait(RoutineWait::Kind::ScaledSeconds, seconds);
}

RoutineWait EndOfFrame() {
    return RoutineWait(RoutineWait::Kind::EndOfFrame, 0.0);
}

RoutineWait WaitUntil(std::function<bool()> condition) {
    return RoutineWait(RoutineWait::Kind::Until, 0.0, std::move(condition));
}

// ---- RoutineHost ----

RoutineHost::~RoutineHost() {
    // A routine's local destructors may start new routines here; end those too.
    while (!routines.empty()) {
        // Moving the list out lets routines started meanwhile collect in the emptied member, where
        // the outer loop finds them.
        std::vector<std::shared_ptr<RoutineTask>> ending = std::move(routines);
        routines.clear();
        for (const std::shared_ptr<RoutineTask>& task : ending) {
            // With host null, End() does not call back into this list, and a routine that is still
            // running will not touch the destroyed host when it ends later.
            task->host = nullptr;
            task->End();
        }
    }
}

// Runs the routine up to its first wait before returning, so it may already be over when the
// caller gets the id.
RoutineId RoutineHost::StartRoutine(Routine routine) {
    if (!routine.IsValid()) {
        return 0;
    }
    auto task = std::make_shared<RoutineTask>();
    const RoutineId id = nextRoutineId++;
    task->id = id;
    task->host = this;
    // The host's own loop comes before the global one; with neither, the scheduler stays null and
    // the first wait is final.
    if (FrameLoop* frames = loop ? loop : FrameLoop::Instance()) {
        task->scheduler = &frames->Routines();
    }
    task->root = std::move(routine);
    // Must be set before the first resume, since Finish() and unhandled_exception() report through
    // this pointer.
    task->root.handle.promise().task = task.get();
    task->leaf = task->root.handle;
    routines.push_back(task);
    // The routine may destroy this host before its first wait: touch no member afterwards.
    task->Resume();
    return id;
}

void RoutineHost::StopRoutine(RoutineId id) {
    if (id == 0) {
        return;
    }
    for (const std::shared_ptr<RoutineTask>& task : routines) {
        if (task->id == id) {
            // End() erases the list element that `task` refers to, so a copy is needed, and the
            // loop must not go on afterwards.
            std::shared_ptr<RoutineTask> keep = task;
            keep->End();
            return;
        }
    }
}

void RoutineHost::StopAllRoutines() {
    // A running routine stays listed (flagged) until it suspends, so that destroying the host
    // afterwards still detaches it.
    const std::vector<std::shared_ptr<RoutineTask>> ending = routines;
    // Loops over the copy because End() removes entries from `routines`.
    for (const std::shared_ptr<RoutineTask>& task : ending) {
        task->End();
    }
}

// Leaves out routines that are still listed but already flagged to end.
int RoutineHost::RunningRoutineCount() const {
    return static_cast<int>(std::count_if(routines.begin(), routines.end(), [](const auto& task) {
        return !task->stopRequested && !task->finished && !task->failed;
    }));
}

void RoutineHost::Forget(const RoutineTask* task) {
    auto it = std::find_if(routines.begin(), routines.end(),
                           [task](const auto& listed) { return listed.get() == task; });
    if (it != routines.end()) {
        routines.erase(it);
    }
}

// ---- RoutineScheduler ----

std::size_t RoutineScheduler::WaitingCount() const {
    std::size_t count = 0;
    for (const auto* queue : {&frameQueue, &endOfFrameQueue}) {
        for (const std::weak_ptr<RoutineTask>& entry : *queue) {
            const std::shared_ptr<RoutineTask> task = entry.lock();
            count += task && task->waiting ? 1 : 0;
        }
    }
    return count;
}

// Real-time waits are left out, as EarliestRealDeadline() tells when they are due. Waits for a
// condition count, because only a stage polls them.
bool RoutineScheduler::WaitsForFrames() const {
    for (const auto* queue : {&frameQueue, &endOfFrameQueue}) {
        for (const std::weak_ptr<RoutineTask>& entry : *queue) {
            const std::shared_ptr<RoutineTask> task = entry.lock();
            if (task && task->waiting && task->kind != RoutineWait::Kind::RealSeconds) {
                return true;
            }
        }
    }
    return false;
}

// Infinity means that no routine waits for real time.
double RoutineScheduler::EarliestRealDeadline() const {
    double earliest = std::numeric_limits<double>::infinity();
    for (const std::weak_ptr<RoutineTask>& entry : frameQueue) {
        const std::shared_ptr<RoutineTask> task = entry.lock();
        if (task && task->waiting && task->kind == RoutineWait::Kind::RealSeconds) {
            earliest = std::min(earliest, task->deadline);
        }
    }
    return earliest;
}

void RoutineScheduler::Enqueue(RoutineTask& task, RoutineWait::Kind kind, double seconds,
                               std::function<bool()> predicate) {
    task.waiting = true;
    task.kind = kind;
    switch (kind) {
        case RoutineWait::Kind::NextFrame:
            task.targetFrame = loop.FrameCount() + 1;
            break;
        case RoutineWait::Kind::RealSeconds:
            task.deadline = loop.RealTimeSinceStartup() + seconds;
            break;
        case RoutineWait::Kind::ScaledSeconds:
            task.deadline = loop.Time() + seconds;
            break;
        case RoutineWait::Kind::Until:
            task.predicate = std::move(predicate);
            break;
        case RoutineWait::Kind::EndOfFrame: {
            // The current frame still counts only if its end stage has not begun. In frame 10
            // before that stage the target is 10; during or after it, or between frames, it is 11.
            const bool thisFrame = loop.InFrame() && endOfFrameBegun != loop.FrameCount();
            task.targetFrame = loop.FrameCount() + (thisFrame ? 0 : 1);
            endOfFrameQueue.push_back(task.weak_from_this());
            return;
        }
    }
    frameQueue.push_back(task.weak_from_this());
}

void RoutineScheduler::RunRoutinesStage() {
    std::vector<std::weak_ptr<RoutineTask>> due;
    // Emptying the queue first means that a routine which waits again is appended to frameQueue,
    // not to the list being walked.
    due.swap(frameQueue);
    std::vector<std::weak_ptr<RoutineTask>> kept;
    for (const std::weak_ptr<RoutineTask>& entry : due) {
        const std::shared_ptr<RoutineTask> task = entry.lock();
        // A routine resumed earlier in this loop may have ended this one.
        if (!task || !task->waiting || task->kind == RoutineWait::Kind::EndOfFrame) {
            continue;
        }
        bool ready = false;
        switch (task->kind) {
            case RoutineWait::Kind::NextFrame:
                ready = loop.FrameCount() >= task->targetFrame;
                break;
            case RoutineWait::Kind::RealSeconds:
                // With a deadline of 2.0, a clock at 1.9999995 is already due.
                ready = loop.RealTimeSinceStartup() + kTimeTolerance >= task->deadline;
                break;
            case RoutineWait::Kind::ScaledSeconds:
                ready = loop.Time() + kTimeTolerance >= task->deadline;
                break;
            case RoutineWait::Kind::Until:
                try {
                    ready = !task->predicate || task->predicate();
                } catch (...) {
                    qCWarning(lcPlatform) << "A routine's wait condition threw; routine ended";
                    // The routine is suspended here, so its frames are destroyed at once.
                    task->End();
                    continue;
                }
                break;
            case RoutineWait::Kind::EndOfFrame:
                break;
        }
        if (ready) {
            task->Resume();
        } else {
            kept.push_back(entry);
        }
    }
    // Waits that began during this stage come after the older ones, and are first checked
    // in the next frame.
    kept.insert(kept.end(), frameQueue.begin(), frameQueue.end());
    frameQueue.swap(kept);
}

void RoutineScheduler::RunEndOfFrameStage() {
    // Set before anything resumes, so that a routine asking for the end of frame during this stage
    // is given the next frame.
    endOfFrameBegun = loop.FrameCount();
    std::vector<std::weak_ptr<RoutineTask>> due;
    due.swap(endOfFrameQueue);
    std::vector<std::weak_ptr<RoutineTask>> kept;
    for (const std::weak_ptr<RoutineTask>& entry : due) {
        const std::shared_ptr<RoutineTask> task = entry.lock();
        if (!task || !task->waiting || task->kind != RoutineWait::Kind::EndOfFrame) {
            continue;
        }
        if (task->targetFrame <= loop.FrameCount()) {
            task->Resume();
        } else {
            kept.push_back(entry);
        }
    }
    // Entries not yet due keep their place ahead of those queued during the stage.
    kept.insert(kept.end(), endOfFrameQueue.begin(), endOfFrameQueue.end());
    endOfFrameQueue.swap(kept);
}
