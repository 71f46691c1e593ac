// Exact ray tests for the shapes whose geometry is simple (boxes, spheres, capsules), used in
// place of Bullet's iterative convex casts, which cost several support-point rounds per shape.
// They answer as Bullet's ray tests do: a ray that starts inside or on a shape does not hit it,
// and only hits within the segment count. Private to engine/physics.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace hr::phys {

struct CastHit {
  btScalar fraction = 1;        // along the segment, 0..1
  btVector3 normal{0, 0, 0};    // world, unit, against the ray
};

enum class CastAnswer {
  Miss,
  Hit,
  NotHandled,  // a shape these tests do not cover: ask Bullet
};

// The segment from..to against a shape at `pose`.
CastAnswer RayCastShape(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
                        const btVector3& to, CastHit& hit);

// The segment from..to against the capsule around the core segment a..b.
bool RayCastCapsule(const btVector3& from, const btVector3& to, const btVector3& a, const btVector3& b,
                    btScalar radius, CastHit& hit);

// Gap beyond a face that counts as clear of a box: well past the distance at which Bullet's
// sweeps take two shapes for touching.
inline constexpr btScalar kClearGap = btScalar(0.002);

// Whether an upright capsule (centre `centre`, core half length `coreHalf`, `radius`) moving by
// `motion` must pass a box of `halfExtents` at `pose` without touching it: the whole capsule lies
// more than kClearGap beyond one face's plane at the start and at the end of the move. False
// says nothing either way.
bool CapsuleClearOfBox(const btVector3& halfExtents, const btTransform& pose, const btVector3& centre,
                       btScalar coreHalf, btScalar radius, const btVector3& motion);

// An upright capsule (centre `centre`, core half length `coreHalf`, `radius`) swept by `motion`
// against a box at `pose` turned about the vertical only, as Bullet's sweeps see boxes: a core
// of `coreExtents` rounded by its `margin`. The capsule touches the box exactly when its centre
// reaches the core grown by the capsule's core vertically and by both radii all round, so the
// sweep is a ray against that rounded box. On a hit, `hit` holds the fraction and the box's
// normal there (world, facing the capsule) and `point` the touch on the box. NotHandled for a
// tilted box, and for a capsule that starts within kClearGap of the box: whether touching counts
// as blocking is then Bullet's to say.
CastAnswer SweepCapsuleBox(const btVector3& coreExtents, btScalar margin, const btTransform& pose,
                           const btVector3& centre, btScalar coreHalf, btScalar radius, const btVector3& motion,
                           CastHit& hit, btVector3& point);

}  // namespace hr::phys
