// The bot's steady frame of play allocates nothing: it walks its route, looks around for enemies
// (rays and the component lists into its own buffers), aims, fires and works the touch controls,
// on its yard, loaded from the file with the whole game flow.
#include <gtest/gtest.h>

#include "tests/missions/bot/YardFixture.h"
#include "tests/support/AllocationCounter.h"

namespace {

using bot_test::kFrame;

TEST(AutopilotSteadyFrame, WalkingAndFightingAllocateNothing) {
  bot_test::YardFixture yard;
  ASSERT_TRUE(yard.Load());
  hr::Runtime& runtime = yard.runtime;
  Autopilot& autopilot = *yard.autopilot;
  ASSERT_TRUE(yard.RunUntil([&] { return yard.Played(); }, 20.0f));
  // The rifle taken up (its first showing makes its parts live), then a plain walk to the first
  // route point: nothing new to make, nothing to tell.
  for (int frame = 0; frame < 45; ++frame) runtime.Tick(kFrame);
  ASSERT_EQ(autopilot.Activity, AutopilotActivity::WalkingRoute);
  {
    hr::test::AllocationCount count;
    for (int frame = 0; frame < 30; ++frame) runtime.Tick(kFrame);
    EXPECT_EQ(count.Get(), 0);
  }
  EXPECT_EQ(autopilot.Activity, AutopilotActivity::WalkingRoute);

  // Round the wall: the first guard in sight, aimed at and shot.
  for (int frame = 0; frame < 60 * 10 && autopilot.Activity != AutopilotActivity::Fighting; ++frame) {
    runtime.Tick(kFrame);
  }
  ASSERT_EQ(autopilot.Activity, AutopilotActivity::Fighting);
  for (int frame = 0; frame < 3; ++frame) runtime.Tick(kFrame);
  {
    hr::test::AllocationCount count;
    for (int frame = 0; frame < 12; ++frame) runtime.Tick(kFrame);
    EXPECT_EQ(count.Get(), 0);
  }
}

}  // namespace
