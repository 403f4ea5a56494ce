#pragma once

#include <btBulletDynamicsCommon.h>

#include <QString>
#include <functional>
#include <memory>

#include "platform/PhysicsContact.h"

class PhysicsWorld;

// What a body is made of; given to PhysicsWorld::CreateBody.
struct PhysicsBodySettings {
    std::shared_ptr<btCollisionShape> shape;  // shared: many balls use one sphere
    // Above zero: a dynamic body. Zero: static, or kinematic when `kinematic` is set.
    float mass = 0.0f;
    bool kinematic = false;
    // A trigger zone: reports bodies that enter it and never pushes them.
    bool trigger = false;
    btTransform transform = btTransform::getIdentity();
    // Zero: computed from the shape. Compound shapes want an explicit one (Bullet would take
    // the bounding box's).
    btVector3 localInertia{0, 0, 0};
    float friction = 0.5f;
    float restitution = 0.0f;
    float rollingFriction = 0.0f;
    float spinningFriction = 0.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    float linearSleepThreshold = 0.8f;   // m/s; Bullet's defaults
    float angularSleepThreshold = 1.0f;  // rad/s
    bool neverSleeps = false;
    // Continuous collision for fast small bodies: sweeps a sphere of this radius whenever the
    // body moves more than `ccdMotionThreshold` in a step. Zero: off.
    float ccdSweptSphereRadius = 0.0f;
    float ccdMotionThreshold = 0.0f;
    int collisionGroup = 1;  // bit of this body
    int collisionMask = -1;  // bits it collides with
    QString tag;
    bool addToWorld = true;  // false: created outside the world, SetInWorld(true) adds it
};

// A rigid body in a PhysicsWorld, owned by the world (PhysicsWorld::DestroyBody). The
// handlers run in the PhysicsEvents stage of the frame loop.
class PhysicsBody {
public:
    using ContactHandler = std::function<void(const PhysicsContact&)>;

    PhysicsBody(PhysicsWorld* world, int id, const PhysicsBodySettings& settings);
    ~PhysicsBody();
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    int Id() const { return id; }
    PhysicsWorld* World() const { return world; }
    const QString& Tag() const { return tag; }
    void SetTag(const QString& value) { tag = value; }
    bool CompareTag(const QString& value) const { return tag == value; }

    bool IsDynamic() const { return dynamic; }
    bool IsTrigger() const { return trigger; }
    // A body outside the world keeps its state but neither moves nor collides.
    bool IsInWorld() const { return inWorld; }
    void SetInWorld(bool value);

    btTransform Transform() const;
    btVector3 Position() const;
    btQuaternion Rotation() const;
    // Teleports: forgets the body's contacts so that its old neighbours are not woken
    // through stale contact points, and wakes it.
    void SetTransform(const btTransform& transform);
    void SetPosition(const btVector3& position);

    btVector3 LinearVelocity() const;
    void SetLinearVelocity(const btVector3& velocity);
    btVector3 AngularVelocity() const;
    void SetAngularVelocity(const btVector3& velocity);
    // Velocity before the last step; what contacts report.
    const btVector3& VelocityBeforeStep() const { return velocityBeforeStep; }

    // Impulses wake the body.
    void AddImpulse(const btVector3& impulse);
    void AddImpulseAtPoint(const btVector3& impulse, const btVector3& worldPoint);

    float Mass() const { return mass; }
    // Changes a dynamic body's mass at run time, scaling its inertia with it. Ignored (with a
    // warning) for static and kinematic bodies and for masses that are not above zero.
    bool SetMass(float value);

    // Sleep: Bullet puts whole islands (bodies joined by contacts or constraints) to sleep.
    bool IsSleeping() const;
    bool IsActive() const;
    void Activate();
    void SetSleepThresholds(float linear, float angular);

    // Resistance to rolling, combined with the other body's friction at each contact.
    void SetRollingFriction(float friction);
    float RollingFriction() const;

    // Per-axis movement factors: (0, 1, 0) freezes x and z and leaves y free.
    void SetLinearFactor(const btVector3& factor);
    void SetAngularFactor(const btVector3& factor);
    btVector3 LinearFactor() const;

    // Changes the shape (the body leaves and re-enters the world; inertia stays).
    void SetShape(std::shared_ptr<btCollisionShape> newShape);
    const std::shared_ptr<btCollisionShape>& Shape() const { return shape; }

    int CollisionGroup() const { return collisionGroup; }
    int CollisionMask() const { return collisionMask; }
    void SetCollisionFilter(int group, int mask);

    void SetOnCollisionEnter(ContactHandler handler) { onCollisionEnter = std::move(handler); }
    void SetOnTriggerEnter(ContactHandler handler) { onTriggerEnter = std::move(handler); }
    const ContactHandler& OnCollisionEnter() const { return onCollisionEnter; }
    const ContactHandler& OnTriggerEnter() const { return onTriggerEnter; }

    // Free for the owner, e.g. the component that stands for this body.
    void* UserData() const { return userData; }
    void SetUserData(void* value) { userData = value; }

    btRigidBody* Native() { return body.get(); }
    const btRigidBody* Native() const { return body.get(); }

private:
    friend class PhysicsWorld;
    void Readd();

    PhysicsWorld* world;
    int id;
    std::shared_ptr<btCollisionShape> shape;
    std::unique_ptr<btDefaultMotionState> motionState;
    std::unique_ptr<btRigidBody> body;
    QString tag;
    float mass = 0.0f;
    btVector3 unitInertia{0, 0, 0};  // inertia per unit mass
    bool dynamic = false;
    bool trigger = false;
    bool inWorld = false;
    int collisionGroup = 1;
    int collisionMask = -1;
    btVector3 velocityBeforeStep{0, 0, 0};
    ContactHandler onCollisionEnter;
    ContactHandler onTriggerEnter;
    void* userData = nullptr;
};
