// A steady frame, one whose scene did not change, allocates nothing on the heap.
#include <gtest/gtest.h>

#include "engine/render/NullRenderer.h"
#include "engine/render/NullWindow.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "tests/engine/render/RenderTestScene.h"
#include "tests/support/AllocationCounter.h"

namespace hr {
namespace {

using test::Item;
using test::LookAt;
using test::Place;

// A scene with every kind of batch: static, instanced, transparent, shadows, point lights, 2D.
void BuildFrame(RenderWorld& world, const Mesh& box, const Mesh& sphere, const Material& solid,
                const Material& glass, const Texture& icon) {
  // Built afresh each frame with identical content, so that the world and the renderer see the
  // same amount of work every time.
  world.BeginFrame();
  world.AddCamera(LookAt({0, 8, 25}));
  LightData sun;
  sun.castsShadows = true;
  sun.direction = {0.4f, -1, 0.3f};
  world.AddLight(sun);
  LightData lamp;
  lamp.type = LightType::Point;
  world.AddLight(lamp);
  // Ten columns and five rows: i = 37 lands at x = 7 * 2 - 10 = 4 and z = 3 * -2 = -6. Odd items
  // are boxes and even ones spheres, and the flag i < 25 splits both meshes into two groups.
  for (int i = 0; i < 50; ++i) {
    world.AddItem(Item(i % 2 ? box : sphere, solid, Place({i % 10 * 2.0f - 10, 0, i / 10 * -2.0f}), 0, i < 25));
  }
  world.AddItem(Item(box, glass, Place({0, 2, 0})));
  world.AddItem(Item(box, glass, Place({2, 2, -3})));
  world.GetOverlay().PushClip({0, 0, 100, 100});
  // Textured and plain rectangles alternate, so neighbours differ in texture. The last one starts
  // at x = 76, inside the clip of 100.
  for (int i = 0; i < 20; ++i) world.GetOverlay().DrawRect({i * 4.0f, 0, 4, 4}, {1, 1, 1, 1}, i % 2 ? &icon : nullptr);
  world.GetOverlay().PopClip();
}

// The world and the renderer live through both loops, so that storage grown in the three warm-up
// frames is there for the five counted ones. A world made per frame would bring its own
// allocations into the count.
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
  // Declared outside the block so that the result outlives the counter, and the expectations below
  // stay out of the counted span.
  long allocations = 0;
  {
    const test::AllocationCount count;
    for (int frame = 0; frame < 5; ++frame) {
      BuildFrame(world, *box, *sphere, *solid, *glass, *icon);
      renderer.Render(world);
    }
    allocations = count.Get();
  }
  EXPECT_EQ(allocations, 0);
  // Guards against an empty pass: a renderer that drew nothing would also allocate nothing.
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
  // A machine without GL skips the test, but once a window is open, a renderer that cannot be made
  // is a failure.
  if (window == nullptr) GTEST_SKIP() << "no GL context can be made here: " << error;
  auto renderer = CreateRenderer(*window, error);
  ASSERT_NE(renderer, nullptr) << error;
  ExpectSteadyFramesDoNotAllocate(*renderer);
}

}  // namespace
}  // namespace hr
