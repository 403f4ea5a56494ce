/*
 * Advances the app by one frame per Tick(): it adds up real time, derives the capped and scaled
 * frame times, runs the stages in order and then clears out ended subscriptions. Callbacks and
 * frame demands draw their ids from one counter, so a Subscription needs only the loop and an id
 * to end either. Changes made during a frame are held back: an ended callback is only marked, a
 * new one waits for the next frame, and objects to delete wait until the EndOfFrame stage is done.
 * Nothing is locked, so a loop and its subscriptions belong on one thread.
 */
#include "platform/FrameLoop.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Log.h"
#include "platform/Routine.h"

namespace {
// A stalled frame (a debugger stop, a slow disk) must not fast-forward the simulation.
constexpr double kMaxDeltaSeconds = 1.0 / 3.0;
// Sums of float frame times drift by rounding; a step that is due up to that is due.
constexpr double kFixedStepTolerance = 1e-4;

FrameLoop* instance = nullptr;
}  // namespace

// ---- Subscription ----

FrameLoop::Subscription::Subscription(FrameLoop* loop, std::uint64_t id) : loop(loop), id(id) {}

// The source is left with id 0 and no loop, so its destructor does not end the subscription that
// has just moved here.
FrameLoop::Subscription::Subscription(Subscription&& other) noexcept
    : loop(std::move(other.loop)), id(std::exchange(other.id, 0)) {
    other.loop = nullptr;
}

FrameLoop::Subscription& FrameLoop::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // Ends the subscription held so far before taking over the other. Without the self-check
        // above, moving an object onto itself would end its own subscription.
        Reset();
        loop = std::move(other.loop);
        other.loop = nullptr;
        id = std::exchange(other.id, 0);
    }
    return *this;
}

FrameLoop::Subscription::~Subscription() {
    Reset();
}

void FrameLoop::Subscription::Reset() {
    // The loop pointer turns null by itself when the loop is destroyed, and id 0 is never handed
    // out because ids start at 1. Calling this twice does no harm.
    if (loop && id != 0) {
        loop->Unsubscribe(id);
    }
    loop = nullptr;
    id = 0;
}

bool FrameLoop::Subscription::IsActive() const {
    return loop && id != 0;
}

// ---- FrameLoop ----

FrameLoop::FrameLoop(QObject* parent)
    : QObject(parent), routines(std::make_unique<RoutineScheduler>(*this)) {
    if (!instance) {
        instance = this;
    }
}

FrameLoop::~FrameLoop() {
    if (instance == this) {
        instance = nullptr;
    }
    // They asked to go; nobody else will delete them.
    DestroyPending();
}

FrameLoop* FrameLoop::Instance() {
    return instance;
}

void FrameLoop::Tick(double realDeltaSeconds) {
    if (inFrame) {
        qCWarning(lcPlatform) << "FrameLoop::Tick called from inside a frame; ignored";
        return;
    }
    if (!(realDeltaSeconds >= 0.0)) {
        realDeltaSeconds = 0.0;  // negative or NaN: the clock never runs backwards
    }
    realTime += realDeltaSeconds;
    // Only the frame times are capped; realTime takes the full span. After a stall of 2 s at time
    // scale 0.5, realTime grows by 2, unscaledDeltaTime is about 0.333 and deltaTime about 0.167.
    unscaledDeltaTime = static_cast<float>(std::min(realDeltaSeconds, kMaxDeltaSeconds));
    deltaTime = unscaledDeltaTime * timeScale;
    scaledTime += deltaTime;
    ++frameCount;
    inFrame = true;
    // Cleared before the stages run, so that a request made during this frame still counts as a
    // wish for the next one.
    frameRequestedFlag = false;

    RunStage(FrameStage::Input);

    fixedAccumulator += deltaTime;
    const double step = fixedDeltaTime;
    const double due = step * (1.0 - kFixedStepTolerance);
    int steps = 0;
    // With a step of 1/60 s and a limit of 2, a frame of 0.02 s runs one step and carries about
    // 0.0033 s over. A frame of 0.1 s runs two steps, and the 0.067 s left is still a due step, so
    // it is dropped below.
    while (fixedAccumulator >= due && steps < maxFixedSteps) {
        RunStage(FrameStage::FixedStep);
        fixedAccumulator -= step;
        ++steps;
    }
    if (fixedAccumulator >= due) {
        fixedAccumulator = 0.0;  // capped: the backlog is dropped, not carried into later frames
    }
    // A step accepted within the tolerance can leave the accumulator slightly below zero.
    fixedAccumulator = std::max(fixedAccumulator, 0.0);

    RunStage(FrameStage::PhysicsEvents);
    RunStage(FrameStage::LongLived);
    RunStage(FrameStage::Screen);
    RunStage(FrameStage::Routines);
    RunStage(FrameStage::EndOfFrame);

    inFrame = false;
    // Ended entries are erased only now, because RunStage() walks the deque by index and one of
    // them may have been the callback running.
    if (entriesDirty) {
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [](const Entry& entry) { return !entry.active; }),
                      entries.end());
        entriesDirty = false;
    }
}

void FrameLoop::RunFrames(int count, double realDeltaSeconds) {
    for (int i = 0; i < count; ++i) {
        Tick(realDeltaSeconds);
    }
}

void FrameLoop::AdvanceRealTime(double seconds) {
    // Moves the real clock alone; scaled time, the frame count and the fixed steps stay put. Zero,
    // negative and NaN spans are ignored.
    if (seconds > 0.0) {
        realTime += seconds;
    }
}

FrameLoop::Subscription FrameLoop::Subscribe(FrameStage stage, Callback callback) {
    return Add(stage, std::move(callback), false);
}

FrameLoop::Subscription FrameLoop::SubscribeLast(FrameStage stage, Callback callback) {
    return Add(stage, std::move(callback), true);
}

FrameLoop::Subscription FrameLoop::Add(FrameStage stage, Callback callback, bool last) {
    if (!callback) {
        return {};
    }
    const std::uint64_t id = nextId++;
    // frameCount rises at the start of Tick(), so a callback added during frame 5 or between
    // frames 5 and 6 first runs in frame 6.
    entries.push_back(Entry{id, stage, std::move(callback), true, last, frameCount + 1});
    return Subscription(this, id);
}

FrameLoop::Subscription FrameLoop::DemandFramesWhile(std::function<bool()> condition) {
    if (!condition) {
        return {};
    }
    const std::uint64_t id = nextId++;
    demands.emplace_back(id, std::move(condition));
    // Conditions are only asked through WantsFrames(), so a driver that has gone idle needs this
    // signal to look again.
    RequestFrame();
    return Subscription(this, id);
}

void FrameLoop::RequestFrame() {
    frameRequestedFlag = true;
    emit frameRequested();
}

bool FrameLoop::WantsFrames() const {
    if (frameRequestedFlag || !pendingDestroy.empty() || routines->WaitsForFrames()) {
        return true;
    }
    // Stops at the first condition that holds, so a condition cannot count on being called each
    // time. They run on every query that gets this far and should stay cheap.
    return std::any_of(demands.begin(), demands.end(),
                       [](const auto& demand) { return demand.second(); });
}

double FrameLoop::NextWakeRealTime() const {
    return routines->EarliestRealDeadline();
}

void FrameLoop::Unsubscribe(std::uint64_t id) {
    if (const auto demand = std::find_if(demands.begin(), demands.end(),
                                         [id](const auto& entry) { return entry.first == id; });
        demand != demands.end()) {
        demands.erase(demand);
        return;
    }
    // Entries stay sorted by id: they are appended with rising ids and erased in place.
    auto it =
        std::lower_bound(entries.begin(), entries.end(), id,
                         [](const Entry& entry, std::uint64_t key) { return entry.id < key; });
    if (it == entries.end() || it->id != id) {
        return;
    }
    if (inFrame) {
        // The callback may be the one running; it is erased after the frame.
        it->active = false;
        entriesDirty = true;
    } else {
        entries.erase(it);
    }
}

void FrameLoop::SetTimeScale(float scale) {
    // NaN and infinity fall back to normal speed, and negative scales become 0. At 0 scaled time
    // stands still and no new fixed steps come due, while real time goes on. The new scale takes
    // effect at the next Tick().
    scale = std::isfinite(scale) ? std::max(scale, 0.0f) : 1.0f;
    if (scale != timeScale) {
        timeScale = scale;
        emit timeScaleChanged(timeScale);
    }
}

void FrameLoop::SetFixedDeltaTime(float seconds) {
    // With a step of 0 a step would always be due, and each frame would run up to its limit.
    if (std::isfinite(seconds) && seconds > 0.0f) {
        fixedDeltaTime = seconds;
    } else {
        qCWarning(lcPlatform) << "Ignored fixed step of" << seconds << "s";
    }
}

void FrameLoop::SetMaxFixedStepsPerFrame(int steps) {
    maxFixedSteps = std::max(steps, 1);
}

void FrameLoop::DestroyAtEndOfFrame(QObject* object) {
    if (object) {
        // Held through QPointer, so an object given twice, or deleted by someone else first, is
        // deleted only once.
        pendingDestroy.emplace_back(object);
    }
}

void FrameLoop::RunStage(FrameStage stage) {
    if (stage == FrameStage::Routines) {
        routines->RunRoutinesStage();
    } else if (stage == FrameStage::EndOfFrame) {
        routines->RunEndOfFrameStage();
    }
    // Two walks, first the ordinary callbacks and then the SubscribeLast ones, each in
    // subscription order. `active` is checked just before each call, so a callback ended by an
    // earlier one in the same stage no longer runs.
    for (const bool last : {false, true}) {
        // Indices stay valid: entries are only appended during a frame.
        const std::size_t count = entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            Entry& entry = entries[i];
            if (entry.active && entry.stage == stage && entry.last == last &&
                entry.firstFrame <= frameCount) {
                entry.callback();
            }
        }
    }
    if (stage == FrameStage::EndOfFrame) {
        DestroyPending();
    }
}

void FrameLoop::DestroyPending() {
    // Destructors may ask for more objects to go; those go in the same pass.
    while (!pendingDestroy.empty()) {
        std::vector<QPointer<QObject>> batch;
        // Emptying the member first lets a destructor call DestroyAtEndOfFrame() without changing
        // the vector being walked; the outer loop then picks up what was added.
        batch.swap(pendingDestroy);
        for (QPointer<QObject>& object : batch) {
            delete object.data();  // null when it already went with its parent
        }
    }
}
