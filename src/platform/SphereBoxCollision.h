#pragma once

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>

#include <memory>
#include <vector>

// Contacts of a sphere with a box, or with a compound made only of boxes, in closed form: the
// box point nearest to the sphere's centre, or the nearest face when the centre is inside.
// Bullet's general convex test (GJK, and EPA once the two overlap) gives the same single point
// at several times the cost, and its compound dispatch adds an algorithm per child it finds
// in the compound's tree; a crowd of balls in a drum of boxes asks for thousands of these a
// step.
//
// A box is its full half extents (the outer surface that Bullet's margin rounds at the
// corners); a sphere its radius. As with Bullet's own compound dispatch, each box of a
// compound in reach has a manifold of its own, so a ball in a corner keeps every wall's point.
class SphereBoxCollision : public btActivatingCollisionAlgorithm {
public:
    SphereBoxCollision(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& info,
                       const btCollisionObjectWrapper* body0Wrap,
                       const btCollisionObjectWrapper* body1Wrap, bool swapped);
    ~SphereBoxCollision() override;

    void processCollision(const btCollisionObjectWrapper* body0Wrap,
                          const btCollisionObjectWrapper* body1Wrap,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;
    btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1,
                                   const btDispatcherInfo& dispatchInfo,
                                   btManifoldResult* resultOut) override;
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    // The nearest point of the box's surface to `centre` (both in the box's frame) and the
    // outward normal there; returns the signed distance from the surface (negative inside).
    static btScalar NearestOnBox(const btVector3& halfExtents, const btVector3& centre,
                                 btVector3& point, btVector3& normal);
    // Whether every child of the compound is a box.
    static bool IsCompoundOfBoxes(const btCompoundShape& compound);

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithmCreateFunc* fallback = nullptr;  // for compounds of other shapes
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* body0Wrap,
                                                       const btCollisionObjectWrapper* body1Wrap) override;
    };
    // What a dispatcher points to once the algorithm is registered with it: must outlive it.
    struct Registration {
        CreateFunc sphereBox;
        CreateFunc boxSphere;
        CreateFunc sphereCompound;
        CreateFunc compoundSphere;
    };

    // Registers the algorithm for spheres with boxes and with compounds, in both orders. Pairs
    // of a sphere and a compound with other children go to `configuration`'s own algorithm.
    [[nodiscard]] static std::unique_ptr<Registration> Register(
        btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration);

private:
    struct ChildManifold {
        int child;
        btPersistentManifold* manifold;
        bool inReach;
    };
    // The sphere's signed distance to a box placed at `boxInBody` on the other body (the
    // sphere's centre given in that body's frame), with the nearest box point and normal in
    // the body's frame; false when the sphere is farther than `reach`.
    static bool BoxContact(const btTransform& boxInBody, const btBoxShape& box,
                           const btVector3& centreInBody, btScalar radius, btScalar reach,
                           btVector3& point, btVector3& normal, btScalar& distance);
    // Fills nearBoxes with the children of the compound whose bounds come within `reach` of
    // `centre` (in the compound's frame), in child order, from the bounds the compound keeps
    // for its tree; false when it keeps none.
    bool BoxesNear(const btCompoundShape& compound, const btVector3& centre, btScalar reach);
    btPersistentManifold* ChildManifoldFor(int child);
    void ReleaseChildrenOutOfReach();

    const btCollisionObject* sphereObject;
    const btCollisionObject* otherObject;
    btPersistentManifold* manifold = nullptr;  // a box's, or one given for every child
    bool ownManifold = false;
    std::vector<ChildManifold> children;  // a compound's boxes in reach, when none was given
    btScalar childReach = 0;               // how far a compound's manifolds keep points
    std::vector<int> nearBoxes;            // reused by each step
    bool swapped = false;                  // the box or the compound comes first
};
