// A steady frame of play allocates nothing on the heap in the HUD: fingers held and moving on
// the stick, the fire button and the drag area, keys and mouse in use, a scene button, and the
// minimap with its markers, all read and drawn every frame.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputState.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/NullWindow.h"
#include "engine/render/RenderSystem.h"
#include "platform/minimap/Minimap.h"
#include "platform/minimap/MinimapMarker.h"
#include "platform/touch/TouchButton.h"
#include "platform/touch/TouchControls.h"
#include "platform/touch/TouchLayout.h"
#include "tests/support/AllocationCounter.h"

namespace hr {
namespace {

TEST(HudSteadyFrameTest, PlayingAllocatesNothing) {
  Log::SetEcho(false);
  InputState input;
  Runtime runtime;
  runtime.SetService<InputState>(&input);
  std::unique_ptr<NullWindow> window = CreateNullWindow({.width = 1280, .height = 720});
  NullRenderer renderer(*window);
  RenderSystem render(runtime, renderer);
  TouchControls touch(runtime);
  Scene& scene = runtime.CreateActiveScene("play");

  GameObject* controls = scene.CreateObject("MobileControls");
  controls->AddComponent<TouchLayout>();
  auto* door = scene.CreateObject("DoorButton", &controls->GetTransform())->AddComponent<TouchButton>();
  door->Name = "Door";
  GameObject* player = scene.CreateObject("Player");
  player->AddComponent<MinimapMarker>()->Kind = MarkerKind::Player;
  scene.CreateObject("MiniMap")->AddComponent<Minimap>()->SetTarget(player);
  for (int i = 0; i < 6; ++i) {
    GameObject* enemy = scene.CreateObject("Enemy");
    enemy->GetTransform().SetPosition({float(i * 7 - 20), 0.0f, float(i * 5 - 10)});
    enemy->AddComponent<MinimapMarker>();
  }

  const Vec2 stick{250, 450}, fire{1115, 555}, look{900, 200};
  float sum = 0.0f;
  int frame = 0;
  const auto play = [&] {
    input.BeginFrame();
    if (frame == 0) {
      input.BeginTouch(1, stick);
      input.BeginTouch(2, fire);
      input.BeginTouch(3, look);
      input.PressKey(KeyCode::W);
    }
    const float t = float(frame) * 0.1f;
    input.MoveTouch(1, stick + Vec2(std::cos(t), std::sin(t)) * 90.0f);
    input.MoveTouch(2, fire + Vec2(-40.0f * std::sin(t), 0.0f));
    input.MoveTouch(3, look + Vec2(60.0f * std::sin(t), 20.0f * std::cos(t)));
    input.MovePointer({640.0f + 50.0f * std::sin(t), 360.0f});
    player->GetTransform().SetEulerAngles({0.0f, float(frame), 0.0f});
    runtime.Tick(1.0f / 60.0f);
    // What the game reads every frame, by name.
    for (const char* axis : {"H", "V", "MX"}) sum += TouchControls::GetAxis(runtime, axis);
    for (const char* name : {"Jump", "C", "Z", "F", "R", "0", "1", "2", "3", "Door"})
      sum += TouchControls::GetButtonDown(runtime, name) ? 1.0f : 0.0f;
    ++frame;
  };

  for (int i = 0; i < 30; ++i) play();  // warm up: the art is made, lists reach their size
  ASSERT_TRUE(TouchControls::GetButton(runtime, "F"));
  ASSERT_GT(render.GetOverlay().GetQuadCount(), 30u);
  long allocations = 0;
  {
    const test::AllocationCount count;
    for (int i = 0; i < 120; ++i) play();
    allocations = count.Get();
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_TRUE(std::isfinite(sum));
  Log::SetEcho(true);
}

}  // namespace
}  // namespace hr
