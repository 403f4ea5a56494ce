/*
 * Finds the single contact point of two spheres from the distance between their centres.
 * Register() hands a dispatcher the create function that builds the algorithm for a pair. In each
 * step processCollision() gets a manifold when the spheres touch, empties it and adds one new
 * point, or gives its own manifold back when they are apart. The pair manifold and ownManifold
 * change together, so the destructor and getAllContactManifolds() can tell a manifold made here
 * from a given one.
 */
#include "platform/SphereSphereCollision.h"

SphereSphereCollision::SphereSphereCollision(btPersistentManifold* given,
                                             const btCollisionAlgorithmConstructionInfo& info,
                                             const btCollisionObjectWrapper* body0Wrap,
                                             const btCollisionObjectWrapper* body1Wrap)
    : btActivatingCollisionAlgorithm(info, body0Wrap, body1Wrap), manifold(given) {}

SphereSphereCollision::~SphereSphereCollision() {
    // A given manifold stays with its owner.
    if (ownManifold && manifold) {
        m_dispatcher->releaseManifold(manifold);
    }
}

void SphereSphereCollision::processCollision(const btCollisionObjectWrapper* body0Wrap,
                                             const btCollisionObjectWrapper* body1Wrap,
                                             const btDispatcherInfo&, btManifoldResult* resultOut) {
    const btVector3& centre0 = body0Wrap->getWorldTransform().getOrigin();
    const btVector3& centre1 = body1Wrap->getWorldTransform().getOrigin();
    const btScalar radius0 =
        static_cast<const btSphereShape*>(body0Wrap->getCollisionShape())->getRadius();
    const btScalar radius1 =
        static_cast<const btSphereShape*>(body1Wrap->getCollisionShape())->getRadius();
    const btVector3 diff = centre0 - centre1;
    const btScalar length = diff.length();
    const btScalar sum = radius0 + radius1;
    // The threshold widens the test: for radii 1 and 0.5 and a threshold of 0, centres 1.6 apart
    // do not touch and centres 1.2 apart do.
    const bool touching = !(length > sum + resultOut->m_closestPointDistanceThreshold);
    // The manifold is made on first touch, so a pair that stays apart returns without allocating
    // anything.
    if (!manifold) {
        if (!touching) {
            return;
        }
        manifold = m_dispatcher->getNewManifold(body0Wrap->getCollisionObject(),
                                                body1Wrap->getCollisionObject());
        ownManifold = true;
    }
    resultOut->setPersistentManifold(manifold);
    // No point outlives its step: each step finds the pair's one point afresh.
    manifold->clearManifold();
    if (!touching) {
        // A pair apart keeps no manifold: most pairs whose boxes meet never touch.
        if (ownManifold) {
            // Resetting both fields keeps the destructor from releasing it a second time and lets
            // the next touch make a new one. A given manifold is only emptied.
            m_dispatcher->releaseManifold(manifold);
            manifold = nullptr;
            ownManifold = false;
        }
        return;
    }
    // Distance negative when they overlap; the normal points from sphere 1 to sphere 0.
    const btScalar distance = length - sum;
    btVector3 normalOnB(1, 0, 0);
    // Centres that coincide give no direction, and dividing by their distance would spoil the
    // normal, so the x axis set above stands.
    if (length > SIMD_EPSILON) {
        normalOnB = diff / length;
    }
    // The point lies on the surface of sphere 1. With radii 1 and 0.5 and centres 1.2 apart, the
    // distance is -0.3.
    resultOut->addContactPoint(normalOnB, centre1 + radius1 * normalOnB, distance);
}

btScalar SphereSphereCollision::calculateTimeOfImpact(btCollisionObject*, btCollisionObject*,
                                                      const btDispatcherInfo&, btManifoldResult*) {
    return btScalar(1);  // the world's own sweeps do continuous collision
}

void SphereSphereCollision::getAllContactManifolds(btManifoldArray& manifolds) {
    if (manifold && ownManifold) {
        manifolds.push_back(manifold);
    }
}

btCollisionAlgorithm* SphereSphereCollision::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0Wrap,
    const btCollisionObjectWrapper* body1Wrap) {
    // Built in place in the dispatcher's memory, which goes back to the dispatcher rather than
    // through delete.
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereSphereCollision));
    return new (memory) SphereSphereCollision(info.m_manifold, info, body0Wrap, body1Wrap);
}

std::unique_ptr<SphereSphereCollision::CreateFunc> SphereSphereCollision::Register(
    btCollisionDispatcher& dispatcher) {
    auto function = std::make_unique<CreateFunc>();
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                           function.get());
    return function;
}
