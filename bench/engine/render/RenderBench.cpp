// Frame cost of a level-sized scene: 2,000 mesh renderers with 20 materials, a shadowed sun,
// point lights and fog at 1280x720, planned headless and drawn with GL (llvmpipe on CI machines),
// with and without 300 UI quads. Counters: draw calls, shadow draw calls, triangles per frame.
// HR_BENCH_SCREENSHOT=path.png writes one frame of the GL scene.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/NullWindow.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace hr {
namespace {

// Prepares a fixed set of draw items once, then submits them afresh to a RenderWorld each frame
// and times the rendering. BenchScene owns the meshes, materials and textures, and its Fill writes
// camera, lights, items and optional UI into the world before each Render. One benchmark runs this
// through a NullRenderer, the other through a real window and renderer, where it also presents and
// waits for the drawing to finish. Both end by copying the last frame's statistics into the
// counters.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// Includes the ground, which takes the first slot, so 1,999 objects are scattered on it.
constexpr int kRenderers = 2000;
constexpr int kMaterials = 20;
constexpr int kUiElements = 300;

// A small tiling texture: two-tone noise in the material's hue.
std::shared_ptr<Texture> MakeTexture(int seed) {
  std::mt19937 random(static_cast<unsigned>(seed));
  Image image = Image::Filled(128, 128, {255, 255, 255, 255});
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Grain lies between 200 and 255, and seam pixels are 70 darker, at 130 to 185. Seams run
      // along rows and columns 0 and 64, which splits the 128-pixel image into four tiles.
      const int grain = 200 + static_cast<int>(random() % 56);
      const bool seam = x % 64 == 0 || y % 64 == 0;
      const auto v = static_cast<std::uint8_t>(seam ? grain - 70 : grain);
      // Equal channels keep the texture grey; the hue is set through the material's colour.
      image.SetPixel(x, y, {v, v, v, 255});
    }
  }
  return Texture::Create("bench texture", std::move(image));
}

struct BenchScene {
  std::vector<std::shared_ptr<Mesh>> meshes;
  std::vector<std::shared_ptr<Material>> materials;
  std::vector<std::shared_ptr<Texture>> textures;
  std::shared_ptr<Mesh> ground = Primitives::Plane({160, 160});
  // Items hold plain pointers to the meshes and materials above, so they are usable only while
  // this scene is alive.
  std::vector<DrawItem> items;
  CameraView camera;

  // allDynamic clears the static flag on everything but the ground, so the same picture can be
  // drawn with and without static items.
  explicit BenchScene(bool allDynamic) {
    // The order counts: kMix below picks from this list by index, with 0 the box and 4 the wall
    // panel.
    meshes = {GetBuiltinMesh("box"), GetBuiltinMesh("cylinder"), GetBuiltinMesh("sphere"),
              GetBuiltinMesh("capsule"), Primitives::Box({4, 3.2f, 0.3f})};
    for (int i = 0; i < 8; ++i) textures.push_back(MakeTexture(i));
    for (int i = 0; i < kMaterials; ++i) {
      auto material = Material::Create("bench " + std::to_string(i));
      const float hue = static_cast<float>(i) / kMaterials;
      material->SetColor(Material::kColor, {0.55f + 0.4f * hue, 0.75f - 0.3f * hue, 0.5f + 0.2f * (1 - hue), 1});
      // Ten of the twenty materials get a main texture. There are eight textures, so the choice
      // wraps: material 18 asks for number 9 and gets number 1.
      if (i % 2 == 0) material->SetTexture(Material::kMainTex, textures[i / 2 % textures.size()]);
      if (i % 5 == 0) material->SetUvSource(UvSource::World);
      if (i % 7 == 3) {
        material->EnableKeyword(Material::kDetailMulX2);
        material->SetTexture(Material::kDetailAlbedoMap, textures[(i + 3) % textures.size()]);
      }
      // Only the last material is transparent. Materials repeat every 20 items, so that makes 100
      // of the 2,000 items.
      if (i == kMaterials - 1) material->SetBlendMode(BlendMode::Transparent);
      materials.push_back(material);
    }
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-75.0f, 75.0f);
    std::uniform_real_distribution<float> turn(0.0f, 6.2831853f);
    DrawItem floor;
    floor.mesh = ground.get();
    floor.material = materials[0].get();
    floor.isStatic = true;
    items.push_back(floor);
    for (int i = 1; i < kRenderers; ++i) {
      DrawItem item;
      // Level materials come with their own shapes (walls, crates, pillars), as in authored levels.
      // Mostly crates and wall panels, some pillars, few round props and characters.
      constexpr int kMix[20] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 4, 1, 1, 2, 2, 3};
      const int material = i % kMaterials;
      // Mesh and material have separate cycles. The factor 7 shares no divisor with 20, so
      // neighbouring materials land on different table entries, and i / kMaterials shifts the
      // choice with each round. For i = 45 the material is 5 and the entry is (35 + 2) % 20 = 17,
      // a sphere. Over all rounds the table's shares hold: 12 in 20 boxes, 3 panels, 2 cylinders,
      // 2 spheres, 1 capsule.
      item.mesh = meshes[kMix[(material * 7 + i / kMaterials) % 20]].get();
      item.material = materials[material].get();
      const glm::vec3 position(spread(random), 0.0f, spread(random));
      // The rotation applies first, about the object's own vertical axis, and the translation then
      // moves it into place, 1 m above the ground plane.
      item.world = glm::rotate(glm::translate(glm::mat4(1.0f), position + glm::vec3(0, 1.0f, 0)), turn(random),
                               glm::vec3(0, 1, 0));
      // The index also selects the material, so the moving tenth uses materials 0 and 10 only.
      item.isStatic = !allDynamic && i % 10 != 0;  // one in ten moves (characters, doors, props)
      items.push_back(item);
    }
    camera.view = glm::lookAt(glm::vec3(-20, 9, 40), glm::vec3(10, 0, -10), glm::vec3(0, 1, 0));
    camera.farClip = 200.0f;
    camera.isMain = true;
    camera.clearColor = {0.55f, 0.65f, 0.8f, 1.0f};
  }

  // Leaves the scene itself unchanged and describes the whole frame again after BeginFrame, so the
  // cost of submitting the items is part of what callers time.
  void Fill(RenderWorld& world, bool withUi, int frame) const {
    world.BeginFrame();
    world.GetEnvironment().fog = FogMode::Linear;
    world.GetEnvironment().fogStartMetres = 40.0f;
    world.GetEnvironment().fogEndMetres = 180.0f;
    world.AddCamera(camera);
    LightData sun;
    sun.direction = glm::normalize(glm::vec3(-0.4f, -1.0f, -0.3f));
    sun.color = {1.0f, 0.93f, 0.8f};
    sun.castsShadows = true;
    world.AddLight(sun);
    for (int i = 0; i < 6; ++i) {
      LightData lamp;
      lamp.type = LightType::Point;
      // The six lamps form a diagonal row from (-20, 3, 10) to (20, 3, -15).
      lamp.position = {i * 8.0f - 20.0f, 3.0f, 10.0f - i * 5.0f};
      lamp.color = {1.0f, 0.8f, 0.5f};
      lamp.intensity = 2.0f;
      lamp.rangeMetres = 8.0f;
      world.AddLight(lamp);
    }
    for (const DrawItem& item : items) {
      DrawItem moved = item;
      // The offset is applied to a copy of the original matrix, so it does not add up over frames.
      // It runs along the item's own z axis from 0 to 0.99 m and starts over every 100 frames;
      // frame 150 gives 0.5 m.
      if (!item.isStatic) moved.world = glm::translate(item.world, glm::vec3(0, 0, 0.01f * (frame % 100)));
      world.AddItem(moved);
    }
    if (!withUi) return;
    // A HUD's worth of quads: panels, icons and text glyphs in a few atlases, some clipped.
    Batch2D& ui = world.GetOverlay();
    for (int i = 0; i < kUiElements; ++i) {
      // Thirty columns 40 pixels apart and ten rows 24 pixels apart; the last quad ends at (1216,
      // 636), inside the 1280 x 720 window.
      const float x = static_cast<float>(i % 30) * 40.0f + 20.0f;
      const float y = static_cast<float>(i / 30) * 24.0f + 400.0f;
      // Each clip spans 60 quads, which is two rows or 48 pixels. Columns from 22 on start at x =
      // 900 or beyond and fall outside it. Push and pop balance because kUiElements is a multiple
      // of 60.
      if (i % 60 == 0) ui.PushClip({0, y, 900, 48});
      // Cycles through no texture, texture 1 and texture 2, so neighbouring quads never share a
      // texture.
      ui.DrawRect({x, y, 36, 20}, {1, 1, 1, 0.8f}, i % 3 == 0 ? nullptr : textures[i % 3].get());
      if (i % 60 == 59) ui.PopClip();
    }
  }
};

// The counters describe the last rendered frame, not an average, so at least one Render must have
// come before.
void Report(benchmark::State& state, const Renderer& renderer) {
  const FrameStats& stats = renderer.GetLastStats();
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["shadow_draws"] = stats.shadowDrawCalls;
  state.counters["ui_draws"] = stats.overlayDrawCalls;
  state.counters["triangles"] = stats.triangles;
  state.counters["items_drawn"] = stats.itemsDrawn;
}

void BM_PlanFrame(benchmark::State& state) {
  const bool withUi = state.range(0) != 0;
  const BenchScene scene(false);
  auto window = CreateNullWindow({.width = kWidth, .height = kHeight});
  // Declared after the window it refers to, so it is destroyed first.
  NullRenderer renderer(*window);
  RenderWorld world;
  int frame = 0;
  for (auto _ : state) {
    scene.Fill(world, withUi, frame++);
    renderer.Render(world);
  }
  Report(state, renderer);
}
BENCHMARK(BM_PlanFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_GlFrame(benchmark::State& state) {
  const bool withUi = state.range(0) != 0;
  const bool allDynamic = state.range(1) != 0;
  std::string error;
  // With vsync off, Present does not wait for a display refresh, which would otherwise set the
  // measured time.
  auto window = OpenWindow({.width = kWidth, .height = kHeight, .highDpi = false, .vsync = false, .hidden = true},
                           error);
  if (window == nullptr) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto renderer = CreateRenderer(*window, error);
  if (renderer == nullptr) {
    state.SkipWithError(error.c_str());
    return;
  }
  const BenchScene scene(allDynamic);
  RenderWorld world;
  scene.Fill(world, withUi, 0);
  renderer->Render(world);  // uploads and shader compiles happen once, outside the timing
  // Waits for the first frame's work to finish, so that it does not spill into the first timed
  // iteration.
  renderer->WaitIdle();
  // Restricted to one of the registered argument pairs, UI on and normal static flags, so the file
  // is written for that scene alone.
  if (const char* path = std::getenv("HR_BENCH_SCREENSHOT"); path != nullptr && withUi && !allDynamic) {
    renderer->SaveScreenshot(path);
  }
  int frame = 0;
  for (auto _ : state) {
    scene.Fill(world, withUi, frame++);
    renderer->Render(world);
    window->Present();
    // Kept inside the timed loop so that the drawing itself is measured and not just the handing
    // over of commands.
    renderer->WaitIdle();
  }
  Report(state, *renderer);
}
// Wall time is used because drawing can run outside the calling thread, where that thread's CPU
// time would miss it. Each case runs for at least two seconds.
BENCHMARK(BM_GlFrame)
    ->ArgNames({"ui", "all_dynamic"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace
}  // namespace hr

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);  // no display needed; a set value wins
  hr::Log::SetEcho(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
