/*
 * Advances a fade by the frame time until its duration is used up, then reports the end once
 * through its animation controller.
 */
#include "core/FadeOverlay.h"

#include <algorithm>

#include "platform/FrameLoop.h"

FadeOverlay::FadeOverlay(Direction direction, float durationSeconds, QObject* canvas)
    : Behaviour(canvas),
      direction(direction),
      duration(std::max(durationSeconds, 0.0f)),
      opacity(direction == Direction::Cover ? 0.0f : 1.0f),
      animation(this) {}

FadeOverlay::Template FadeOverlay::MakeTemplate(Direction direction, float durationSeconds) {
    return [direction, durationSeconds](QObject* canvas) {
        return new FadeOverlay(direction, durationSeconds, canvas);
    };
}

void FadeOverlay::Update() {
    if (finished) {
        return;
    }
    FrameLoop* loop = FrameLoop::Instance();
    elapsed += loop ? loop->DeltaTime() : 0.0f;
    // With a duration of 0.5 and 0.2 elapsed, progress is 0.4: Cover shows 0.4, Uncover 0.6. A
    // zero duration ends on the first update.
    const float progress = duration > 0.0f ? std::min(elapsed / duration, 1.0f) : 1.0f;
    const float next = direction == Direction::Cover ? progress : 1.0f - progress;
    if (next != opacity) {
        opacity = next;
        emit opacityChanged();
    }
    if (progress >= 1.0f) {
        // Set before the report, because the callback may destroy this overlay.
        finished = true;
        animation.OnAnimationFinished();
    }
}
