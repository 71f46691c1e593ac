// The scene's root list under heavy destruction: whatever goes, the roots that stay keep their
// hierarchy order, which lookups by tag and name ("the first one found") depend on. The sizes
// are large so that a release that scans the whole list shows up as a test that never ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace hr {
namespace {

constexpr int kRoots = 200000;

std::vector<std::string> RootNames(const Scene& scene) {
  std::vector<std::string> names;
  for (const Transform* root : scene.GetRootTransforms()) {
    names.push_back(root->GetGameObject().GetName());
  }
  return names;
}

std::vector<GameObject*> MakeRoots(Scene& scene, int count) {
  std::vector<GameObject*> roots;
  roots.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    GameObject* object = scene.CreateObject("R" + std::to_string(i));
    object->SetTag(i % 2 == 0 ? "even" : "odd");
    roots.push_back(object);
  }
  return roots;
}

TEST(SceneRootsTest, DestroyingMostRootsInAnyOrderKeepsTheRestInOrder) {
  Log::SetEcho(false);
  Runtime runtime;
  Scene& scene = runtime.CreateActiveScene("many");
  const std::vector<GameObject*> roots = MakeRoots(scene, kRoots);
  // A child under a root that goes: released with it, never looked for among the roots.
  scene.CreateObject("Child", &roots[1]->GetTransform());

  // Queued back to front, so the releases do not walk the list in its own order.
  for (int i = kRoots - 1; i >= 0; --i) {
    if (i % 3 != 0) runtime.Destroy(*roots[static_cast<std::size_t>(i)]);
  }
  runtime.Tick(1.0f / 60.0f);

  std::vector<std::string> expected;
  for (int i = 0; i < kRoots; i += 3) expected.push_back("R" + std::to_string(i));
  EXPECT_EQ(RootNames(scene), expected);
  EXPECT_EQ(scene.GetObjectCount(), expected.size());
  EXPECT_EQ(scene.FindWithTag("odd")->GetName(), "R3");
  EXPECT_EQ(scene.FindByName("R6")->GetName(), "R6");
  EXPECT_EQ(scene.FindByName("R1"), nullptr);
  EXPECT_EQ(scene.FindPath("Child"), nullptr);

  // Edits after the holes close: a new root goes last, a reparented one leaves the list and
  // comes back at its end, and releases after that still find their slots (and only theirs).
  GameObject* late = scene.CreateObject("Late");
  GameObject* moved = scene.FindByName("R3");
  moved->GetTransform().SetParent(&scene.FindByName("R0")->GetTransform());
  moved->GetTransform().SetParent(nullptr);
  GameObject* child = scene.CreateObject("Child of R0", &scene.FindByName("R0")->GetTransform());
  runtime.Destroy(*scene.FindByName("R9"));
  runtime.Destroy(*child);  // unlinked from its parent first: no root, and no root goes with it
  runtime.Destroy(*late);
  runtime.Tick(1.0f / 60.0f);
  const std::vector<std::string> names = RootNames(scene);
  ASSERT_GE(names.size(), 4u);
  EXPECT_EQ((std::vector<std::string>(names.begin(), names.begin() + 3)),
            (std::vector<std::string>{"R0", "R6", "R12"}));
  EXPECT_EQ(names.back(), "R3");
  EXPECT_EQ(names.size(), expected.size() - 1);
}

TEST(SceneRootsTest, UnloadingAHugeSceneKeepsTheKeptRootsInOrder) {
  Log::SetEcho(false);
  Runtime runtime;
  Scene& scene = runtime.CreateActiveScene("huge");
  const std::vector<GameObject*> roots = MakeRoots(scene, kRoots);
  std::vector<std::string> kept;
  for (int i = 0; i < kRoots; i += 20000) {
    runtime.KeepAcrossLoads(*roots[static_cast<std::size_t>(i)]);
    kept.push_back("R" + std::to_string(i));
  }
  EXPECT_EQ(scene.GetRootTransforms().size(), static_cast<std::size_t>(kRoots) - kept.size());
  EXPECT_EQ(scene.FindByName("R20000"), nullptr);
  EXPECT_EQ(scene.FindByName("R20001")->GetName(), "R20001");

  runtime.CreateActiveScene("next");  // unloads all the others, root by root

  EXPECT_EQ(runtime.GetActiveScene()->GetObjectCount(), 0u);
  EXPECT_EQ(RootNames(runtime.GetPersistentScene()), kept);
  EXPECT_EQ(runtime.FindWithTag("even")->GetName(), "R0");
}

}  // namespace
}  // namespace hr
