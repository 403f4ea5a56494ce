#include "platform/Input.h"

#include <algorithm>
#include <unordered_set>

#include "platform/Log.h"

namespace {
Input* inputInstance = nullptr;

// Fingers of a synthetic pinch never come closer than this, so they stay two fingers.
constexpr float MIN_PINCH_DISTANCE = 10.0f;
}  // namespace

Input::Input(FrameLoop& loop, QObject* parent) : QObject(parent) {
    if (!inputInstance) {
        inputInstance = this;
    }
    inputStage = loop.Subscribe(FrameStage::Input, [this] { Latch(); });
}

Input::~Input() {
    if (inputInstance == this) {
        inputInstance = nullptr;
    }
}

Input* Input::Instance() {
    return inputInstance;
}

void Input::PostBackKeyReleased() {
    ++pendingBackReleases;
}

bool Input::BackKeyReleasedThisFrame() {
    return inputInstance && inputInstance->backReleasedThisFrame;
}

void Input::PostTouch(int fingerId, TouchPhase phase, QVector2D windowPosition) {
    if (phase == TouchPhase::Stationary) {
        return;
    }
    pendingTouches.push_back({fingerId, phase, windowPosition});
}

void Input::PostPinch(QVector2D centre, float distanceChange) {
    if (!pinchActive) {
        pinchActive = true;
        pinchCentre = centre;
        pinchDistance = PINCH_START_DISTANCE;
        const QVector2D half(pinchDistance * 0.5f, 0.0f);
        PostTouch(PINCH_FINGER_ID_A, TouchPhase::Began, pinchCentre - half);
        PostTouch(PINCH_FINGER_ID_B, TouchPhase::Began, pinchCentre + half);
    }
    pinchSinceLatch = true;
    pinchDistance = std::max(MIN_PINCH_DISTANCE, pinchDistance + distanceChange);
    const QVector2D half(pinchDistance * 0.5f, 0.0f);
    PostTouch(PINCH_FINGER_ID_A, TouchPhase::Moved, pinchCentre - half);
    PostTouch(PINCH_FINGER_ID_B, TouchPhase::Moved, pinchCentre + half);
}

int Input::TouchCount() {
    return inputInstance ? int(inputInstance->touches.size()) : 0;
}

Touch Input::GetTouch(int index) {
    if (index < 0 || index >= TouchCount()) {
        qCWarning(lcPlatform) << "Touch out of bounds:" << index << "(only" << TouchCount() << ")";
        return {};
    }
    return inputInstance->touches[std::size_t(index)];
}

void Input::Latch() {
    // Two releases between frames still reach the screens as two frames with one release
    // each, so a quick double press closes two pop-ups.
    backReleasedThisFrame = pendingBackReleases > 0;
    if (backReleasedThisFrame) {
        --pendingBackReleases;
    }
    EndIdlePinch();
    LatchTouches();
}

void Input::EndIdlePinch() {
    // Wheels and trackpads give no "lifted": the pinch ends after a frame without pinching.
    if (!pinchActive) {
        return;
    }
    const bool waiting =
        std::any_of(pendingTouches.begin(), pendingTouches.end(), [](const TouchEvent& event) {
            return event.fingerId == PINCH_FINGER_ID_A || event.fingerId == PINCH_FINGER_ID_B;
        });
    if (!pinchSinceLatch && !waiting) {
        const QVector2D half(pinchDistance * 0.5f, 0.0f);
        PostTouch(PINCH_FINGER_ID_A, TouchPhase::Ended, pinchCentre - half);
        PostTouch(PINCH_FINGER_ID_B, TouchPhase::Ended, pinchCentre + half);
        pinchActive = false;
    }
    pinchSinceLatch = false;
}

void Input::LatchTouches() {
    std::erase_if(touches, [](const Touch& touch) {
        return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    });
    for (Touch& touch : touches) {
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = QVector2D();
    }

    // A finger that begins or ends in this frame keeps its later events for the next
    // frames, so a tap that came and went between two frames is still seen whole.
    std::unordered_set<int> settled;
    std::deque<TouchEvent> later;
    for (const TouchEvent& event : pendingTouches) {
        if (settled.count(event.fingerId)) {
            later.push_back(event);
            continue;
        }
        auto found = std::find_if(touches.begin(), touches.end(), [&](const Touch& touch) {
            return touch.fingerId == event.fingerId;
        });
        if (event.phase == TouchPhase::Began) {
            if (found == touches.end()) {
                touches.push_back({event.fingerId, TouchPhase::Began, event.position, {}});
            } else {
                // A lift we never heard of: the finger starts over where it is now.
                *found = {event.fingerId, TouchPhase::Began, event.position, {}};
            }
            settled.insert(event.fingerId);
            continue;
        }
        if (found == touches.end()) {
            continue;  // moves or lifts of a finger that never touched down here
        }
        // A cancelled finger has no position of its own: it stays where it was last seen.
        if (event.phase != TouchPhase::Canceled) {
            found->deltaPosition += event.position - found->position;
            found->position = event.position;
        }
        if (event.phase == TouchPhase::Moved) {
            found->phase = TouchPhase::Moved;
        } else {
            found->phase = event.phase;
            settled.insert(event.fingerId);
        }
    }
    pendingTouches = std::move(later);
}
