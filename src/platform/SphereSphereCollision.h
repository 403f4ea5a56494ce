#pragma once

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>

#include <memory>

// Contacts of two spheres, with a manifold only while they touch. Bullet's own algorithm gives
// every pair whose bounding boxes meet a manifold for the pair's whole life; in a crowd most of
// those pairs never touch, and each empty manifold still costs its allocation, a place in the
// islands and a pass of the solver's setup, every step. The point is Bullet's: one a step,
// found afresh (its build clears the manifold every step), while the spheres overlap.
class SphereSphereCollision : public btActivatingCollisionAlgorithm {
public:
    SphereSphereCollision(btPersistentManifold* manifold,
                          const btCollisionAlgorithmConstructionInfo& info,
                          const btCollisionObjectWrapper* body0Wrap,
                          const btCollisionObjectWrapper* body1Wrap);
    ~SphereSphereCollision() override;

    void processCollision(const btCollisionObjectWrapper* body0Wrap,
                          const btCollisionObjectWrapper* body1Wrap,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;
    btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1,
                                   const btDispatcherInfo& dispatchInfo,
                                   btManifoldResult* resultOut) override;
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* body0Wrap,
                                                       const btCollisionObjectWrapper* body1Wrap) override;
    };

    // Registers the algorithm for pairs of spheres; the dispatcher points to the result, which
    // must outlive it.
    [[nodiscard]] static std::unique_ptr<CreateFunc> Register(btCollisionDispatcher& dispatcher);

private:
    btPersistentManifold* manifold = nullptr;
    bool ownManifold = false;  // made here (and released once empty) rather than given
};
