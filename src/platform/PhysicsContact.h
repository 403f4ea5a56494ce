#pragma once

#include <btBulletDynamicsCommon.h>

class PhysicsBody;

// One collision or trigger event, as seen from `body`.
struct PhysicsContact {
    PhysicsBody* body = nullptr;
    PhysicsBody* other = nullptr;
    // Linear velocity of `body` minus that of `other`. On entering, both are taken before the
    // step in which the pair first touched (after it the solver has taken the impact out); on
    // leaving, after the step in which it separated.
    btVector3 relativeVelocity{0, 0, 0};
    // On entering: a contact point in world space, and the world-space contact normal,
    // pointing from `other` to `body`. Zero on leaving.
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
};
