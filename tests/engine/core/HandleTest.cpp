// Handles read as empty once their target goes, even when its slot is taken again.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace hr {
namespace {

TEST(HandleTest, AReusedSlotDoesNotReviveOldHandles) {
  Runtime runtime;
  Scene& scene = runtime.CreateActiveScene("test");
  GameObject* first = scene.CreateObject("First");
  const ObjectId firstId = first->GetId();
  const Ref<GameObject> ref = first;
  runtime.Destroy(*first);
  runtime.Tick(1.0f / 60.0f);
  ASSERT_EQ(ref.Get(), nullptr);

  // The slot freed last is the next one handed out: the new object sits where the old one did.
  GameObject* second = scene.CreateObject("Second");
  ASSERT_EQ(second->GetId().index, firstId.index);
  EXPECT_NE(second->GetId().generation, firstId.generation);
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_EQ(Ref<GameObject>(second).Get(), second);
}

}  // namespace
}  // namespace hr
