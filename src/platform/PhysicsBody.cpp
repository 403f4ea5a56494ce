/*
 * Wraps one Bullet rigid body: the constructor turns the settings into a native object, and later
 * calls change that object together with the copies kept here. Entering and leaving the simulation
 * goes through the world's AddNative and RemoveNative. Changes to mass, shape or collision filter
 * take the body out and put it back, because Bullet works out gravity and pairs when a body is
 * added. Setters that give a dynamic body motion also wake it, since a sleeping body is not
 * simulated.
 */
#include "platform/PhysicsBody.h"

#include "platform/Log.h"
#include "platform/PhysicsWorld.h"

PhysicsBody::PhysicsBody(PhysicsWorld* owner, int bodyId, const PhysicsBodySettings& settings)
    : world(owner),
      id(bodyId),
      shape(settings.shape),
      tag(settings.tag),
      trigger(settings.trigger),
      collisionGroup(settings.collisionGroup),
      collisionMask(settings.collisionMask) {
    // Kinematic wins over mass: a kinematic body given mass 5 is stored with mass 0 and is not
    // dynamic.
    dynamic = settings.mass > 0.0f && !settings.kinematic;
    mass = dynamic ? settings.mass : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (dynamic) {
        inertia = settings.localInertia;
        if (inertia.isZero() && shape) {
            shape->calculateLocalInertia(mass, inertia);
        }
        // Kept per unit of mass so that SetMass can rescale it without asking the shape again,
        // which also preserves an explicit inertia.
        unitInertia = inertia / mass;
    }
    // There is no motion state, so the start pose comes from m_startWorldTransform and later poses
    // are read from the body itself. Bullet keeps only a raw pointer to the shape; the `shape`
    // member keeps it alive.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
    info.m_startWorldTransform = settings.transform;
    info.m_friction = settings.friction;
    info.m_restitution = settings.restitution;
    info.m_rollingFriction = settings.rollingFriction;
    info.m_spinningFriction = settings.spinningFriction;
    info.m_linearDamping = settings.linearDamping;
    info.m_angularDamping = settings.angularDamping;
    info.m_linearSleepingThreshold = settings.linearSleepThreshold;
    info.m_angularSleepingThreshold = settings.angularSleepThreshold;
    body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(this);

    int flags = body->getCollisionFlags();
    if (settings.kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    if (settings.trigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    body->setCollisionFlags(flags);
    // A kinematic body is moved by its owner; Bullet must never freeze it.
    if (settings.kinematic || settings.neverSleeps) {
        body->setActivationState(DISABLE_DEACTIVATION);
    }
    // A sphere's inertia is the same about every axis, so it has no gyroscopic torque to add.
    if (settings.shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        body->setFlags(body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    }
    if (settings.ccdSweptSphereRadius > 0.0f) {
        body->setCcdSweptSphereRadius(settings.ccdSweptSphereRadius);
        body->setCcdMotionThreshold(settings.ccdMotionThreshold);
    }
}

PhysicsBody::~PhysicsBody() {
    // Must run before the members are destroyed, or the world would still point at a freed native
    // body.
    if (inWorld) {
        world->RemoveNative(this);
    }
}

void PhysicsBody::SetInWorld(bool value) {
    if (value == inWorld) {
        return;
    }
    if (value) {
        world->AddNative(this);
    } else {
        world->RemoveNative(this);
    }
}

// Does nothing outside the world, where new values simply wait until the body is added.
void PhysicsBody::Readd() {
    if (inWorld) {
        world->RemoveNative(this);
        world->AddNative(this);
    }
}

btTransform PhysicsBody::Transform() const {
    return body->getWorldTransform();
}

btVector3 PhysicsBody::Position() const {
    return body->getWorldTransform().getOrigin();
}

btQuaternion PhysicsBody::Rotation() const {
    return body->getWorldTransform().getRotation();
}

void PhysicsBody::SetTransform(const btTransform& transform) {
    body->setWorldTransform(transform);
    // Both poses are set, so a kinematic body, whose velocity Bullet derives from their
    // difference, gains none from the jump.
    body->setInterpolationWorldTransform(transform);
    if (inWorld) {
        btDiscreteDynamicsWorld& native = world->Native();
        if (btBroadphaseProxy* proxy = body->getBroadphaseHandle()) {
            native.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(
                proxy, native.getDispatcher());
        }
        world->ApplyProcessSettings();  // the box is widened by the contact threshold
        // Refreshes the bounds at once instead of at the next step, so queries made before then
        // find the body at its new place.
        native.updateSingleAabb(body.get());
    }
    // activate(true) forces even a static body awake, hence the check. Bullet's static flag comes
    // with zero mass, so kinematic bodies are skipped too; they never deactivate anyway.
    if (!body->isStaticObject()) {
        body->activate(true);
    }
}

void PhysicsBody::SetPosition(const btVector3& position) {
    btTransform transform = body->getWorldTransform();
    transform.setOrigin(position);
    SetTransform(transform);
}

btVector3 PhysicsBody::LinearVelocity() const {
    return body->getLinearVelocity();
}

void PhysicsBody::SetLinearVelocity(const btVector3& velocity) {
    body->setLinearVelocity(velocity);
    body->setInterpolationLinearVelocity(velocity);
    // A zero velocity does not wake the body, so stopping a sleeping one leaves it asleep.
    if (dynamic && !velocity.isZero()) {
        body->activate(true);
    }
}

btVector3 PhysicsBody::AngularVelocity() const {
    return body->getAngularVelocity();
}

void PhysicsBody::SetAngularVelocity(const btVector3& velocity) {
    body->setAngularVelocity(velocity);
    body->setInterpolationAngularVelocity(velocity);
    if (dynamic && !velocity.isZero()) {
        body->activate(true);
    }
}

void PhysicsBody::AddImpulse(const btVector3& impulse) {
    if (!dynamic) {
        return;
    }
    body->activate(true);
    body->applyCentralImpulse(impulse);
}

void PhysicsBody::AddImpulseAtPoint(const btVector3& impulse, const btVector3& worldPoint) {
    if (!dynamic) {
        return;
    }
    body->activate(true);
    // Bullet wants the offset from the centre of mass, not a world point. With the body at (1, 2,
    // 0) and the point at (1, 3, 0) the arm is (0, 1, 0), and an impulse of (2, 0, 0) adds an
    // angular impulse of (0, 0, -2).
    body->applyImpulse(impulse, worldPoint - Position());
}

bool PhysicsBody::SetMass(float value) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!dynamic || !(value > 0.0f)) {
        qCWarning(lcPhysics) << "Ignored mass" << value << "for body" << id << tag;
        return false;
    }
    mass = value;
    // A body created with mass 2 and inertia 0.8 about an axis has unit inertia 0.4 there; at mass
    // 5 it gets 2.0. The world-space tensor is then rebuilt from this.
    body->setMassProps(value, unitInertia * value);
    body->updateInertiaTensor();
    // Re-adding makes the world apply gravity for the new mass and rebuild its lists.
    Readd();
    body->activate(true);
    return true;
}

bool PhysicsBody::IsSleeping() const {
    return body->getActivationState() == ISLAND_SLEEPING;
}

// Not the opposite of IsSleeping: a body outside the world that never fell asleep is neither.
bool PhysicsBody::IsActive() const {
    return inWorld && body->isActive();
}

void PhysicsBody::Activate() {
    body->activate(true);
}

void PhysicsBody::SetSleepThresholds(float linear, float angular) {
    body->setSleepingThresholds(linear, angular);
}

void PhysicsBody::SetLinearFactor(const btVector3& factor) {
    body->setLinearFactor(factor);
    // The factor only scales later forces and impulses, so existing motion is masked here:
    // velocity (3, -2, 1) with factor (0, 1, 0) becomes (0, -2, 0).
    body->setLinearVelocity(body->getLinearVelocity() * factor);
    if (dynamic) {
        body->activate(true);
    }
}

void PhysicsBody::SetAngularFactor(const btVector3& factor) {
    body->setAngularFactor(factor);
    body->setAngularVelocity(body->getAngularVelocity() * factor);
}

btVector3 PhysicsBody::LinearFactor() const {
    return body->getLinearFactor();
}

void PhysicsBody::SetShape(std::shared_ptr<btCollisionShape> newShape) {
    if (!newShape) {
        qCWarning(lcPhysics) << "Ignored empty shape for body" << id << tag;
        return;
    }
    const bool wasInWorld = inWorld;
    if (wasInWorld) {
        // The body leaves with its old shape still set, so the pairs and contacts built for that
        // shape are dropped before the swap.
        world->RemoveNative(this);
    }
    body->setCollisionShape(newShape.get());
    // Releases the old shape only after the native body points to the new one.
    shape = std::move(newShape);
    if (wasInWorld) {
        world->AddNative(this);
    }
}

void PhysicsBody::SetCollisionFilter(int group, int mask) {
    // An unchanged filter returns early, because re-adding would throw away the current contacts.
    if (group == collisionGroup && mask == collisionMask) {
        return;
    }
    collisionGroup = group;
    collisionMask = mask;
    // The broadphase only finds new pairs for a body that enters it.
    Readd();
}

void PhysicsBody::SetRollingFriction(float friction) {
    body->setRollingFriction(friction);
}

float PhysicsBody::RollingFriction() const {
    return body->getRollingFriction();
}
