// A steady frame of play allocates nothing in the HUD: the player held at low health (the edges
// pulse), the rifle in the hands, a Kill objective running, the UI laid out and drawn.
#include <memory>

#include "engine/render/NullRenderer.h"
#include "engine/render/NullWindow.h"
#include "engine/render/RenderSystem.h"
#include "missions/combat/Gun.h"
#include "platform/kit/CharacterHealth.h"
#include "tests/missions/hud/HudFixture.h"
#include "tests/support/AllocationCounter.h"

namespace hud_test {
namespace {

class HudSteadyFrameTest : public HudTest {
protected:
  std::unique_ptr<NullWindow> window = CreateNullWindow({.width = 1560, .height = 720});
  NullRenderer renderer{*window};
  RenderSystem renderSystem{runtime, renderer};
};

TEST_F(HudSteadyFrameTest, PlayingAllocatesNothing) {
  GameObject* guard = scene->CreateObject("Guard");
  BuildLevel({MakeLevel("Yard", {MakeObjective(ObjectiveTypes::Kill, {Entry(guard)}),
                                 MakeObjective(ObjectiveTypes::Secure)})});
  HitPlayer(80.0f, {1, 0, 0});
  Advance(2.0f);  // glyphs baked, buffers grown, the bar's trail caught up
  ASSERT_TRUE(ShownAt("Weapon"));
  ASSERT_TRUE(ShownAt("Status/Objective"));
  ASSERT_GT(hud->GetDamageEdges().y, 0.0f);

  long allocations = 0;
  {
    const test::AllocationCount count;
    Frames(120);
    allocations = count.Get();
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(TextAt("Status/Health/Value"), "20");
  EXPECT_GT(renderSystem.GetOverlay().GetQuadCount(), 40u);
}

// Values that change every frame (the clip counting down, health dropping) re-lay their labels
// out, still without allocating once their glyphs are baked.
TEST_F(HudSteadyFrameTest, CountingDownAllocatesNothing) {
  GameObject* guard = scene->CreateObject("Guard");
  BuildLevel({MakeLevel("Yard", {MakeObjective(ObjectiveTypes::Kill, {Entry(guard)})})});
  const auto countDown = [&] {
    for (int clip = 12; clip >= 1; --clip) {
      shotgun->Clip = clip;
      health->Health = 40.0f + static_cast<float>(clip);
      Frames(1);
    }
  };
  countDown();  // every digit seen once
  long allocations = 0;
  {
    const test::AllocationCount count;
    countDown();
    allocations = count.Get();
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(TextAt("Weapon/Clip"), "1");
}

}  // namespace
}  // namespace hud_test
