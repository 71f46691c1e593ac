// Rays and overlap queries.
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gmock/gmock.h>

#include "tests/engine/physics/PhysicsTestWorld.h"

namespace hr::test {
namespace {

// Checks what the physics world reports for rays and for sphere and box overlaps. The fixture lays
// four boxes along +X for the ordering and filter tests, while the other tests place their own
// bodies in the world of the base fixture. Queries write into a buffer the test owns and return
// how many entries they filled, so only that many are read back. The crowd tests use no stored
// answers: they take the long list from RaycastAll as reference and hold the closest hit, a short
// buffer and a walk against it. No step is run, so bodies are queried where they were created.
constexpr glm::vec3 kOrigin{0.0f, 0.0f, 0.0f};
constexpr glm::vec3 kAlongX{1.0f, 0.0f, 0.0f};

// Boxes on the +X axis, created far to near so Bullet's own order is not the distance order,
// with a trigger among them.
class RayTest : public PhysicsTest {
protected:
  // Each box's user value equals the x of its centre and its half width is 0.5, so the faces met
  // from the origin lie at 4.5, 9.5, 19.5 and 29.5. The expected distances and ray lengths in the
  // tests below depend on these numbers.
  void SetUp() override {
    PhysicsTest::SetUp();
    far_ = Box({30, 0, 0}, {0.5f, 0.5f, 0.5f}, {.user = 30});
    trigger_ = Box({5, 0, 0}, {0.5f, 2.0f, 2.0f}, {.trigger = true, .user = 5});
    middle_ = Box({20, 0, 0}, {0.5f, 0.5f, 0.5f}, {.layer = 3, .user = 20});
    near_ = Box({10, 0, 0}, {0.5f, 0.5f, 0.5f}, {.user = 10});
  }

  BodyId far_, trigger_, middle_, near_;
};

TEST_F(RayTest, ClosestHitHasPointNormalDistanceAndOwner) {
  RayHit hit;
  ASSERT_TRUE(world.Raycast(kOrigin, kAlongX, 100.0f, hit));
  EXPECT_EQ(hit.body, trigger_);  // triggers are seen by default
  EXPECT_TRUE(hit.isTrigger);
  // Centre 5 minus half width 0.5. The ray starts at the origin along +X, so the distance and the
  // point's x are the same number.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.x, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
  EXPECT_EQ(hit.userData, 5u);

  // The same hit object is passed again, so every field checked below, the trigger flag included,
  // must be overwritten from the previous result.
  ASSERT_TRUE(world.Raycast(kOrigin, kAlongX, 100.0f, hit, {.triggers = TriggerHits::Exclude}));
  EXPECT_EQ(hit.body, near_);
  EXPECT_FALSE(hit.isTrigger);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
}

TEST_F(RayTest, AllHitsComeNearestFirst) {
  std::array<RayHit, 64> hits;
  const std::size_t count = world.RaycastAll(kOrigin, kAlongX, kUnlimitedDistance, hits);
  ASSERT_EQ(count, 4u);
  EXPECT_EQ(hits[0].body, trigger_);
  EXPECT_EQ(hits[1].body, near_);
  EXPECT_EQ(hits[2].body, middle_);
  EXPECT_EQ(hits[3].body, far_);
  for (std::size_t i = 0; i < count; ++i) {
    EXPECT_NEAR(hits[i].distance, hits[i].point.x, 1e-3f) << i;
    EXPECT_EQ(hits[i].isTrigger, i == 0) << i;
  }
}

TEST_F(RayTest, FullBufferKeepsTheNearest) {
  std::array<RayHit, 2> hits;
  // Four boxes lie on the ray but the result is 2: the return value counts hits kept, not hits
  // found. The farthest box was created first, so filling the buffer in creation order would fail
  // here.
  ASSERT_EQ(world.RaycastAll(kOrigin, kAlongX, 100.0f, hits), 2u);
  EXPECT_EQ(hits[0].body, trigger_);
  EXPECT_EQ(hits[1].body, near_);
}

TEST_F(RayTest, FiltersByLengthLayerTriggerAndIgnoredBody) {
  struct Case {
    const char* what;
    float length;
    QueryFilter filter;
    std::vector<std::uint64_t> users;  // of the hits, nearest first
  };
  // The lengths are chosen around the near box's face at 9.5: 12 passes it but not the next face
  // at 19.5, 9.75 ends between the face and the centre at 10, and 9.25 falls 0.25 short.
  const std::vector<Case> cases = {
      {"short ray", 12.0f, {}, {5, 10}},
      {"ray ends inside the near box", 9.75f, {}, {5, 10}},
      {"ray stops short of the near box", 9.25f, {}, {5}},
      {"layer 3 only", 100.0f, {.layers = LayerMask::Of(3)}, {20}},
      {"all but layer 3", 100.0f, {.layers = {~(1u << 3)}}, {5, 10, 30}},
      {"no triggers", 100.0f, {.triggers = TriggerHits::Exclude}, {10, 20, 30}},
      {"near box ignored", 100.0f, {.ignore = near_}, {5, 20, 30}},
      {"nothing", 100.0f, {.layers = LayerMask::None()}, {}},
  };
  for (const Case& c : cases) {
    std::array<RayHit, 8> hits;
    const std::size_t count = world.RaycastAll(kOrigin, kAlongX, c.length, hits, c.filter);
    std::vector<std::uint64_t> users;
    for (std::size_t i = 0; i < count; ++i) users.push_back(hits[i].userData);
    EXPECT_EQ(users, c.users) << c.what;

    // The single-hit query must obey the same filter, so its answer has to be the front of the
    // expected list, or a miss when that list is empty.
    RayHit closest;
    const bool hit = world.Raycast(kOrigin, kAlongX, c.length, closest, c.filter);
    EXPECT_EQ(hit, !c.users.empty()) << c.what;
    // A failed EXPECT does not end the test, so the list is checked again here: front() on an
    // empty vector is undefined.
    if (hit && !c.users.empty()) {
      EXPECT_EQ(closest.userData, c.users.front()) << c.what;
    }
  }
}

TEST_F(PhysicsTest, InACrowdTheClosestHitAndAShortBufferAgreeWithTheFullList) {
  // Rays that stop looking past their closest hit (or past the farthest of a full buffer) must
  // still see everything nearer: checked against the full list of hits, nearest first.
  std::mt19937 random(3);
  // The seed is fixed, but the standard leaves the algorithm of uniform_real_distribution to the
  // library, so the layout may differ between toolchains. Expectations therefore compare queries
  // within one run.
  std::uniform_real_distribution<float> spread(-40.0f, 40.0f), field(-20.0f, 20.0f), size(0.2f, 1.5f);
  for (int i = 0; i < 300; ++i) {
    // Height is squeezed to 2 either side of zero, as it is for the ray ends below, so that rays
    // cross many bodies instead of passing over them.
    const glm::vec3 at(field(random), field(random) * 0.1f, field(random));
    if (i % 3 == 0) {
      Ball(at, size(random), {.user = static_cast<std::uint64_t>(i)});
    } else {
      Box(at, {size(random), size(random), size(random)},
          {.user = static_cast<std::uint64_t>(i),
           .rotation = glm::angleAxis(spread(random), glm::normalize(glm::vec3(0.2f, 1.0f, 0.1f)))});
    }
  }
  int crossings = 0;
  for (int ray = 0; ray < 200; ++ray) {
    const glm::vec3 from(spread(random), spread(random) * 0.05f, spread(random));
    const glm::vec3 toward(spread(random), spread(random) * 0.05f, spread(random));
    std::array<RayHit, 64> all;
    const std::size_t count = world.RaycastAll(from, toward - from, 100.0f, all);
    RayHit closest;
    ASSERT_EQ(world.Raycast(from, toward - from, 100.0f, closest), count > 0) << ray;
    if (count == 0) continue;
    // A list that filled all 64 slots might have been cut off and could no longer serve as the
    // full reference.
    ASSERT_LT(count, all.size()) << ray;
    EXPECT_EQ(closest.body, all[0].body) << ray;
    EXPECT_NEAR(closest.distance, all[0].distance, 1e-4f) << ray;
    std::array<RayHit, 3> few;
    const std::size_t kept = world.RaycastAll(from, toward - from, 100.0f, few);
    // With 7 hits the short buffer keeps 3, with 2 hits it keeps 2.
    ASSERT_EQ(kept, std::min(count, few.size())) << ray;
    for (std::size_t i = 0; i < kept; ++i) EXPECT_EQ(few[i].body, all[i].body) << ray << " hit " << i;
    crossings += count > 3;
  }
  EXPECT_GT(crossings, 20);  // the short buffer was really full on many rays
}

TEST_F(PhysicsTest, AWalkedRayHandsOverTheFullListNearestFirstAndStopsWhenTold) {
  // Balls, boxes and a mesh floor, created in no order; every ray's walk must hand over exactly
  // the hits of the full list, in its order, and stop right after the hit it is told to.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> spread(-40.0f, 40.0f), field(-20.0f, 20.0f), size(0.2f, 3.0f);
  const std::array<glm::vec3, 4> vertices = {{{-50, -1, -50}, {50, -1, -50}, {50, -1, 50}, {-50, -1, 50}}};
  const std::array<std::uint32_t, 6> indices = {0, 2, 1, 0, 3, 2};
  Add(ShapeDesc::Mesh(world.CreateMesh(vertices, indices, "floor")), {0, 0, 0}, {.user = 999});
  for (int i = 0; i < 300; ++i) {
    const glm::vec3 at(field(random), field(random) * 0.1f, field(random));
    const BodySetup setup{.trigger = i % 7 == 0, .user = static_cast<std::uint64_t>(i)};
    if (i % 3 == 0) {
      Ball(at, size(random), setup);
    } else {
      Box(at, {size(random), size(random), size(random)}, setup);
    }
  }
  for (int ray = 0; ray < 200; ++ray) {
    const glm::vec3 from(spread(random), spread(random) * 0.05f, spread(random));
    const glm::vec3 toward(spread(random), spread(random) * 0.05f - 0.5f, spread(random));
    // Every fourth ray is capped at 5 hits, and the list and the walk get the same cap, so the
    // walk's own limit is tested as well as its order.
    const std::size_t most = ray % 4 == 0 ? 5 : 64;
    std::array<RayHit, 64> all;
    const std::size_t count = world.RaycastAll(from, toward - from, 100.0f, std::span(all).first(most));
    std::vector<RayHit> walked;
    const std::size_t visited = world.RaycastWalk(from, toward - from, 100.0f, most, [&](const RayHit& hit) {
      walked.push_back(hit);
      return true;
    });
    ASSERT_EQ(visited, count) << ray;
    ASSERT_EQ(walked.size(), count) << ray;
    for (std::size_t i = 0; i < count; ++i) {
      EXPECT_EQ(walked[i].body, all[i].body) << ray << " hit " << i;
      EXPECT_EQ(walked[i].shapeUserData, all[i].shapeUserData) << ray << " hit " << i;
      EXPECT_FLOAT_EQ(walked[i].distance, all[i].distance) << ray << " hit " << i;
      EXPECT_NEAR(glm::distance(walked[i].point, all[i].point), 0.0f, 1e-4f) << ray << " hit " << i;
    }
    // Half of one hit rounds down to 0, but the callback can only refuse after it has been handed
    // a hit, so stopping needs at least two.
    if (count < 2) continue;
    const std::size_t stopAfter = count / 2;
    std::size_t seen = 0;
    // The hit on which the callback returns false still counts as visited. With 5 hits stopAfter
    // is 2: the first call returns true, the second false, and the walk reports 2.
    EXPECT_EQ(world.RaycastWalk(from, toward - from, 100.0f, most, [&](const RayHit& hit) {
      EXPECT_EQ(hit.body, all[seen].body) << ray;
      return ++seen < stopAfter;
    }), stopAfter) << ray;
  }
}

TEST_F(PhysicsTest, UnlimitedRayReachesFarBodiesWithPreciseDistance) {
  Box({0, 0, 4000}, {1, 1, 1}, {.user = 1});
  RayHit hit;
  ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 2}, kUnlimitedDistance, hit));  // direction need not be unit
  // The near face is at 4000 - 1. The direction has length 2, so a distance left in units of the
  // direction would come out as about 1999.5.
  EXPECT_NEAR(hit.distance, 3999.0f, 0.01f);
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, -1}, kUnlimitedDistance, hit));
  // Runs parallel to the axis at y = 5, above the box's top at y = 1.
  EXPECT_FALSE(world.Raycast({0, 5, 0}, {0, 0, 1}, kUnlimitedDistance, hit));
}

TEST_F(PhysicsTest, BadRaysHitNothing) {
  Box({0, 0, 5}, {1, 1, 1});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  RayHit hit;
  std::array<RayHit, 4> hits;
  EXPECT_FALSE(world.Raycast({nan, 0, 0}, {0, 0, 1}, 10.0f, hit));
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 0}, 10.0f, hit));
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, nan, hit));
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, -1.0f, hit));
  EXPECT_EQ(world.RaycastAll({0, 0, 0}, {0, nan, 1}, 10.0f, hits), 0u);
  // The ray itself would meet the box at z = 4; the empty buffer alone makes the result 0.
  EXPECT_EQ(world.RaycastAll({0, 0, 0}, {0, 0, 1}, 10.0f, std::span<RayHit>()), 0u);
  // Three of the calls above carry a NaN, in the origin, the length and the direction, yet one
  // line is expected: repeats must not log again.
  EXPECT_EQ(LogLinesWith("non-finite origin, direction or length"), 1);
}

TEST_F(PhysicsTest, RaysHitMeshesAndReportTheStruckShape) {
  // A 10 x 10 floor of two triangles at y = 0, and a two-shape body.
  const std::array<glm::vec3, 4> vertices = {{{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}};
  // Both triangles are wound so that their normal, by the right-hand rule, points to +Y.
  const std::array<std::uint32_t, 6> indices = {0, 2, 1, 0, 3, 2};
  const MeshId mesh = world.CreateMesh(vertices, indices, "floor");
  ASSERT_FALSE(mesh.IsNull());
  ShapeDesc floor = ShapeDesc::Mesh(mesh);
  floor.userData = 77;
  Add(floor, {0, 0, 0});

  std::array<ShapeDesc, 2> parts = {ShapeDesc::Box({0.5f, 0.5f, 0.5f}, {-2, 0, 0}),
                                    ShapeDesc::Sphere(0.5f, {2, 0, 0})};
  parts[0].userData = 1;
  parts[1].userData = 2;
  BodyDesc desc;
  desc.shapes = parts;
  desc.position = {0, 3, 0};
  const BodyId pair = world.CreateBody(desc);

  RayHit hit;
  // Passes between the two shapes of the body above, which start at 1.5 either side of the centre.
  // The point (1, 1) lies on the diagonal both triangles share, so a gap along that edge would
  // show as a miss.
  ASSERT_TRUE(world.Raycast({1, 10, 1}, {0, -1, 0}, 20.0f, hit));
  EXPECT_EQ(hit.shapeUserData, 77u);
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
  ASSERT_TRUE(world.Raycast({1, -10, 1}, {0, 1, 0}, 20.0f, hit));  // from below: normal faces the ray
  EXPECT_NEAR(hit.normal.y, -1.0f, 1e-4f);

  ASSERT_TRUE(world.Raycast({2, 10, 0}, {0, -1, 0}, 20.0f, hit));
  EXPECT_EQ(hit.body, pair);
  EXPECT_EQ(hit.shapeUserData, 2u);
  // Body height 3 plus the sphere's radius 0.5, since the ray goes through the sphere's centre.
  EXPECT_NEAR(hit.point.y, 3.5f, 1e-3f);
  ASSERT_TRUE(world.Raycast({-2, 10, 0}, {0, -1, 0}, 20.0f, hit));
  EXPECT_EQ(hit.shapeUserData, 1u);
}

TEST_F(PhysicsTest, OverlapsFindEachTouchingBodyOnce) {
  const BodyId box = Box({0, 0, 0}, {1, 1, 1}, {.user = 1});
  const BodyId ball = Ball({3, 0, 0}, 0.5f, {.user = 2});
  const BodyId zone = Box({0, 0, 3}, {1, 1, 1}, {.trigger = true, .user = 3});
  // The halves span x from -1.1 to -0.1 and from 0.1 to 1.1, so a sphere of radius 0.5 centred
  // between them reaches both.
  std::array<ShapeDesc, 2> halves = {ShapeDesc::Box({0.5f, 0.5f, 0.5f}, {-0.6f, 0, 0}),
                                     ShapeDesc::Box({0.5f, 0.5f, 0.5f}, {0.6f, 0, 0})};
  BodyDesc twoPart;
  twoPart.shapes = halves;
  twoPart.position = {0, 0, -3};
  const BodyId compound = world.CreateBody(twoPart);

  std::array<OverlapHit, 8> hits;
  // The query is the argument, so it has refilled the shared hits buffer before this body reads
  // it. The order of hits is left open, hence the unordered matchers.
  auto bodies = [&](std::size_t count) {
    std::vector<BodyId> ids;
    for (std::size_t i = 0; i < count; ++i) ids.push_back(hits[i].body);
    return ids;
  };
  using ::testing::UnorderedElementsAre;
  // Reaches into the box and the ball, not the trigger 3 m away.
  EXPECT_THAT(bodies(world.OverlapSphere({1.75f, 0, 0}, 0.9f, hits)), UnorderedElementsAre(box, ball));
  // The sphere covers z from 1.5 to 2.5: into the zone, which starts at 2, but clear of the box,
  // which ends at 1.
  EXPECT_THAT(bodies(world.OverlapSphere({0, 0, 2}, 0.5f, hits)), UnorderedElementsAre(zone));
  EXPECT_EQ(world.OverlapSphere({0, 0, 2}, 0.5f, hits, {.triggers = TriggerHits::Exclude}), 0u);
  // Both halves of one body touch the sphere: the body is listed once.
  EXPECT_THAT(bodies(world.OverlapSphere({0, 0, -3}, 0.5f, hits)), UnorderedElementsAre(compound));
  EXPECT_EQ(world.OverlapSphere({1.75f, 0, 0}, 0.9f, hits, {.layers = LayerMask::Of(1)}), 0u);

  // Boxes: a small one inside the ball's reach; a straight one short of the big box that,
  // turned 45 degrees, reaches into it with its corner.
  const glm::quat straight(1, 0, 0, 0);
  // Spans x from 2.35 to 2.85, and the ball starts at 2.5.
  EXPECT_THAT(bodies(world.OverlapBox({2.6f, 0, 0}, {0.25f, 0.25f, 0.25f}, straight, hits)),
              UnorderedElementsAre(ball));
  // Its left side is at 1.6 - 0.5 = 1.1, a gap of 0.1 to the big box's face at 1.
  EXPECT_EQ(world.OverlapBox({1.6f, 0, 0}, {0.5f, 0.5f, 0.5f}, straight, hits), 0u);
  const glm::quat turned = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1));
  // Turned, the corner reaches 0.5 * sqrt(2) = 0.707 from the centre, to x = 0.893 on the left,
  // inside the box. On the right it ends at 2.307, short of the ball.
  EXPECT_THAT(bodies(world.OverlapBox({1.6f, 0, 0}, {0.5f, 0.5f, 0.5f}, turned, hits)),
              UnorderedElementsAre(box));
}

}  // namespace
}  // namespace hr::test
