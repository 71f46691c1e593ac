// A steady UI frame (nothing changed, the mouse resting on a button) allocates nothing.
#include <gtest/gtest.h>

#include "engine/render/NullRenderer.h"
#include "engine/render/NullWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"
#include "tests/support/AllocationCounter.h"

namespace hr::test {
namespace {

class UiSteadyFrameTest : public UiTestScene {
protected:
  // The order of these members matters: the renderer is built on the window and the render system
  // on the renderer, and they are destroyed in reverse.
  std::unique_ptr<NullWindow> window = CreateNullWindow({.width = 1280, .height = 720});
  NullRenderer renderer{*window};
  RenderSystem renderSystem{runtime, renderer};
};

TEST_F(UiSteadyFrameTest, ASteadyFrameAllocatesNothing) {
  GameObject* canvas = MakeCanvas("Canvas");
  UiImage* panel = MakeImage("Panel", canvas, 100, 100, 600, 400);
  panel->sprite = runtime.GetAssets().Load<Sprite>("builtin:panel");
  panel->imageType = ImageType::Sliced;
  Button* play = MakeButton("Play", &panel->GetGameObject(), 20, 20);
  // MakeButton sets the fade to zero; this gives the highlight a real one. At 1/60 s a frame it
  // lasts about 6 frames, inside the 10 warm-up frames.
  play->colors.fadeDuration = 0.1f;
  MakeBox("Label", &play->GetGameObject(), 0, 0, 200, 80)->AddComponent<Text>()->text = "开始游戏 Play";
  GameObject* bar = MakeBox("Loading", canvas, 100, 600, 600, 30);
  bar->AddComponent<UiImage>();
  auto* slider = bar->AddComponent<Slider>();
  GameObject* fill = MakeBox("Fill", bar, 0, 0, 0, 0);
  fill->AddComponent<UiImage>()->color = Color::Red();
  slider->fillRect = fill->GetComponent<RectTransform>();
  slider->SetValue(0.4f);
  // The button covers 120 to 320 across and 120 to 200 down, so the pointer lands on it. It is
  // sent once and stays there through the measured frames.
  ui.PointerMove(kMousePointerId, {150, 150});
  Frame(10);  // baked glyphs, grown buffers, finished fades

  long allocations = 0;
  {
    // The count is read before this scope closes and before the expectations run, so only the five
    // frames are measured.
    const AllocationCount count;
    Frame(5);
    allocations = count.Get();
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(play->GetState(), SelectionState::Highlighted);
  // Shows that the frames really drew the UI; an empty overlay could also pass the allocation
  // check.
  EXPECT_GT(renderSystem.GetOverlay().GetQuadCount(), 10u);
}

}  // namespace
}  // namespace hr::test
