// Transforms: world and local poses through a hierarchy, re-parenting and conventions.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace hr {
namespace {

// Compares each axis with a small tolerance, because rotations in float arithmetic rarely land on
// exact values.
void ExpectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(TransformTest, ChildrenFollowTheirParentsAndKeepTheirWorldPoseWhenReparented) {
  Log::SetEcho(false);
  Runtime runtime;
  Scene& scene = runtime.CreateActiveScene("t");
  GameObject* parent = scene.CreateObject("Parent");
  GameObject* child = scene.CreateObject("Child", &parent->GetTransform());
  child->GetTransform().SetLocalPosition({0, 0, 2});
  parent->GetTransform().SetPosition({1, 0, 0});
  parent->GetTransform().SetEulerAngles({0, 90, 0});  // yaw +90 turns +Z towards +X
  // The yaw turns the local offset (0, 0, 2) into (2, 0, 0), and adding the parent's (1, 0, 0)
  // gives (3, 0, 0).
  ExpectNear(child->GetTransform().GetPosition(), {3, 0, 0});
  ExpectNear(parent->GetTransform().Forward(), {1, 0, 0});

  // The count must rise on the child even though only its parent is moved, so code that caches a
  // world pose can notice the move.
  const std::uint32_t before = child->GetTransform().GetChangeCount();
  parent->GetTransform().SetPosition({0, 5, 0});
  EXPECT_GT(child->GetTransform().GetChangeCount(), before);

  child->GetTransform().SetParent(nullptr, /*keepWorldPose=*/true);
  // The parent at (0, 5, 0) plus the rotated offset (2, 0, 0) gives (2, 5, 0). Keeping the local
  // position instead would have put the child at (0, 0, 2).
  ExpectNear(child->GetTransform().GetPosition(), {2, 5, 0});
  EXPECT_EQ(scene.FindPath("Child"), child);
  // Making a transform its own parent would close a loop in the hierarchy, so it's refused with
  // false.
  EXPECT_FALSE(parent->GetTransform().SetParent(&parent->GetTransform()));
}

TEST(TransformTest, TaggedTransformsListTheirFirstChangeUntilAcknowledged) {
  Log::SetEcho(false);
  Runtime runtime;
  Scene& scene = runtime.CreateActiveScene("t");
  GameObject* parent = scene.CreateObject("Parent");
  GameObject* child = scene.CreateObject("Child", &parent->GetTransform());
  GameObject* other = scene.CreateObject("Other");
  // A reference to the scene's own list, so later changes show up in it and clearing it here
  // empties the scene's list.
  std::vector<std::uint32_t>& changed = scene.ChangedTransformTags();
  changed.clear();
  other->GetTransform().SetPosition({1, 0, 0});  // untagged: not listed
  EXPECT_TRUE(changed.empty());

  // The tag is a number chosen by the caller, and it's what the list reports in place of a
  // pointer.
  child->GetTransform().SetChangeTag(7);
  parent->GetTransform().SetPosition({0, 1, 0});  // a parent's move lists the tagged child
  parent->GetTransform().SetEulerAngles({0, 90, 0});
  child->GetTransform().SetLocalScale({2, 2, 2});
  EXPECT_EQ(changed, std::vector<std::uint32_t>{7});  // once, until acknowledged
  changed.clear();
  // Clearing the list and acknowledging go together: until the transform is acknowledged, it
  // counts as already reported and isn't listed again.
  child->GetTransform().AcknowledgeChange();
  // Changing parents counts as a change even though no position was set.
  child->GetTransform().SetParent(nullptr);
  EXPECT_EQ(changed, std::vector<std::uint32_t>{7});

  changed.clear();
  child->GetTransform().SetChangeTag(Transform::kNoChangeTag);
  child->GetTransform().SetPosition({0, 0, 3});
  EXPECT_TRUE(changed.empty());
}

TEST(TransformTest, EulerAnglesRoundTrip) {
  const Vec3 cases[] = {{0, 0, 0}, {30, 45, 0}, {10, 200, 5}, {-20, 90, 0}};
  for (const Vec3& e : cases) {
    const Quat q = QuatFromEuler(e);
    const Quat back = QuatFromEuler(EulerFromQuat(q));
    // Compares rotations and not angles, since different angle triples can describe the same
    // rotation. The absolute value is needed because q and -q are the same rotation too, with a
    // dot product of -1.
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-4f);
  }
  // The difference of -340 degrees wraps to +20, and half of that added to 350 gives 360. The
  // result isn't wrapped back to 0.
  EXPECT_NEAR(LerpAngle(350, 10, 0.5f), 360.0f, 1e-3f);  // the short way round
}

TEST(TransformTest, NonFinitePositionsAreIgnored) {
  Log::SetEcho(false);
  Runtime runtime;
  GameObject* object = runtime.CreateActiveScene("t").CreateObject("O");
  object->GetTransform().SetPosition({1, 2, 3});
  // Only x is bad, but the whole vector is refused: y and z keep 2 and 3 rather than becoming 0.
  object->GetTransform().SetPosition({std::nanf(""), 0, 0});
  ExpectNear(object->GetTransform().GetPosition(), {1, 2, 3});
}

}  // namespace
}  // namespace hr
