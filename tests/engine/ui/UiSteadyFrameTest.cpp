// A steady UI frame (nothing changed, the mouse resting on a button) allocates nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/render/NullRenderer.h"
#include "engine/render/NullWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

// GCC pairs the replaced operators below with its built-in ones and warns about a mismatch that
// is not there: both sides of the pair are replaced here.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* CountedAllocation(std::size_t size) noexcept {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
}  // namespace

void* operator new(std::size_t size) {
  if (void* p = CountedAllocation(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = CountedAllocation(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace hr::test {
namespace {

class UiSteadyFrameTest : public UiTestScene {
protected:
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
  play->colors.fadeDuration = 0.1f;
  MakeBox("Label", &play->GetGameObject(), 0, 0, 200, 80)->AddComponent<Text>()->text = "开始游戏 Play";
  GameObject* bar = MakeBox("Loading", canvas, 100, 600, 600, 30);
  bar->AddComponent<UiImage>();
  auto* slider = bar->AddComponent<Slider>();
  GameObject* fill = MakeBox("Fill", bar, 0, 0, 0, 0);
  fill->AddComponent<UiImage>()->color = Color::Red();
  slider->fillRect = fill->GetComponent<RectTransform>();
  slider->SetValue(0.4f);
  ui.PointerMove(kMousePointerId, {150, 150});
  Frame(10);  // baked glyphs, grown buffers, finished fades

  allocations = 0;
  counting = true;
  Frame(5);
  counting = false;
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_EQ(play->GetState(), SelectionState::Highlighted);
  EXPECT_GT(renderSystem.GetOverlay().GetQuadCount(), 10u);
}

}  // namespace
}  // namespace hr::test
