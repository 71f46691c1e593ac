// The bot's steady frame of play allocates nothing: it walks its route, looks around for enemies
// (rays and the component lists into its own buffers) and works the touch controls, on the yard
// of content/, loaded from its file with the whole game flow.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scenes/SceneFiles.h"
#include "engine/ui/UiSystem.h"
#include "gameflow/GlobalScripts.h"
#include "missions/bot/Autopilot.h"
#include "platform/ads/AdvertisingBridge.h"
#include "platform/touch/TouchControls.h"
#include "tests/support/AllocationCounter.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(AutopilotSteadyFrame, WalkingTheRouteAllocatesNothing) {
  hr::Log::SetEcho(false);
  const hr::AdSettings adverts = hr::AdSettings::Current();
  hr::AdSettings::Current().mode = 0;  // nothing covers the play button
  hr::AdSettings::Current().domestic = 1;
  GlobalScripts::CurrLevelIndex = 0;

  hr::Runtime runtime;
  runtime.GetAssets().AddRoot(HR_SOURCE_DIR "/tests/missions/bot/content");
  runtime.GetAssets().AddRoot(HR_SOURCE_DIR "/content");
  runtime.GetAssets().AddRoot(HR_GENERATED_CONTENT_DIR);
  hr::UiSystem ui(runtime);
  hr::TouchControls touch(runtime);
  ASSERT_TRUE(hr::InstallSceneFiles(runtime));
  AutopilotSettings settings;
  settings.quitWhenDone = false;
  Autopilot& autopilot = Autopilot::Install(runtime, settings);
  ASSERT_TRUE(runtime.LoadNow(hr::SceneRequest::ByName("bot_yard")));

  for (int frame = 0; frame < 60 * 20 && autopilot.Phase != AutopilotPhase::Playing; ++frame) {
    runtime.Tick(kFrame);
  }
  ASSERT_EQ(autopilot.Phase, AutopilotPhase::Playing);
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
  hr::AdSettings::Current() = adverts;
}

}  // namespace
