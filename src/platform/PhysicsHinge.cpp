/*
 * Wraps a Bullet hinge between one body and the world, remembering the motor's speed and impulse
 * so they survive while it is off.
 */
#include "platform/PhysicsHinge.h"

#include "platform/PhysicsBody.h"

// The world side of the hinge is fixed from the body's pose at this moment, so place the body
// first.
PhysicsHinge::PhysicsHinge(PhysicsBody* hingedBody, const btVector3& pivotInBody,
                           const btVector3& axisInBody)
    : body(hingedBody),
      hinge(std::make_unique<btHingeConstraint>(*hingedBody->Native(), pivotInBody, axisInBody)) {}

PhysicsHinge::~PhysicsHinge() = default;

void PhysicsHinge::SetMotor(float velocity, float impulse) {
    targetVelocity = velocity;
    maxImpulse = impulse;
    // Passes the current on/off state back, so new values never switch the motor on.
    hinge->enableAngularMotor(hinge->getEnableAngularMotor(), targetVelocity, maxImpulse);
    if (hinge->getEnableAngularMotor()) {
        body->Activate();
    }
}

void PhysicsHinge::SetMotorEnabled(bool enabled) {
    hinge->enableAngularMotor(enabled, targetVelocity, maxImpulse);
    if (enabled) {
        body->Activate();
    }
}

bool PhysicsHinge::IsMotorEnabled() const {
    return hinge->getEnableAngularMotor();
}

void PhysicsHinge::SetMaxMotorImpulse(float impulse) {
    maxImpulse = impulse;
    hinge->setMaxMotorImpulse(impulse);
}

float PhysicsHinge::Angle() const {
    // Bullet's getter is not const, hence the cast.
    return const_cast<btHingeConstraint&>(*hinge).getHingeAngle();
}
