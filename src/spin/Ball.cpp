/*
 * Ties a physics body to a ball record. Contacts reported by the body come back through the two
 * handlers, which play a click or end the ball. LeaveDrum does its work once, and the ended flag
 * it sets also silences collisions reported afterwards.
 */
#include "spin/Ball.h"

#include <algorithm>

#include "audio/PelmoraAudioManager.h"
#include "cages/UserCageBall.h"
#include "core/PelmoraApp.h"
#include "platform/PhysicsBody.h"
#include "platform/PhysicsWorld.h"

namespace {
constexpr float kSilentBelow = 0.5f;
constexpr float kLoudestSpeed = 7.0f;
constexpr float kMaxVolume = 0.7f;
constexpr float kAudibleAbove = 0.01f;
}  // namespace

Ball::Ball(PhysicsBody* physicsBody, QObject* parent) : Behaviour(parent), body(physicsBody) {
    if (body) {
        body->SetUserData(this);
        // Both handlers capture this, so the body must not outlive the ball; the destructor
        // destroys it.
        body->SetOnCollisionEnter([this](const PhysicsContact& c) { HandleCollisionEnter(c); });
        body->SetOnTriggerEnter([this](const PhysicsContact& c) { HandleTriggerEnter(c); });
    }
}

Ball::~Ball() {
    if (body) {
        body->World()->DestroyBody(body);
    }
}

void Ball::InitializeData(std::shared_ptr<UserCageBall> data) {
    ballData = std::move(data);
    if (ballData) {
        rendererColor = ballData->Colour();
    }
}

bool Ball::IsActive() const {
    return body && body->IsInWorld();
}

void Ball::SetActive(bool active) {
    if (body) {
        body->SetInWorld(active);
    }
}

float Ball::CollisionVolume(float relativeSpeed) {
    // Written as a negated comparison so that a NaN speed also counts as silent instead of passing
    // through the clamp.
    if (!(relativeSpeed >= kSilentBelow)) {
        return 0.0f;
    }
    // Speed 2.45 gives 1.95 / 6.5 = 0.3. Speed 7 gives 1.0, which the clamp lowers to 0.7.
    const float volume =
        (std::min(relativeSpeed, kLoudestSpeed) - kSilentBelow) / (kLoudestSpeed - kSilentBelow);
    return std::clamp(volume, 0.0f, kMaxVolume);
}

void Ball::HandleCollisionEnter(const PhysicsContact& contact) {
    // Only ball on ball clicks; the drum is silent.
    if (ended || !contact.other || !contact.other->CompareTag(TAG)) {
        return;
    }
    PelmoraApp* app = PelmoraApp::Instance();
    if (!app || !app->SoundEnabled()) {
        return;
    }
    const float volume = CollisionVolume(contact.relativeVelocity.length());
    // Volume 0.01 belongs to a speed of about 0.565; slower hits neither play nor emit the signal.
    if (volume <= kAudibleAbove) {
        return;
    }
    // The manager plays it on a free channel, over whatever else is playing.
    if (PelmoraAudioManager* manager = PelmoraAudioManager::Instance()) {
        manager->PlaySoundEffect(collisionSound, volume);
    }
    emit collisionSoundPlayed(volume);
}

void Ball::HandleTriggerEnter(const PhysicsContact& contact) {
    if (contact.other && contact.other->CompareTag(OUT_TRIGGER_TAG)) {
        LeaveDrum();
    }
}

void Ball::LeaveDrum() {
    if (ended) {
        return;
    }
    // Set before the steps below, so that a nested call, for instance from the callback, returns
    // at the check above.
    ended = true;
    SetActive(false);
    DestroyLater();
    if (onDestroyCallback) {
        // The callback may start routines on other objects; this ball is gone by the frame end.
        const std::function<void()> callback = onDestroyCallback;
        // A copy is called, so the callback may replace or clear the stored one while it is
        // running.
        callback();
    }
}
