/*
 * Finds the contacts between a sphere and a box, or a compound of boxes, and hands them to
 * Bullet's manifolds. Register() gives a dispatcher four create functions, which build this
 * algorithm or pass compounds with other children to Bullet's own. In a step, processCollision()
 * moves the sphere's centre into the other body's frame, picks candidate boxes by their bounds,
 * tests them with BoxContact() and adds the points in world space. A lone box keeps one manifold,
 * while a compound without a given manifold has one per box in reach, marked during the step and
 * swept at its end.
 */
#include "platform/SphereBoxCollision.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <algorithm>

// With isSwapped the sphere is the second wrapper. The two objects are kept as sphere and other,
// so later code need not sort them out again.
SphereBoxCollision::SphereBoxCollision(btPersistentManifold* given,
                                       const btCollisionAlgorithmConstructionInfo& info,
                                       const btCollisionObjectWrapper* body0Wrap,
                                       const btCollisionObjectWrapper* body1Wrap, bool isSwapped)
    : btActivatingCollisionAlgorithm(info, body0Wrap, body1Wrap),
      sphereObject((isSwapped ? body1Wrap : body0Wrap)->getCollisionObject()),
      otherObject((isSwapped ? body0Wrap : body1Wrap)->getCollisionObject()),
      manifold(given),
      swapped(isSwapped) {
    const btCollisionShape* sphere = (swapped ? body1Wrap : body0Wrap)->getCollisionShape();
    const btCollisionShape* other = (swapped ? body0Wrap : body1Wrap)->getCollisionShape();
    const bool isCompound = other->getShapeType() == COMPOUND_SHAPE_PROXYTYPE;
    // What the dispatcher gives each new manifold of this pair.
    childReach = std::min(sphere->getContactBreakingThreshold(gContactBreakingThreshold),
                          other->getContactBreakingThreshold(gContactBreakingThreshold));
    // A compound gets no manifold here, since ChildManifoldFor() makes them box by box. A box pair
    // that may not collide keeps a null one, on which processCollision() returns early.
    if (!manifold && !isCompound && m_dispatcher->needsCollision(sphereObject, otherObject)) {
        manifold = m_dispatcher->getNewManifold(sphereObject, otherObject);
        ownManifold = true;
    }
}

SphereBoxCollision::~SphereBoxCollision() {
    // A given manifold belongs to whoever passed it in. The ones in the children list are made by
    // this object, so they are released without a check.
    if (ownManifold && manifold) {
        m_dispatcher->releaseManifold(manifold);
    }
    for (const ChildManifold& child : children) {
        m_dispatcher->releaseManifold(child.manifold);
    }
}

// For half extents (1, 2, 3), a centre at (3, 0, 0) clamps to (1, 0, 0) and returns 2 with normal
// +x. A centre at (0.5, 0, 0) is inside, with depths 0.5, 2 and 3, so it leaves through the x face
// and returns -0.5.
btScalar SphereBoxCollision::NearestOnBox(const btVector3& h, const btVector3& c,
                                          btVector3& point, btVector3& normal) {
    const btVector3 clamped(btClamped(c.x(), -h.x(), h.x()), btClamped(c.y(), -h.y(), h.y()),
                            btClamped(c.z(), -h.z(), h.z()));
    const btVector3 outside = c - clamped;
    const btScalar length2 = outside.length2();
    // Comparing squares puts off the square root until it is needed. A centre on the surface has
    // no usable direction from the clamped point, so it falls through to the face search, which
    // needs no division.
    if (length2 > SIMD_EPSILON * SIMD_EPSILON) {
        const btScalar length = btSqrt(length2);
        point = clamped;
        normal = outside / length;
        return length;
    }
    // Inside (or on the surface): out through the nearest face.
    int axis = 0;
    btScalar depth = h[0] - btFabs(c[0]);
    for (int i = 1; i < 3; ++i) {
        const btScalar d = h[i] - btFabs(c[i]);
        // On a tie the earlier axis stays, so the chosen face does not depend on rounding noise
        // between equal depths.
        if (d < depth) {
            depth = d;
            axis = i;
        }
    }
    // Zero counts as positive, so a centre exactly in the middle still gets a unit normal.
    const btScalar side = c[axis] < 0 ? btScalar(-1) : btScalar(1);
    point = c;
    point[axis] = side * h[axis];
    normal.setValue(0, 0, 0);
    normal[axis] = side;
    return -depth;
}

// An empty compound passes too, and then simply yields no contacts. CreateCollisionAlgorithm()
// asks this once, and processCollision() relies on the answer when it casts each child to a box.
bool SphereBoxCollision::IsCompoundOfBoxes(const btCompoundShape& compound) {
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        if (compound.getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) {
            return false;
        }
    }
    return true;
}

inline bool SphereBoxCollision::BoxContact(const btTransform& boxInBody, const btBoxShape& box,
                                           const btVector3& centreInBody, btScalar radius,
                                           btScalar reach, btVector3& point, btVector3& normal,
                                           btScalar& distance) {
    // The extents with the margin, without the three virtual calls Bullet's getter makes.
    const btScalar margin = box.getMarginNV();
    const btVector3 halfExtents = box.getImplicitShapeDimensions() + btVector3(margin, margin, margin);
    // Most boxes of a compound are far away: one axis of the expanded box settles them, so
    // the centre is brought into the box's frame one axis at a time.
    const btScalar slack = radius + reach;
    // Rotating by the transposed basis, one column per axis, undoes the box's rotation without
    // building an inverse transform.
    const btVector3 offset = centreInBody - boxInBody.getOrigin();
    const btMatrix3x3& basis = boxInBody.getBasis();
    btVector3 local;
    for (int axis = 0; axis < 3; ++axis) {
        local[axis] = basis[0][axis] * offset.x() + basis[1][axis] * offset.y() +
                      basis[2][axis] * offset.z();
        // With a half extent of 1, a radius of 0.5 and a reach of 0.02, a coordinate of 1.6
        // exceeds 1.52 and ends the test. Passing on all three axes is not yet a hit: near a
        // corner the true distance can still be too long.
        if (btFabs(local[axis]) > halfExtents[axis] + slack) {
            return false;
        }
    }
    btVector3 localPoint;
    btVector3 localNormal;
    // The box distance is measured from the centre, so taking off the radius gives the gap between
    // the surfaces, negative when they overlap.
    distance = NearestOnBox(halfExtents, local, localPoint, localNormal) - radius;
    if (distance >= reach) {
        return false;
    }
    // The point needs the rotation and the origin; the normal is a direction and takes the
    // rotation alone.
    point = boxInBody(localPoint);
    normal = basis * localNormal;
    return true;
}

bool SphereBoxCollision::BoxesNear(const btCompoundShape& compound, const btVector3& centre,
                                   btScalar reach) {
    if (!compound.getDynamicAabbTree()) {
        return false;  // no bounds kept for the children
    }
    // A box whose bounds miss the sphere's widened bounds cannot be in reach; the slack keeps
    // rounding in the bounds from dropping one that the exact test would keep. Comparing
    // bounds is a few instructions a box; the tree of bounds does not pay off for a ring of
    // boxes, whose inner nodes all cover the middle.
    constexpr btScalar kSlack = btScalar(1e-3);
    // This is a cube around the centre, and the caller's reach already includes the radius. It can
    // let in a box near a corner that BoxContact() then turns down.
    const btDbvtVolume bounds = btDbvtVolume::FromCR(centre, reach + kSlack);
    // Bullet has no const getter of the list; it is only read.
    const btCompoundShapeChild* children = const_cast<btCompoundShape&>(compound).getChildList();
    // Clearing keeps the vector's storage, so later steps seldom allocate.
    nearBoxes.clear();
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        const btDbvtNode* leaf = children[i].m_node;
        // A child without a leaf has no bounds to compare, so it goes on to the exact test.
        if (!leaf || Intersect(leaf->volume, bounds)) {
            nearBoxes.push_back(i);
        }
    }
    return true;
}

// Finds a box's manifold by its child index or makes one, and marks it either way. Reusing it lets
// the contact points of earlier steps live on; the mark saves it from ReleaseChildrenOutOfReach()
// at the end of the step.
btPersistentManifold* SphereBoxCollision::ChildManifoldFor(int child) {
    for (ChildManifold& entry : children) {
        if (entry.child == child) {
            entry.inReach = true;
            return entry.manifold;
        }
    }
    btPersistentManifold* created = m_dispatcher->getNewManifold(sphereObject, otherObject);
    children.push_back({child, created, true});
    return created;
}

// Second half of the mark and sweep: an entry marked in this step stays and has its mark cleared
// for the next one, and an unmarked entry gives its manifold back to the dispatcher.
void SphereBoxCollision::ReleaseChildrenOutOfReach() {
    std::erase_if(children, [this](ChildManifold& entry) {
        if (entry.inReach) {
            entry.inReach = false;
            return false;
        }
        m_dispatcher->releaseManifold(entry.manifold);
        return true;
    });
}

void SphereBoxCollision::processCollision(const btCollisionObjectWrapper* body0Wrap,
                                          const btCollisionObjectWrapper* body1Wrap,
                                          const btDispatcherInfo&, btManifoldResult* resultOut) {
    const btCollisionObjectWrapper* sphereWrap = swapped ? body1Wrap : body0Wrap;
    const btCollisionObjectWrapper* otherWrap = swapped ? body0Wrap : body1Wrap;
    const btScalar radius =
        static_cast<const btSphereShape*>(sphereWrap->getCollisionShape())->getRadius();
    const btCollisionShape* shape = otherWrap->getCollisionShape();
    // A compound's child comes with the child's own world transform.
    const btTransform& transform = otherWrap->getWorldTransform();
    // Working in the other body's frame means one inverse transform for the sphere's centre
    // instead of one for each box.
    const btVector3 centre = transform.invXform(sphereWrap->getWorldTransform().getOrigin());
    btVector3 point;
    btVector3 normal;
    btScalar distance = 0;
    // The normal points from the box (the manifold's second body) towards the sphere.
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        if (!manifold) {
            return;
        }
        // The result writes into its current manifold, so this must come before any point is added
        // or refreshed.
        resultOut->setPersistentManifold(manifold);
        // Takes the larger limit, so a query that asks for points farther off than the manifold
        // keeps them still gets them.
        const btScalar reach = std::max(manifold->getContactBreakingThreshold(),
                                        resultOut->m_closestPointDistanceThreshold);
        // The shape is the body's own box, so its place in the body's frame is the identity.
        if (BoxContact(btTransform::getIdentity(), *static_cast<const btBoxShape*>(shape), centre,
                       radius, reach, point, normal, distance)) {
            resultOut->addContactPoint(transform.getBasis() * normal, transform(point), distance);
        }
        // Runs even when no point was added, so that old points are dropped once the bodies have
        // moved apart. A given manifold is left for its owner to refresh.
        if (ownManifold && manifold->getNumContacts() > 0) {
            resultOut->refreshContactPoints();
        }
        return;
    }
    if (!m_dispatcher->needsCollision(sphereObject, otherObject)) {
        return;
    }
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    // A child's manifold may not exist yet, so childReach stands in for its threshold.
    const btScalar reach = std::max(manifold ? manifold->getContactBreakingThreshold() : childReach,
                                    resultOut->m_closestPointDistanceThreshold);
    // BoxesNear() measures from the centre, hence the added radius. When it returns false
    // nearBoxes is not valid, and the loop walks all children instead.
    const bool culled = BoxesNear(*compound, centre, radius + reach);
    const int count = culled ? int(nearBoxes.size()) : compound->getNumChildShapes();
    for (int k = 0; k < count; ++k) {
        const int i = culled ? nearBoxes[std::size_t(k)] : k;
        if (!BoxContact(compound->getChildTransform(i),
                        *static_cast<const btBoxShape*>(compound->getChildShape(i)), centre,
                        radius, reach, point, normal, distance)) {
            continue;
        }
        // A given manifold collects the points of all the boxes; otherwise each box has its own.
        btPersistentManifold* target = manifold ? manifold : ChildManifoldFor(i);
        resultOut->setPersistentManifold(target);
        resultOut->addContactPoint(transform.getBasis() * normal, transform(point), distance);
        if (!manifold) {
            resultOut->refreshContactPoints();
        }
    }
    // Must follow the loop, which sets the marks. With a given manifold the list is empty and
    // nothing happens.
    ReleaseChildrenOutOfReach();
}

btScalar SphereBoxCollision::calculateTimeOfImpact(btCollisionObject*, btCollisionObject*,
                                                   const btDispatcherInfo&, btManifoldResult*) {
    return btScalar(1);  // the world's own sweeps do continuous collision
}

// Reports the manifolds made here; a given one is left to its owner, so that it is not listed
// twice.
void SphereBoxCollision::getAllContactManifolds(btManifoldArray& manifolds) {
    if (manifold && ownManifold) {
        manifolds.push_back(manifold);
    }
    for (const ChildManifold& child : children) {
        manifolds.push_back(child.manifold);
    }
}

btCollisionAlgorithm* SphereBoxCollision::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0Wrap,
    const btCollisionObjectWrapper* body1Wrap) {
    const btCollisionShape* other = (m_swapped ? body0Wrap : body1Wrap)->getCollisionShape();
    // A compound with any child that is not a box goes to the fallback, because the casts in
    // processCollision() would be wrong for it.
    if (other->getShapeType() == COMPOUND_SHAPE_PROXYTYPE &&
        !IsCompoundOfBoxes(*static_cast<const btCompoundShape*>(other))) {
        return fallback->CreateCollisionAlgorithm(info, body0Wrap, body1Wrap);
    }
    // The dispatcher provides the memory and takes it back, so the object is built in place and
    // must not be deleted in the usual way.
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereBoxCollision));
    return new (memory) SphereBoxCollision(info.m_manifold, info, body0Wrap, body1Wrap, m_swapped);
}

std::unique_ptr<SphereBoxCollision::Registration> SphereBoxCollision::Register(
    btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration) {
    auto functions = std::make_unique<Registration>();
    functions->boxSphere.m_swapped = true;
    functions->compoundSphere.m_swapped = true;
    // Taken from the configuration, whose answer the registrations below do not change, so a
    // fallback cannot lead back here. Each body order takes its own fallback, as Bullet's function
    // for the reversed pair expects the compound first.
    functions->sphereCompound.fallback = configuration.getCollisionAlgorithmCreateFunc(
        SPHERE_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE);
    functions->compoundSphere.fallback = configuration.getCollisionAlgorithmCreateFunc(
        COMPOUND_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE);
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                           &functions->sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                           &functions->boxSphere);
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE,
                                           &functions->sphereCompound);
    dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                           &functions->compoundSphere);
    return functions;
}
