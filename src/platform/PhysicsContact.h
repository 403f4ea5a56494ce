#pragma once

#include <btBulletDynamicsCommon.h>

class PhysicsBody;

// One collision-enter or trigger-enter event, as seen from `body`.
struct PhysicsContact {
    PhysicsBody* body = nullptr;
    PhysicsBody* other = nullptr;
    // Linear velocity of `body` minus that of `other`, both taken before the step in which
    // the pair first touched (after the step the solver has already taken the impact out).
    btVector3 relativeVelocity{0, 0, 0};
    btVector3 point{0, 0, 0};   // a contact point in world space
    btVector3 normal{0, 0, 0};  // world-space contact normal, pointing from `other` to `body`
};
