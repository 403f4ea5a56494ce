#pragma once

#include "platform/PhysicsContact.h"

// Receives every event of a physics world, once per pair, in the PhysicsEvents stage.
// Collision: `body` and `other` in the order the narrow phase found them. Trigger: `body`
// is the body that entered, `other` the trigger zone. An exit names the pair as its enter
// did, with the velocity after the step and no point or normal.
class PhysicsListener {
public:
    virtual ~PhysicsListener() = default;
    virtual void OnCollisionEnter(const PhysicsContact& contact) { (void)contact; }
    virtual void OnCollisionExit(const PhysicsContact& contact) { (void)contact; }
    virtual void OnTriggerEnter(const PhysicsContact& contact) { (void)contact; }
    virtual void OnTriggerExit(const PhysicsContact& contact) { (void)contact; }
};
