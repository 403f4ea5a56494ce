#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>

class PhysicsBody;

// A hinge that holds a body on an axis fixed in the world, with an optional motor. Owned by
// the world (PhysicsWorld::CreateHinge).
class PhysicsHinge {
public:
    PhysicsHinge(PhysicsBody* body, const btVector3& pivotInBody, const btVector3& axisInBody);
    ~PhysicsHinge();
    PhysicsHinge(const PhysicsHinge&) = delete;
    PhysicsHinge& operator=(const PhysicsHinge&) = delete;

    PhysicsBody* Body() const { return body; }

    // The motor drives the hinge towards `targetVelocity` (rad/s about the axis) with at most
    // `maxImpulse` (N·m·s) per step. Switching it on wakes the body.
    void SetMotor(float targetVelocity, float maxImpulse);
    void SetMotorEnabled(bool enabled);
    bool IsMotorEnabled() const;
    float MotorTargetVelocity() const { return targetVelocity; }
    float MaxMotorImpulse() const { return maxImpulse; }
    void SetMaxMotorImpulse(float impulse);

    float Angle() const;  // radians, -pi..pi

    btHingeConstraint* Native() { return hinge.get(); }

private:
    PhysicsBody* body;
    std::unique_ptr<btHingeConstraint> hinge;
    float targetVelocity = 0.0f;
    float maxImpulse = 0.0f;
};
