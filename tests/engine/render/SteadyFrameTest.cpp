// A steady frame, one whose scene did not change, allocates nothing on the heap.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/render/NullRenderer.h"
#include "engine/render/NullWindow.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "tests/engine/render/RenderTestScene.h"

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

namespace hr {
namespace {

using test::Item;
using test::LookAt;
using test::Place;

// A scene with every kind of batch: static, instanced, transparent, shadows, point lights, 2D.
void BuildFrame(RenderWorld& world, const Mesh& box, const Mesh& sphere, const Material& solid,
                const Material& glass, const Texture& icon) {
  world.BeginFrame();
  world.AddCamera(LookAt({0, 8, 25}));
  LightData sun;
  sun.castsShadows = true;
  sun.direction = {0.4f, -1, 0.3f};
  world.AddLight(sun);
  LightData lamp;
  lamp.type = LightType::Point;
  world.AddLight(lamp);
  for (int i = 0; i < 50; ++i) {
    world.AddItem(Item(i % 2 ? box : sphere, solid, Place({i % 10 * 2.0f - 10, 0, i / 10 * -2.0f}), 0, i < 25));
  }
  world.AddItem(Item(box, glass, Place({0, 2, 0})));
  world.AddItem(Item(box, glass, Place({2, 2, -3})));
  world.GetOverlay().PushClip({0, 0, 100, 100});
  for (int i = 0; i < 20; ++i) world.GetOverlay().DrawRect({i * 4.0f, 0, 4, 4}, {1, 1, 1, 1}, i % 2 ? &icon : nullptr);
  world.GetOverlay().PopClip();
}

void ExpectSteadyFramesDoNotAllocate(Renderer& renderer) {
  const auto box = Primitives::Box();
  const auto sphere = Primitives::Sphere();
  const auto solid = Material::Create("solid");
  const auto glass = Material::Create("glass");
  glass->SetBlendMode(BlendMode::Transparent);
  const auto icon = Texture::Create("icon", Image::Filled(2, 2, {255, 255, 255, 255}));
  RenderWorld world;
  for (int warmUp = 0; warmUp < 3; ++warmUp) {
    BuildFrame(world, *box, *sphere, *solid, *glass, *icon);
    renderer.Render(world);
  }
  allocations = 0;
  counting = true;
  for (int frame = 0; frame < 5; ++frame) {
    BuildFrame(world, *box, *sphere, *solid, *glass, *icon);
    renderer.Render(world);
  }
  counting = false;
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_GT(renderer.GetLastStats().drawCalls, 5u);
}

TEST(SteadyFrameTest, TheHeadlessRendererAllocatesNothing) {
  auto window = CreateNullWindow();
  NullRenderer renderer(*window);
  ExpectSteadyFramesDoNotAllocate(renderer);
}

TEST(SteadyFrameTest, TheGlRendererAllocatesNothingOfItsOwn) {
  std::string error;
  auto window = OpenWindow({.width = 64, .height = 64, .vsync = false, .hidden = true}, error);
  if (window == nullptr) GTEST_SKIP() << "no GL context can be made here: " << error;
  auto renderer = CreateRenderer(*window, error);
  ASSERT_NE(renderer, nullptr) << error;
  ExpectSteadyFramesDoNotAllocate(*renderer);
}

}  // namespace
}  // namespace hr
