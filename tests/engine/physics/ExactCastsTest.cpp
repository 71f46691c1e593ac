// The exact ray tests against Bullet's own ray test, the reference they stand in for: the same
// hits, and no hit where Bullet finds none. Bullet's iterative cast stops short of a box by up to
// a centimetre (far more along a grazing ray) and its normals stray near edges, so the place and
// normal of a hit are checked against the surface itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "engine/physics/bullet/ExactCasts.h"
#include "engine/physics/bullet/Shapes.h"

namespace hr::phys {
namespace {

struct Shaped {
  const char* name;
  std::unique_ptr<btConvexShape> shape;
  btTransform pose;
};

std::vector<Shaped> Shapes() {
  std::vector<Shaped> shapes;
  const btTransform turned(btQuaternion(btVector3(0.3f, 1, 0.2f).normalized(), 0.7f), btVector3(1, 2, -1));
  const btTransform upright(btQuaternion::getIdentity(), btVector3(-2, 0.9f, 3));
  shapes.push_back({"box", std::make_unique<BoxShape>(btVector3(1.5f, 0.5f, 0.8f)), turned});
  shapes.push_back({"thin box", std::make_unique<BoxShape>(btVector3(2, 0.02f, 2)), upright});
  shapes.push_back({"ball", std::make_unique<SphereShape>(0.7f), turned});
  shapes.push_back({"standing capsule", std::make_unique<CapsuleShape>(ShapeAxis::Y, 0.35f, 1.8f), upright});
  shapes.push_back({"turned capsule", std::make_unique<CapsuleShape>(ShapeAxis::Z, 0.5f, 2.5f), turned});
  return shapes;
}

// Bullet's answer for one segment against one shape.
bool Reference(const Shaped& s, const btVector3& from, const btVector3& to, CastHit& hit) {
  btCollisionObject object;
  object.setCollisionShape(s.shape.get());
  object.setWorldTransform(s.pose);
  btCollisionWorld::ClosestRayResultCallback result(from, to);
  btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), to), &object, s.shape.get(),
                                  s.pose, result);
  if (!result.hasHit()) return false;
  hit.fraction = result.m_closestHitFraction;
  hit.normal = result.m_hitNormalWorld;
  return true;
}

// How far a point in the shape's frame lies outside its surface (negative inside).
float SurfaceDistance(const Shaped& s, const btVector3& local) {
  switch (s.shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 half = static_cast<const btBoxShape&>(*s.shape).getHalfExtentsWithMargin();
      return std::max({std::fabs(local.x()) - half.x(), std::fabs(local.y()) - half.y(),
                       std::fabs(local.z()) - half.z()});
    }
    case SPHERE_SHAPE_PROXYTYPE:
      return local.length() - static_cast<const btSphereShape&>(*s.shape).getRadius();
    default: {
      const auto& capsule = static_cast<const btCapsuleShape&>(*s.shape);
      btVector3 core(0, 0, 0);
      const int axis = capsule.getUpAxis();
      core[axis] = btClamped(local[axis], -capsule.getHalfHeight(), capsule.getHalfHeight());
      return (local - core).length() - capsule.getRadius();
    }
  }
}

// The outward normal of the surface at a point on it, in the shape's frame.
btVector3 SurfaceNormal(const Shaped& s, const btVector3& local) {
  switch (s.shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 half = static_cast<const btBoxShape&>(*s.shape).getHalfExtentsWithMargin();
      int face = 0;
      for (int k = 1; k < 3; ++k)
        if (std::fabs(local[k]) - half[k] > std::fabs(local[face]) - half[face]) face = k;
      btVector3 normal(0, 0, 0);
      normal[face] = local[face] > 0 ? 1 : -1;
      return normal;
    }
    case SPHERE_SHAPE_PROXYTYPE: return local.normalized();
    default: {
      const auto& capsule = static_cast<const btCapsuleShape&>(*s.shape);
      btVector3 core(0, 0, 0);
      const int axis = capsule.getUpAxis();
      core[axis] = btClamped(local[axis], -capsule.getHalfHeight(), capsule.getHalfHeight());
      return (local - core).normalized();
    }
  }
}

btVector3 RandomUnit(std::mt19937& random) {
  std::normal_distribution<float> n;
  btVector3 v(n(random), n(random), n(random));
  return v.length2() > 1e-6f ? v.normalized() : btVector3(0, 1, 0);
}

TEST(ExactCastsTest, RaysAimedIntoAShapeHitWhereBulletsDo) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  for (const Shaped& s : Shapes()) {
    btVector3 low, high;
    s.shape->getAabb(s.pose, low, high);
    int hits = 0;
    for (int i = 0; i < 300; ++i) {
      // From 3 to 8 m away, at a point of the shape's core (inside whatever the shape).
      const btVector3 target = s.pose * (s.shape->localGetSupportingVertexWithoutMargin(RandomUnit(random)) *
                                         (0.5f + 0.4f * unit(random)));
      const btVector3 from = target + RandomUnit(random) * (5.5f + 2.5f * unit(random));
      const btVector3 to = from + (target - from) * 1.5f;
      CastHit expected, got;
      const bool bulletHits = Reference(s, from, to, expected);
      ASSERT_EQ(RayCastShape(*s.shape, s.pose, from, to, got), bulletHits ? CastAnswer::Hit : CastAnswer::Miss)
          << s.name << " ray " << i;
      if (!bulletHits) continue;
      ++hits;
      const float length = (to - from).length();
      // Measured across the surface: along a grazing ray Bullet's stop is far less precise.
      const float across = std::fabs((to - from).normalized().dot(got.normal));
      EXPECT_NEAR(got.fraction * length * across, expected.fraction * length * across, 1e-2f)
          << s.name << " ray " << i;
      const btVector3 local = s.pose.invXform(from.lerp(to, got.fraction));
      EXPECT_NEAR(SurfaceDistance(s, local), 0.0f, 1e-4f) << s.name << " ray " << i;
      EXPECT_GT(got.normal.dot(s.pose.getBasis() * SurfaceNormal(s, local)), 0.9999f) << s.name << " ray " << i;
    }
    EXPECT_GT(hits, 250) << s.name;
  }
}

TEST(ExactCastsTest, RaysFromInsideShortOfOrAwayFromAShapeMissIt) {
  std::mt19937 random(5);
  for (const Shaped& s : Shapes()) {
    for (int i = 0; i < 100; ++i) {
      const btVector3 direction = RandomUnit(random);
      const btVector3 centre = s.pose.getOrigin();
      struct Case {
        const char* what;
        btVector3 from, to;
      };
      const Case cases[] = {
          {"from inside", centre, centre + direction * 10.0f},
          {"short of it", centre + direction * 8.0f, centre + direction * 4.0f},
          {"away from it", centre + direction * 4.0f, centre + direction * 9.0f},
      };
      for (const Case& c : cases) {
        CastHit expected, got;
        EXPECT_FALSE(Reference(s, c.from, c.to, expected)) << s.name << " " << c.what;
        EXPECT_EQ(RayCastShape(*s.shape, s.pose, c.from, c.to, got), CastAnswer::Miss) << s.name << " " << c.what;
      }
    }
  }
}

// A capsule said to be clear of a box must not touch it anywhere along its sweep: Bullet's own
// sweep of the pair finds nothing. Starts lie just off the box's faces, edges and corners, with
// moves along the face, away from it, and towards it, short of it or past it.
TEST(ExactCastsTest, CapsulesClearOfABoxSweepPastItInBulletsSweepToo) {
  std::mt19937 random(17);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_real_distribution<float> share(0.0f, 1.0f);
  const btVector3 half(1.2f, 0.5f, 0.8f);
  BoxShape box(half);
  btCollisionObject object;
  object.setCollisionShape(&box);
  constexpr btScalar kRadius = 0.35f, kCoreHalf = 0.55f;
  CapsuleShape capsule(ShapeAxis::Y, kRadius, 2 * (kCoreHalf + kRadius));
  int clear = 0;
  for (int i = 0; i < 3000; ++i) {
    const btTransform pose(i % 3 == 0 ? btQuaternion::getIdentity()
                                      : btQuaternion(RandomUnit(random), 3.0f * unit(random)),
                           btVector3(unit(random), unit(random), unit(random)));
    object.setWorldTransform(pose);
    // Off a random point of the surface, out along the face normal by a gap up to 0.3 m.
    const int face = static_cast<int>(share(random) * 3) % 3;
    btVector3 local(unit(random) * half.x(), unit(random) * half.y(), unit(random) * half.z());
    btVector3 normal(0, 0, 0);
    normal[face] = unit(random) < 0 ? -1 : 1;
    local[face] = normal[face] * half[face];
    const btVector3 outward = pose.getBasis() * normal;
    const btScalar gap = 0.3f * share(random) * share(random);
    // The capsule's nearest point to the plane is its core end nearest it, out by the radius.
    const btScalar reach = kCoreHalf * std::fabs(outward.y()) + kRadius;
    const btVector3 centre = pose * local + outward * (gap + reach);
    btVector3 motion = RandomUnit(random) * 0.5f * share(random);
    switch (i % 3) {
      case 0: motion -= outward * motion.dot(outward); break;  // along the face
      case 1: motion += outward * std::fabs(motion.dot(outward)) * 2.0f; break;  // off it
      default: break;  // anywhere, towards it half the time
    }
    if (!CapsuleClearOfBox(half, pose, centre, kCoreHalf, kRadius, motion)) continue;
    ++clear;
    btCollisionWorld::ClosestConvexResultCallback result(centre, centre + motion);
    btCollisionWorld::objectQuerySingle(&capsule, btTransform(btQuaternion::getIdentity(), centre),
                                        btTransform(btQuaternion::getIdentity(), centre + motion), &object,
                                        &box, pose, result, 0);
    EXPECT_FALSE(result.hasHit()) << "case " << i << " gap " << gap << " at " << result.m_closestHitFraction;
  }
  // Most starts off a face and not reaching it are recognised.
  EXPECT_GT(clear, 1800);
}

// The upright capsule's exact sweep against boxes turned about the vertical, checked against the
// geometry itself (the distance from the capsule's core to the box, its edges rounded by the
// margin as Bullet's sweeps round them, along the whole move) and against Bullet's own sweep of
// the pair: the same hits, Bullet's up to a centimetre deeper, and the same misses but for
// grazes within Bullet's tolerance of a millimetre.
TEST(ExactCastsTest, UprightCapsuleSweepsAgainstTurnedBoxesHitWhereTheGeometrySays) {
  struct Box {
    const char* name;
    btVector3 half;
  };
  const Box boxes[] = {
      {"wall", btVector3(1.0f, 1.6f, 0.2f)},     {"pillar", btVector3(0.5f, 1.6f, 0.5f)},
      {"low crate", btVector3(0.4f, 0.2f, 0.6f)}, {"beam at chest height", btVector3(1.5f, 0.1f, 0.1f)},
      {"floor plate", btVector3(3.0f, 0.02f, 3.0f)},
  };
  constexpr btScalar kRadius = 0.35f, kCoreHalf = 0.55f;
  CapsuleShape capsule(ShapeAxis::Y, kRadius, 2 * (kCoreHalf + kRadius));
  std::mt19937 random(23);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_real_distribution<float> share(0.0f, 1.0f);
  for (const Box& b : boxes) {
    BoxShape shape(b.half);
    btCollisionObject object;
    object.setCollisionShape(&shape);
    const btVector3 core = shape.getHalfExtentsWithoutMargin();
    const btScalar margin = shape.getMargin();
    btVector3 inner = core;
    inner[1] += kCoreHalf;
    int hits = 0, misses = 0, grazes = 0;
    for (int i = 0; i < 1500; ++i) {
      const btTransform pose(btQuaternion(btVector3(0, 1, 0), i % 4 == 0 ? 0.0f : 3.2f * unit(random)),
                             btVector3(unit(random), 1 + unit(random), unit(random)));
      object.setWorldTransform(pose);
      // How far the capsule centred at a world point is from touching the box (negative: inside).
      const auto gap = [&](const btVector3& centre) {
        const btVector3 local = pose.invXform(centre);
        btVector3 out;
        for (int k = 0; k < 3; ++k) out[k] = std::max(std::fabs(local[k]) - inner[k], btScalar(0));
        return out.length() - kRadius - margin;
      };
      // From 0.1 to 2 m off the box, towards a point near it (past it, or stopping short).
      const btVector3 target = pose * btVector3(unit(random) * (b.half.x() + 0.5f), unit(random) * (inner.y() + 0.5f),
                                                unit(random) * (b.half.z() + 0.5f));
      btVector3 centre = target + RandomUnit(random) * 3.0f;
      if (gap(centre) < 0.1f) continue;
      const btVector3 motion = (target - centre) * (0.3f + 1.2f * share(random));
      CastHit got;
      btVector3 point;
      const CastAnswer answer =
          SweepCapsuleBox(core, margin, pose, centre, kCoreHalf, kRadius, motion, got, point);
      ASSERT_NE(answer, CastAnswer::NotHandled) << b.name << " case " << i;
      // The geometry: nothing touches before the hit (or at all, for a miss); the hit touches.
      const btScalar end = answer == CastAnswer::Hit ? got.fraction : btScalar(1);
      btScalar closest = gap(centre);
      for (int step = 1; step <= 400; ++step) closest = std::min(closest, gap(centre + motion * (end * step / 400)));
      EXPECT_GT(closest, -1e-4f) << b.name << " case " << i;
      btCollisionWorld::ClosestConvexResultCallback reference(centre, centre + motion);
      btCollisionWorld::objectQuerySingle(&capsule, btTransform(btQuaternion::getIdentity(), centre),
                                          btTransform(btQuaternion::getIdentity(), centre + motion), &object,
                                          &shape, pose, reference, 0);
      if (answer == CastAnswer::Miss) {
        ++misses;
        // Bullet may call a pass within a millimetre a touch.
        if (reference.hasHit()) {
          ++grazes;
          EXPECT_LT(closest, 2e-3f) << b.name << " case " << i;
        }
        continue;
      }
      ++hits;
      const btVector3 at = centre + motion * got.fraction;
      EXPECT_NEAR(gap(at), 0.0f, 1e-4f) << b.name << " case " << i;
      // The normal leads from the box's nearest point to the core, and the touch is that point.
      const btVector3 local = pose.invXform(at);
      btVector3 nearest;
      for (int k = 0; k < 3; ++k) nearest[k] = btClamped(local[k], -inner[k], inner[k]);
      EXPECT_GT(got.normal.dot(pose.getBasis() * (local - nearest).normalized()), 0.9999f) << b.name << " case " << i;
      // On the rounded box: the margin out from its core, and the radius from the capsule's core.
      const btVector3 touch = pose.invXform(point);
      btVector3 outOfCore;
      for (int k = 0; k < 3; ++k) outOfCore[k] = std::max(std::fabs(touch[k]) - core[k], btScalar(0));
      EXPECT_NEAR(outOfCore.length(), margin, 1e-4f) << b.name << " case " << i;
      const btVector3 onCore(local.x(), btClamped(touch.y(), local.y() - kCoreHalf, local.y() + kCoreHalf), local.z());
      EXPECT_NEAR((touch - onCore).length(), kRadius, 1e-4f) << b.name << " case " << i;
      if (!reference.hasHit()) {
        ++grazes;
        EXPECT_GT(closest, -1e-3f) << b.name << " case " << i;
        continue;
      }
      // Bullet's sweep runs up to about a centimetre into the box, measured across its surface.
      const float across = std::fabs(motion.normalized().dot(got.normal));
      EXPECT_NEAR(got.fraction * motion.length() * across, reference.m_closestHitFraction * motion.length() * across,
                  1.5e-2f)
          << b.name << " case " << i;
    }
    EXPECT_GT(hits, 300) << b.name;
    EXPECT_GT(misses, 100) << b.name;
    EXPECT_LT(grazes, 15) << b.name;
  }
}

TEST(ExactCastsTest, UprightCapsuleSweepsLeaveTiltedBoxesAndTouchingStartsToBullet) {
  const btVector3 core(0.96f, 0.96f, 0.96f);  // a metre's box with Bullet's margin
  constexpr btScalar kMargin = 0.04f;
  CastHit hit;
  btVector3 point;
  const btTransform tilted(btQuaternion(btVector3(1, 0, 0), 0.01f), btVector3(0, 0, 0));
  EXPECT_EQ(SweepCapsuleBox(core, kMargin, tilted, btVector3(3, 0, 0), 0.5f, 0.3f, btVector3(-2, 0, 0), hit, point),
            CastAnswer::NotHandled);
  const btTransform level(btQuaternion(btVector3(0, 1, 0), 0.4f), btVector3(0, 0, 0));
  const btVector3 touching = level * btVector3(1.3f + 0.001f, 0, 0);
  EXPECT_EQ(SweepCapsuleBox(core, kMargin, level, touching, 0.5f, 0.3f, btVector3(-1, 0, 0), hit, point),
            CastAnswer::NotHandled);
  const btVector3 clear = level * btVector3(1.3f + 0.01f, 0, 0);
  EXPECT_EQ(SweepCapsuleBox(core, kMargin, level, clear, 0.5f, 0.3f, level.getBasis() * btVector3(-1, 0, 0), hit,
                            point),
            CastAnswer::Hit);
  EXPECT_NEAR(hit.fraction, 0.01f, 1e-5f);
  EXPECT_NEAR((point - level * btVector3(1, 0, 0)).length(), 0.0f, 1e-5f);
}

}  // namespace
}  // namespace hr::phys
