/*
 * Runs a callback one frame after arming and keeps the cover's visibility, which is independent of
 * arming.
 */
#include "core/StartCoverController.h"

#include "platform/FrameLoop.h"

namespace {
qint64 CurrentFrame() {
    FrameLoop* loop = FrameLoop::Instance();
    return loop ? loop->FrameCount() : 0;
}
}  // namespace

StartCoverController::StartCoverController(QObject* parent) : Behaviour(parent) {}

void StartCoverController::InitializeCallback(Callback onArmed) {
    callback = std::move(onArmed);
    makeChecks = true;
    // Armed in frame 7, the check in Update still returns in frame 7 and first passes in frame 8.
    armedInFrame = CurrentFrame();
}

void StartCoverController::Update() {
    // Called back on the first frame after arming, never in the frame that armed it.
    if (!makeChecks || CurrentFrame() <= armedInFrame) {
        return;
    }
    // Disarming comes before the call, so the callback can arm the cover again.
    makeChecks = false;
    if (callback) {
        // The copy keeps the running function alive if it replaces the stored callback.
        Callback pending = callback;
        pending(this);
    }
}

void StartCoverController::Show() { SetVisible(true); }

void StartCoverController::Hide() { SetVisible(false); }

void StartCoverController::SetVisible(bool value) {
    if (visible != value) {
        visible = value;
        emit visibleChanged();
    }
}
