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

}  // namespace
}  // namespace hr::phys
