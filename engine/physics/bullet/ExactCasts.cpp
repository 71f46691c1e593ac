#include "engine/physics/bullet/ExactCasts.h"

#include <cmath>
#include <limits>

namespace hr::phys {

namespace {

constexpr btScalar kTiny = btScalar(1e-12);
// A box's vertical axis this close to the world's up (in sideways parts) counts as upright.
constexpr btScalar kUprightTolerance = btScalar(1e-6);

// Where a segment from..to enters the ball at `center`, as a fraction; false when it misses it,
// starts inside or on it, or enters past the end.
bool RayCastBall(const btVector3& from, const btVector3& to, const btVector3& center, btScalar radius,
                 btScalar& fraction) {
  const btVector3 d = to - from;
  const btVector3 m = from - center;
  const btScalar c = m.length2() - radius * radius;
  if (c <= 0) return false;
  const btScalar a = d.length2();
  if (a < kTiny) return false;
  const btScalar b = m.dot(d);
  if (b >= 0) return false;  // heading away
  const btScalar h = b * b - a * c;
  if (h < 0) return false;
  const btScalar t = (-b - std::sqrt(h)) / a;
  if (t <= 0 || t > 1) return false;
  fraction = t;
  return true;
}

bool RayCastBox(const btVector3& halfExtents, const btTransform& pose, const btVector3& from,
                const btVector3& to, CastHit& hit) {
  const btVector3 origin = pose.invXform(from);
  const btVector3 d = pose.getBasis().transpose() * (to - from);
  btScalar enter = -std::numeric_limits<btScalar>::infinity();
  btScalar exit = std::numeric_limits<btScalar>::infinity();
  int enterAxis = -1;
  btScalar enterSign = 0;
  for (int axis = 0; axis < 3; ++axis) {
    const btScalar h = halfExtents[axis];
    if (std::fabs(d[axis]) < kTiny) {
      if (std::fabs(origin[axis]) > h) return false;
      continue;
    }
    btScalar near = (-h - origin[axis]) / d[axis];
    btScalar far = (h - origin[axis]) / d[axis];
    btScalar sign = -1;  // entering through the face on the negative side
    if (near > far) {
      std::swap(near, far);
      sign = 1;
    }
    if (near > enter) {
      enter = near;
      enterAxis = axis;
      enterSign = sign;
    }
    if (far < exit) exit = far;
  }
  // Starting inside or on the box (enter <= 0) is no hit, as with Bullet's cast.
  if (enterAxis < 0 || enter > exit || enter <= 0 || enter > 1) return false;
  btVector3 local(0, 0, 0);
  local[enterAxis] = enterSign;
  hit.fraction = enter;
  hit.normal = pose.getBasis() * local;
  return true;
}

}  // namespace

bool RayCastCapsule(const btVector3& from, const btVector3& to, const btVector3& a, const btVector3& b,
                    btScalar radius, CastHit& hit) {
  const btVector3 axis = b - a;
  const btScalar axisLength2 = axis.length2();
  const btVector3 fromA = from - a;
  // Inside or on the capsule: no hit.
  const btScalar along = axisLength2 > kTiny ? btClamped(fromA.dot(axis) / axisLength2, btScalar(0), btScalar(1))
                                             : btScalar(0);
  if ((from - (a + axis * along)).length2() <= radius * radius) return false;

  const btVector3 d = to - from;
  btScalar best = 2;
  btVector3 bestCore(0, 0, 0);
  // The side: points whose distance to the axis line is the radius, between the two ends.
  if (axisLength2 > kTiny) {
    const btScalar axisD = axis.dot(d);
    const btScalar axisFrom = axis.dot(fromA);
    const btScalar qa = axisLength2 * d.length2() - axisD * axisD;
    const btScalar qb = axisLength2 * d.dot(fromA) - axisFrom * axisD;
    const btScalar qc = axisLength2 * fromA.length2() - axisFrom * axisFrom - radius * radius * axisLength2;
    const btScalar h = qb * qb - qa * qc;
    if (qa > kTiny && h >= 0) {
      const btScalar t = (-qb - std::sqrt(h)) / qa;
      const btScalar y = axisFrom + t * axisD;
      if (t > 0 && t <= 1 && y >= 0 && y <= axisLength2) {
        best = t;
        bestCore = a + axis * (y / axisLength2);
      }
    }
  }
  // The two end balls; the first entry into the union is the earliest entry into a part.
  for (const btVector3* end : {&a, &b}) {
    btScalar t = 0;
    if (RayCastBall(from, to, *end, radius, t) && t < best) {
      best = t;
      bestCore = *end;
    }
  }
  if (best > 1) return false;
  const btVector3 normal = from + d * best - bestCore;
  if (normal.length2() < kTiny) return false;
  hit.fraction = best;
  hit.normal = normal.normalized();
  return true;
}

bool CapsuleClearOfBox(const btVector3& halfExtents, const btTransform& pose, const btVector3& centre,
                       btScalar coreHalf, btScalar radius, const btVector3& motion) {
  const btMatrix3x3& basis = pose.getBasis();
  const btVector3 local = pose.invXform(centre);
  const btVector3 up = basis.getRow(1);  // the world's up in the box's frame
  const btVector3 move = motion * basis;
  for (int axis = 0; axis < 3; ++axis) {
    // How far the capsule lies beyond the face on the high side and the one on the low side; the
    // gap changes linearly along the move, so clear at both ends is clear all the way.
    const btScalar reach = coreHalf * std::fabs(up[axis]) + radius;
    const btScalar high = local[axis] - reach - halfExtents[axis];
    if (high > kClearGap && high + move[axis] > kClearGap) return true;
    const btScalar low = -local[axis] - reach - halfExtents[axis];
    if (low > kClearGap && low - move[axis] > kClearGap) return true;
  }
  return false;
}

CastAnswer SweepCapsuleBox(const btVector3& coreExtents, btScalar margin, const btTransform& pose,
                           const btVector3& centre, btScalar coreHalf, btScalar radius, const btVector3& motion,
                           CastHit& hit, btVector3& point) {
  const btMatrix3x3& basis = pose.getBasis();
  const btVector3 up = basis.getRow(1);  // the world's up in the box's frame
  if (std::fabs(up.x()) > kUprightTolerance || std::fabs(up.z()) > kUprightTolerance) return CastAnswer::NotHandled;
  const btVector3 from = pose.invXform(centre);
  const btVector3 d = motion * basis;
  // The box the capsule's centre must not come within `reach` of.
  btVector3 inner = coreExtents;
  inner[1] += coreHalf;
  const btScalar reach = radius + margin;
  btVector3 outside(0, 0, 0);
  for (int axis = 0; axis < 3; ++axis) outside[axis] = std::max(std::fabs(from[axis]) - inner[axis], btScalar(0));
  const btScalar near = reach + kClearGap;
  if (outside.length2() <= near * near) return CastAnswer::NotHandled;

  // Where the ray enters the box grown by the radius; nothing is hit when it misses that.
  btScalar enter = 0;
  btScalar exit = 1;
  int enterAxis = -1;
  for (int axis = 0; axis < 3; ++axis) {
    const btScalar h = inner[axis] + reach;
    if (std::fabs(d[axis]) < kTiny) {
      if (std::fabs(from[axis]) > h) return CastAnswer::Miss;
      continue;
    }
    btScalar t0 = (-h - from[axis]) / d[axis];
    btScalar t1 = (h - from[axis]) / d[axis];
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > enter) {
      enter = t0;
      enterAxis = axis;
    }
    exit = std::min(exit, t1);
    if (enter > exit) return CastAnswer::Miss;
  }

  btScalar best = 2;
  btVector3 normal(0, 0, 0);
  const btVector3 entry = from + d * enter;
  // A start inside the grown box (clear of the rounded one) lies by an edge or a corner.
  bool onFace = enterAxis >= 0;
  for (int axis = 0; axis < 3 && onFace; ++axis)
    if (axis != enterAxis && std::fabs(entry[axis]) > inner[axis]) onFace = false;
  if (onFace) {
    best = enter;
    normal[enterAxis] = entry[enterAxis] > 0 ? 1 : -1;
  } else {
    // Entered by a rounded edge or corner: the nearest of the edges' capsules, if any.
    const btVector3 to = from + d;
    for (int along = 0; along < 3; ++along) {
      const int first = (along + 1) % 3;
      const int second = (along + 2) % 3;
      for (int corner = 0; corner < 4; ++corner) {
        btVector3 a(0, 0, 0);
        a[first] = (corner & 1) ? inner[first] : -inner[first];
        a[second] = (corner & 2) ? inner[second] : -inner[second];
        btVector3 b = a;
        a[along] = -inner[along];
        b[along] = inner[along];
        CastHit edge;
        if (RayCastCapsule(from, to, a, b, reach, edge) && edge.fraction < best) {
          best = edge.fraction;
          normal = edge.normal;
        }
      }
    }
    if (best > 1) return CastAnswer::Miss;
  }
  // The touch: the box's point nearest the capsule's core there, out from its core by the margin.
  const btVector3 at = from + d * best;
  btVector3 local;
  for (int axis = 0; axis < 3; ++axis) local[axis] = btClamped(at[axis], -coreExtents[axis], coreExtents[axis]);
  hit.fraction = best;
  hit.normal = basis * normal;
  point = pose * (local + normal * margin);
  return CastAnswer::Hit;
}

CastAnswer RayCastShape(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
                        const btVector3& to, CastHit& hit) {
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const auto& box = static_cast<const btBoxShape&>(shape);
      return RayCastBox(box.getHalfExtentsWithMargin(), pose, from, to, hit) ? CastAnswer::Hit
                                                                             : CastAnswer::Miss;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      const auto& sphere = static_cast<const btSphereShape&>(shape);
      btScalar t = 0;
      if (!RayCastBall(from, to, pose.getOrigin(), sphere.getRadius(), t)) return CastAnswer::Miss;
      const btVector3 normal = from.lerp(to, t) - pose.getOrigin();
      if (normal.length2() < kTiny) return CastAnswer::Miss;
      hit.fraction = t;
      hit.normal = normal.normalized();
      return CastAnswer::Hit;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      btVector3 half(0, 0, 0);
      half[capsule.getUpAxis()] = capsule.getHalfHeight();
      return RayCastCapsule(from, to, pose * half, pose * -half, capsule.getRadius(), hit)
                 ? CastAnswer::Hit
                 : CastAnswer::Miss;
    }
    default:
      return CastAnswer::NotHandled;
  }
}

}  // namespace hr::phys
