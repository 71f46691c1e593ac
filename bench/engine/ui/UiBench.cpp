// Per-frame cost of a menu-sized UI: 300 elements (25 rounded panels, each with a title, three
// labelled buttons, two icons and a bar) laid out and turned into quads for the renderer's 2D
// layer at 1280x720, headless. Counters: elements (graphics drawn), quads per frame.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Batch2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"

namespace hr {
namespace {

constexpr int kPanels = 25;  // 12 graphics each

GameObject* Box(Scene& scene, GameObject* parent, float x, float y, float w, float h) {
  GameObject* object = scene.CreateObject("Box", parent ? &parent->GetTransform() : nullptr);
  auto* rect = object->AddComponent<RectTransform>();
  rect->anchorMin = rect->anchorMax = rect->pivot = Vec2(0.0f);
  rect->anchoredPosition = {x, y};
  rect->sizeDelta = {w, h};
  return object;
}

struct BenchUi {
  Runtime runtime;
  UiSystem ui{runtime};
  std::vector<Text*> titles;

  BenchUi() {
    Log::SetEcho(false);
    Scene& scene = runtime.CreateActiveScene("bench");
    GameObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    const auto panelSprite = runtime.GetAssets().Load<Sprite>("builtin:panel");
    const auto roundSprite = runtime.GetAssets().Load<Sprite>("builtin:circle");
    for (int p = 0; p < kPanels; ++p) {
      GameObject* panel = Box(scene, canvas, float(p % 5) * 250.0f + 15.0f, float(p / 5) * 140.0f + 10.0f, 240, 130);
      auto* back = panel->AddComponent<UiImage>();
      back->sprite = panelSprite;
      back->imageType = ImageType::Sliced;
      back->color = {0.08f, 0.09f, 0.12f, 0.85f};
      Text* title = Box(scene, panel, 10, 5, 220, 30)->AddComponent<Text>();
      title->text = p % 2 ? "关卡 " + std::to_string(p + 1) : "Level " + std::to_string(p + 1);
      title->fontSize = 20;
      titles.push_back(title);
      for (int b = 0; b < 3; ++b) {
        GameObject* button = Box(scene, panel, 10.0f + b * 75.0f, 40, 70, 48);
        auto* face = button->AddComponent<UiImage>();
        face->sprite = panelSprite;
        face->imageType = ImageType::Sliced;
        button->AddComponent<Button>();
        Text* label = Box(scene, button, 0, 0, 70, 48)->AddComponent<Text>();
        label->text = b == 0 ? "开始" : b == 1 ? "Retry" : "Menu";
        label->alignment = TextAnchor::MiddleCenter;
        label->fontSize = 18;
      }
      for (int i = 0; i < 2; ++i) {
        Box(scene, panel, 10.0f + i * 30.0f, 95, 24, 24)->AddComponent<UiImage>()->sprite = roundSprite;
      }
      GameObject* bar = Box(scene, panel, 80, 100, 150, 16);
      bar->AddComponent<UiImage>()->color = {0.2f, 0.2f, 0.2f, 1};
      auto* slider = bar->AddComponent<Slider>();
      GameObject* fill = Box(scene, bar, 0, 0, 0, 0);
      fill->AddComponent<UiImage>()->color = {1.0f, 0.7f, 0.1f, 1};
      slider->fillRect = fill->GetComponent<RectTransform>();
      slider->SetValue(float(p) / kPanels);
    }
    runtime.Tick(1.0f / 60.0f);  // bakes the glyphs
  }
};

// Layout, the controls' looks, every graphic's quads and the copy into the 2D layer.
void BM_UiFrame(benchmark::State& state) {
  BenchUi bench;
  Batch2D batch;
  for (auto _ : state) {
    batch.Clear();
    bench.ui.BuildDrawList();
    bench.ui.GetDrawList().WriteTo(batch);
    benchmark::DoNotOptimize(batch.GetQuadCount());
  }
  std::size_t graphics = 0;
  for (const UiNode& node : bench.ui.GetLayout().GetNodes()) graphics += node.graphic ? 1 : 0;
  state.counters["elements"] = double(graphics);
  state.counters["quads"] = double(batch.GetQuadCount());
}
BENCHMARK(BM_UiFrame)->Unit(benchmark::kMicrosecond);

// The UI's own part: layout, looks and quads, without the copy into the renderer's layer.
void BM_UiBuildDrawList(benchmark::State& state) {
  BenchUi bench;
  for (auto _ : state) {
    bench.ui.BuildDrawList();
    benchmark::DoNotOptimize(bench.ui.GetDrawList().GetQuads().data());
  }
}
BENCHMARK(BM_UiBuildDrawList)->Unit(benchmark::kMicrosecond);

// The layout pass alone (what a pointer event costs when the UI changed since the last pass).
void BM_UiLayout(benchmark::State& state) {
  BenchUi bench;
  for (auto _ : state) {
    bench.ui.UpdateLayout();
    benchmark::DoNotOptimize(bench.ui.GetLayout().GetNodes().data());
  }
}
BENCHMARK(BM_UiLayout)->Unit(benchmark::kMicrosecond);

// A frame in which five titles change their text (counters, timers): those are laid out again.
void BM_UiFrameWithChangingTexts(benchmark::State& state) {
  BenchUi bench;
  Batch2D batch;
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (int i = 0; i < 5; ++i) bench.titles[std::size_t(i)]->text = std::to_string(frame % 100 + i) + " 分";
    batch.Clear();
    bench.ui.BuildDrawList();
    bench.ui.GetDrawList().WriteTo(batch);
    benchmark::DoNotOptimize(batch.GetQuadCount());
  }
}
BENCHMARK(BM_UiFrameWithChangingTexts)->Unit(benchmark::kMicrosecond);

// A whole runtime frame with the UI (no renderer): hooks, hover refresh, layout and quads.
void BM_UiRuntimeTick(benchmark::State& state) {
  BenchUi bench;
  bench.ui.PointerMove(kMousePointerId, {100, 80});
  for (auto _ : state) bench.runtime.Tick(1.0f / 60.0f);
}
BENCHMARK(BM_UiRuntimeTick)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hr

BENCHMARK_MAIN();
