#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"

namespace hr {
namespace {

TEST(PhysicsWorld, Hello) {
  PhysicsWorld world;
  const ShapeDesc ground = ShapeDesc::Box({50, 0.5f, 50});
  BodyDesc groundDesc;
  groundDesc.shapes = {&ground, 1};
  groundDesc.position = {0, -0.5f, 0};
  world.CreateBody(groundDesc);
  const ShapeDesc ball = ShapeDesc::Sphere(0.5f);
  BodyDesc ballDesc;
  ballDesc.kind = BodyKind::Dynamic;
  ballDesc.shapes = {&ball, 1};
  ballDesc.position = {0, 10, 0};
  const BodyId id = world.CreateBody(ballDesc);
  for (int i = 0; i < 250; ++i) world.Step(0.02f);
  glm::vec3 p; glm::quat r;
  ASSERT_TRUE(world.GetBodyPose(id, p, r));
  EXPECT_NEAR(p.y, 0.5f, 0.02f);
}

}  // namespace
}  // namespace hr
