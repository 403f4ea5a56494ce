#include "platform/Input.h"

namespace {
Input* inputInstance = nullptr;
}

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

Input* Input::Instance() { return inputInstance; }

void Input::PostBackKeyReleased() { ++pendingBackReleases; }

bool Input::BackKeyReleasedThisFrame() {
    return inputInstance && inputInstance->backReleasedThisFrame;
}

void Input::Latch() {
    // Two releases between frames still reach the screens as two frames with one release
    // each, so a quick double press closes two pop-ups.
    backReleasedThisFrame = pendingBackReleases > 0;
    if (backReleasedThisFrame) {
        --pendingBackReleases;
    }
}
