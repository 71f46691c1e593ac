// Bodies: simulation, write-back, forces, poses, scale and bad input.
#include <array>
#include <limits>

#include "tests/engine/physics/PhysicsTestWorld.h"

namespace hr::test {
namespace {

const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

TEST_F(PhysicsTest, HelloBallFallsRestsAndSleeps) {
  Ground();
  const BodyId ball = Ball({0, 10, 0}, 0.5f, {.kind = BodyKind::Dynamic, .user = 9});
  world.Step(kStep);
  ASSERT_EQ(world.MovedBodies().size(), 1u);  // the caller writes these poses back
  EXPECT_EQ(world.MovedBodies()[0].body, ball);
  EXPECT_EQ(world.MovedBodies()[0].userData, 9u);
  EXPECT_LT(world.MovedBodies()[0].position.y, 10.0f);

  Steps(300);
  EXPECT_NEAR(PositionOf(ball).y, 0.5f, 0.01f);
  EXPECT_TRUE(world.IsSleeping(ball));
  EXPECT_TRUE(world.MovedBodies().empty());  // asleep: nothing to write back
}

TEST_F(PhysicsTest, ForceModesChangeVelocityAsDocumented) {
  struct Case {
    ForceMode mode;
    float expectedVelocity;  // of a 2 kg body after one 0.02 s step, pushed by 10 along +X
  };
  const Case cases[] = {
      {ForceMode::Force, 10.0f / 2.0f * kStep},
      {ForceMode::Acceleration, 10.0f * kStep},
      {ForceMode::Impulse, 10.0f / 2.0f},
      {ForceMode::VelocityChange, 10.0f},
  };
  for (const Case& c : cases) {
    const BodyId body = Ball({0, 0, 0}, 0.5f, {.kind = BodyKind::Dynamic, .massKg = 2.0f, .useGravity = false});
    world.AddForce(body, {10, 0, 0}, c.mode);
    world.Step(kStep);
    EXPECT_NEAR(world.GetLinearVelocity(body).x, c.expectedVelocity, 1e-4f) << static_cast<int>(c.mode);
    // Continuous forces last one step only.
    world.Step(kStep);
    EXPECT_NEAR(world.GetLinearVelocity(body).x, c.expectedVelocity, 1e-4f) << static_cast<int>(c.mode);
    world.DestroyBody(body);
  }
}

TEST_F(PhysicsTest, ForcesOnlyMoveDynamicBodies) {
  const BodyId still = Box({0, 0, 0}, {1, 1, 1}, {.kind = BodyKind::Kinematic});
  world.AddForce(still, {0, 100, 0}, ForceMode::Impulse);
  world.SetLinearVelocity(still, {5, 0, 0});
  Steps(5);
  EXPECT_EQ(PositionOf(still), glm::vec3(0.0f));

  // Switched to dynamic it falls; switched back it holds where it is.
  world.SetBodyKind(still, BodyKind::Dynamic);
  Steps(10);
  const float fallen = PositionOf(still).y;
  EXPECT_LT(fallen, -0.1f);
  world.SetBodyKind(still, BodyKind::Kinematic);
  Steps(10);
  EXPECT_FLOAT_EQ(PositionOf(still).y, fallen);
}

TEST_F(PhysicsTest, GravityCanBeTurnedOffPerBody) {
  const BodyId floating = Ball({0, 0, 0}, 0.5f, {.kind = BodyKind::Dynamic, .useGravity = false});
  const BodyId falling = Ball({5, 0, 0}, 0.5f, {.kind = BodyKind::Dynamic});
  Steps(25);
  EXPECT_FLOAT_EQ(PositionOf(floating).y, 0.0f);
  EXPECT_NEAR(world.GetLinearVelocity(falling).y, -9.81f * 0.5f, 0.01f);
  world.SetUseGravity(floating, true);
  Steps(5);
  EXPECT_LT(PositionOf(floating).y, 0.0f);
}

TEST_F(PhysicsTest, BodiesAddedAtRunTimeJoinTheSimulation) {
  Ground();
  Steps(50);
  // A broken car's parts: each gets a body and an upward kick, as the destruction code does.
  std::vector<BodyId> parts;
  for (int i = 0; i < 4; ++i) {
    parts.push_back(Box({static_cast<float>(i), 0.6f, 0}, {0.2f, 0.2f, 0.2f}, {.kind = BodyKind::Dynamic}));
    world.AddForce(parts.back(), {0, 5, 0}, ForceMode::Impulse);
  }
  world.Step(kStep);
  EXPECT_EQ(world.MovedBodies().size(), 4u);
  for (const BodyId part : parts) EXPECT_GT(PositionOf(part).y, 0.6f);
  Steps(200);
  for (const BodyId part : parts) EXPECT_NEAR(PositionOf(part).y, 0.2f, 0.05f);
}

TEST_F(PhysicsTest, MovedCollidersAreQueriedWhereCodePutThem) {
  // A wall that follows a parent moved by code: each pose set is seen by the next ray.
  const BodyId wall = Box({0, 0, 5}, {2, 2, 0.1f});
  RayHit hit;
  ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, hit));
  EXPECT_NEAR(hit.distance, 4.9f, 1e-3f);
  world.SetBodyPose(wall, {0, 0, 8}, kIdentity);
  ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, hit));
  EXPECT_NEAR(hit.distance, 7.9f, 1e-3f);

  // Turned a quarter about Y, the thin wall now lies along the ray.
  world.SetBodyPose(wall, {0, 0, 8}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, hit));
  EXPECT_NEAR(hit.distance, 6.0f, 1e-3f);
}

TEST_F(PhysicsTest, CollidersFollowScaleAndCentre) {
  struct Case {
    const char* what;
    ShapeDesc shape;
    glm::vec3 scale;
    float expectedDistance;  // of a ray from (0, 0, -10) along +Z to the surface
  };
  const Case cases[] = {
      {"box", ShapeDesc::Box({1, 1, 1}), {1, 1, 3}, 7.0f},
      {"box with centre", ShapeDesc::Box({1, 1, 1}, {0, 0, 1}), {1, 1, 2}, 10.0f},
      {"sphere takes the largest component", ShapeDesc::Sphere(1.0f), {0.5f, 2.0f, 0.5f}, 8.0f},
      {"capsule along Z", ShapeDesc::Capsule(0.5f, 4.0f, ShapeAxis::Z), {1, 1, 2}, 6.0f},
      {"capsule radius takes the larger cross component", ShapeDesc::Capsule(0.5f, 2.0f), {3, 1, 1}, 8.5f},
      {"negative scale acts as its size", ShapeDesc::Box({1, 1, 1}), {1, 1, -2}, 8.0f},
  };
  for (const Case& c : cases) {
    BodyDesc desc;
    desc.shapes = {&c.shape, 1};
    desc.scale = c.scale;
    const BodyId created = world.CreateBody(desc);
    RayHit hit;
    ASSERT_TRUE(world.Raycast({0, 0, -10}, {0, 0, 1}, 20.0f, hit)) << c.what;
    EXPECT_NEAR(hit.distance, c.expectedDistance, 2e-3f) << c.what;
    world.DestroyBody(created);

    // Scaling an existing body afterwards gives the same result.
    desc.scale = glm::vec3(1.0f);
    const BodyId rescaled = world.CreateBody(desc);
    world.SetBodyScale(rescaled, c.scale);
    ASSERT_TRUE(world.Raycast({0, 0, -10}, {0, 0, 1}, 20.0f, hit)) << c.what;
    EXPECT_NEAR(hit.distance, c.expectedDistance, 2e-3f) << c.what << " (rescaled)";
    world.DestroyBody(rescaled);
  }
}

TEST_F(PhysicsTest, DynamicBodyWithCentreWritesBackItsObjectPose) {
  // The shape sits 1 m above the object's origin; the object's pose comes back, not the shape's.
  Ground();
  const ShapeDesc shape = ShapeDesc::Box({0.5f, 0.5f, 0.5f}, {0, 1, 0});
  const BodyId body = Add(shape, {0, 2, 0}, {.kind = BodyKind::Dynamic});
  Steps(200);
  EXPECT_NEAR(PositionOf(body).y, -0.5f, 0.02f);  // shape bottom on the ground at y = 0
}

TEST_F(PhysicsTest, BadInputIsReportedOnceAndIgnored) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    ShapeDesc shape;
    BodyKind kind;
    const char* report;
    bool created;
  };
  const std::array<glm::vec3, 3> line = {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}};
  const std::array<std::uint32_t, 3> degenerate = {0, 1, 2};
  const MeshId flat = world.CreateMesh(line, degenerate, "Level/Flat");
  EXPECT_TRUE(flat.IsNull());
  EXPECT_EQ(LogLinesWith("mesh 'Level/Flat': has no triangles; ignored"), 1);

  const std::array<glm::vec3, 3> triangle = {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}};
  const MeshId mesh = world.CreateMesh(triangle, degenerate, "Level/Floor");
  ASSERT_FALSE(mesh.IsNull());

  const Case cases[] = {
      {"Level/ZeroBox", ShapeDesc::Box({0, 1, 1}), BodyKind::Static, "box collider has a zero or negative size", false},
      {"Level/NegativeBall", ShapeDesc::Sphere(-1), BodyKind::Dynamic, "sphere collider has a zero or negative radius", true},
      {"Level/NanCapsule", ShapeDesc::Capsule(nan, 2), BodyKind::Static, "capsule collider has a zero or negative radius", false},
      {"Level/NoMesh", ShapeDesc::Mesh(MeshId{}), BodyKind::Static, "mesh collider has no mesh", false},
      {"Level/Floor", ShapeDesc::Mesh(mesh), BodyKind::Dynamic, "a mesh collider cannot move with a dynamic body", true},
  };
  for (const Case& c : cases) {
    BodyDesc desc;
    desc.shapes = {&c.shape, 1};
    desc.kind = c.kind;
    desc.name = c.name;
    const BodyId first = world.CreateBody(desc);
    world.CreateBody(desc);  // a second time: no second report
    EXPECT_EQ(!first.IsNull(), c.created) << c.name;
    EXPECT_EQ(LogLinesWith(std::string("physics: ") + c.name + ": " + c.report), 1) << c.name;
  }
  // The dynamic mesh stayed a static collider; the ball without a shape still falls.
  BodyDesc floorDesc;
  const ShapeDesc floorShape = ShapeDesc::Mesh(mesh);
  floorDesc.shapes = {&floorShape, 1};
  floorDesc.kind = BodyKind::Dynamic;
  floorDesc.name = "Level/Floor";
  EXPECT_EQ(world.GetBodyKind(world.CreateBody(floorDesc)), BodyKind::Static);

  // Non-finite poses never reach the simulation.
  const BodyId ball = Ball({10, 10, 10}, 0.5f, {.kind = BodyKind::Dynamic, .useGravity = false, .name = "Level/Ball"});
  world.SetBodyPose(ball, {inf, 0, 0}, kIdentity);
  world.SetBodyPose(ball, {0, nan, 0}, kIdentity);
  world.AddForce(ball, {nan, 0, 0}, ForceMode::Impulse);
  world.SetLinearVelocity(ball, {0, 0, inf});
  world.SetBodyScale(ball, {nan, 1, 1});
  Steps(2);
  EXPECT_EQ(PositionOf(ball), glm::vec3(10.0f));
  EXPECT_EQ(LogLinesWith("physics: Level/Ball: non-finite position or rotation ignored"), 1);
  EXPECT_TRUE(Ball({nan, 0, 0}, 0.5f).IsNull());
  world.Step(nan);
  world.Step(-1.0f);
  EXPECT_EQ(LogLinesWith("step of"), 2);
}

}  // namespace
}  // namespace hr::test
