/*
 * Queues short messages and shows them one at a time, timed by the frame loop's real-time clock.
 * ShowToast shows a message at once if nothing is visible and the gap has passed; otherwise Update
 * hides the old one and brings up the next on a later frame.
 */
#include "device/PelmoraToast.h"

#include "platform/FrameLoop.h"

namespace {

PelmoraToast* toastInstance = nullptr;

}  // namespace

PelmoraToast::PelmoraToast(QObject* parent) : Behaviour(parent) {
    if (toastInstance) {
        // Marks this object as inert until its deferred destruction, so ShowToast on it does
        // nothing.
        duplicate = true;
        DestroyLater();
        return;
    }
    toastInstance = this;
}

PelmoraToast::~PelmoraToast() {
    // A duplicate's destruction must not clear the pointer to the first toast.
    if (toastInstance == this) {
        toastInstance = nullptr;
    }
}

PelmoraToast* PelmoraToast::Instance() {
    return toastInstance;
}

double PelmoraToast::Now() {
    // Real time: a fast spin speeds up the drum, not the messages.
    const FrameLoop* loop = FrameLoop::Instance();
    return loop ? loop->RealTimeSinceStartup() : 0.0;
}

void PelmoraToast::ShowToast(const QString& text, bool shortToast) {
    if (duplicate) {
        return;
    }
    pending.push_back({text, shortToast ? SHORT_SECONDS : LONG_SECONDS});
    const double now = Now();
    if (!visible && now >= nextAllowedAt) {
        ShowNext(now);
    }
}

void PelmoraToast::Update() {
    const double now = Now();
    if (visible && now >= hideAt) {
        SetVisible(false);
        // The gap counts from the actual hiding: a long toast shown at 10.0 is due to go at 13.5,
        // and if hidden then, the next may show from 13.75.
        nextAllowedAt = now + GAP_SECONDS;
    }
    if (!visible && !pending.empty() && now >= nextAllowedAt) {
        ShowNext(now);
    }
}

void PelmoraToast::ShowNext(double now) {
    Request request = std::move(pending.front());
    pending.pop_front();
    hideAt = now + request.seconds;
    if (message != request.message) {
        message = std::move(request.message);
        emit messageChanged();
    }
    SetVisible(true);
}

void PelmoraToast::SetVisible(bool value) {
    if (visible != value) {
        visible = value;
        emit visibleChanged();
    }
}
