/*
 * Loads one scene in the calling process, times it, and returns the results as named figures in a
 * map. RunLevel applies the scene's options, starts a backend and a Runtime over a throwaway
 * store, then times the load and the first frame. If frames are asked for, the start script first
 * plays the game to the point worth measuring, and a FrameSeries then collects each frame's time
 * and drawing counts. Script frames and measured frames go through the same step function, so both
 * advance the game identically. Once the devices are up, later failures clear a flag instead of
 * returning, so the shutdown steps at the end still run.
 */
#include "bench/app/LevelRun.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numeric>

#include "engine/app/AppBackend.h"
#include "engine/app/AppHooks.h"
#include "engine/app/AppInfo.h"
#include "engine/app/Scenario.h"
#include "engine/app/ScenarioHooks.h"
#include "engine/app/ScenarioRunner.h"
#include "engine/render/Batch2D.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scenes/SceneFiles.h"
#include "engine/store/Store.h"

namespace hr {
namespace {

using Clock = std::chrono::steady_clock;

// Game time moves by this fixed step per frame however long the frame really took, so a slow
// machine simulates the same frames as a fast one.
constexpr float kFrameSeconds = 1.0f / 60.0f;

// User plus system time summed over all threads of the process, so it can grow faster than the
// wall clock. For example, 2 s and 500000 µs count as 2500 ms.
double ProcessCpuMilliseconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Frame times and what each frame drew, reduced to the report's figures.
class FrameSeries {
public:
  // Reserving up front keeps the vectors from reallocating in the middle of the measured frames.
  explicit FrameSeries(std::size_t frames) {
    milliseconds_.reserve(frames);
    triangles_.reserve(frames);
    viewTriangles_.reserve(frames);
    drawCalls_.reserve(frames);
    overlayScreens_.reserve(frames);
    pointLights_.reserve(frames);
    directionalLights_.reserve(frames);
    shadowMap_.reserve(frames);
  }

  // Call once per frame after the renderer is idle, since it reads the last frame's statistics and
  // plan.
  void Add(double milliseconds, const Renderer& renderer, const Batch2D& overlay) {
    const FrameStats& stats = renderer.GetLastStats();
    // The camera's own triangles: the shadow pass and the depth pre-pass draw some twice.
    const FramePlan& frame = renderer.GetLastFrame();
    std::uint32_t repeatedTriangles = 0;
    for (const DrawBatch& batch : frame.GetShadowBatches()) repeatedTriangles += batch.GetTriangleCount();
    for (std::size_t v = 0; v < frame.views.size(); ++v) {
      if (!frame.views[v].depthPrepass) continue;
      const auto batches = frame.GetViewBatches(v);
      // Only the first opaqueBatchCount batches are counted as drawn twice, which relies on a
      // view's opaque batches coming first in its list.
      for (std::uint32_t i = 0; i < frame.views[v].opaqueBatchCount; ++i) {
        repeatedTriangles += batches[i].GetTriangleCount();
      }
    }
    milliseconds_.push_back(milliseconds);
    triangles_.push_back(stats.triangles);
    // With 30000 triangles drawn, 4000 of them in the shadow pass and 6000 in the pre-pass, this
    // records 20000.
    viewTriangles_.push_back(stats.triangles - repeatedTriangles);  // the 2D layer included
    drawCalls_.push_back(stats.drawCalls);
    // The 2D layer's quads as screens' worth of pixels (clipping aside): fill the UI costs.
    double pixels = 0.0;
    const auto vertices = overlay.GetVertices();
    // Four vertices make a quad. The cross product of the edges from corner 0 to corners 1 and 3
    // gives its area even when rotated, and the absolute value ignores winding: edges (100, 0) and
    // (0, 50) give 5000 pixels.
    for (std::size_t v = 0; v + 3 < vertices.size(); v += 4) {
      const glm::vec2 across = vertices[v + 1].position - vertices[v].position;
      const glm::vec2 down = vertices[v + 3].position - vertices[v].position;
      pixels += std::abs(across.x * down.y - across.y * down.x);
    }
    const glm::ivec2 screen = renderer.GetDrawableSize();
    // Overlapping quads each count in full, so the value can exceed 1. 460800 pixels on a 1280x720
    // screen give 0.5; the lower bound of 1 avoids dividing by zero when the drawable has no size.
    overlayScreens_.push_back(pixels / std::max(1, screen.x * screen.y));
    pointLights_.push_back(frame.views.empty() ? 0 : frame.views[0].pointLightCount);
    directionalLights_.push_back(frame.views.empty() ? 0 : frame.views[0].directionalLightCount);
    shadowMap_.push_back(frame.shadow.enabled ? frame.shadow.mapSize : 0);
  }

  void Report(RunValues& out) const {
    // Without samples no figure is written; the mean, the percentile index and Spread all need at
    // least one.
    if (milliseconds_.empty()) return;
    std::vector<double> sorted = milliseconds_;
    std::sort(sorted.begin(), sorted.end());
    const double mean = std::accumulate(sorted.begin(), sorted.end(), 0.0) / sorted.size();
    // Nearest-rank percentile, turned into a zero-based index: 50 frames give ceil(47.5) - 1 = 47,
    // the 48th shortest time. A single frame gives index 0.
    const auto p95 = static_cast<std::size_t>(std::ceil(0.95 * sorted.size())) - 1;
    out["frame_mean_ms"] = mean;
    out["frame_p95_ms"] = sorted[p95];
    out["frame_max_ms"] = sorted.back();
    // Derived from the mean frame time, not averaged over per-frame rates: a mean of 20 ms gives
    // 50.
    out["fps"] = 1000.0 / mean;
    Spread("triangles", triangles_, out);
    Spread("view_triangles", viewTriangles_, out);
    Spread("draw_calls", drawCalls_, out);
    Spread("overlay_screens", overlayScreens_, out);
    Spread("point_lights", pointLights_, out);
    Spread("directional_lights", directionalLights_, out);
    Spread("shadow_map", shadowMap_, out);
  }

private:
  // Writes two keys per series, such as draw_calls_mean and draw_calls_max. The values must not be
  // empty.
  static void Spread(const std::string& name, const std::vector<double>& values, RunValues& out) {
    out[name + "_mean"] = std::accumulate(values.begin(), values.end(), 0.0) / values.size();
    out[name + "_max"] = *std::max_element(values.begin(), values.end());
  }

  // Add appends one entry to each of these vectors, so the same index means the same frame in all
  // of them.
  std::vector<double> milliseconds_;
  std::vector<double> triangles_;
  std::vector<double> viewTriangles_;
  std::vector<double> drawCalls_;
  std::vector<double> overlayScreens_;
  std::vector<double> pointLights_;
  std::vector<double> directionalLights_;
  std::vector<double> shadowMap_;
};

// The run's own data directory: a fresh store, as on a first start, removed afterwards.
class ScratchDirectory {
public:
  // The process id in the name keeps runs in different processes out of each other's data.
  ScratchDirectory()
      : path_(std::filesystem::temp_directory_path() / Str("hr-level-bench-", getpid())) {
    std::filesystem::create_directories(path_);
  }
  ~ScratchDirectory() {
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

private:
  std::filesystem::path path_;
};

// Stops at the first option that is unknown or refused; those before it have already been handled.
bool ApplyOptions(const SceneCase& scene, std::string& error) {
  for (const auto& [name, value] : scene.options) {
    const AppOption* option = AppHooks::FindOption(name);
    if (option == nullptr || !option->handler(value)) {
      error = "the program does not take " + name + " " + value;
      return false;
    }
  }
  return true;
}

// Parsing and resolving add to the same error list, and only the first entry is reported.
bool ParseScript(const std::string& text, ScenarioScript& script, std::string& error) {
  std::vector<ScenarioError> errors;
  script = ScenarioScript::Parse(text, errors);
  ScenarioRunner::Resolve(script, errors);
  if (errors.empty()) return true;
  error = "start script: " + errors.front().Format();
  return false;
}

}  // namespace

// Returns false with the reason in error; out may then still hold figures taken before the
// failure. request.scene must not be null, and playFrames of 0 measures the load alone, leaving
// the start script unparsed.
bool RunLevel(const RunRequest& request, RunValues& out, std::string& error) {
  const SceneCase& scene = *request.scene;
  if (!ApplyOptions(scene, error)) return false;
  ScenarioScript startScript;
  if (request.playFrames > 0 && !ParseScript(scene.startScript, startScript, error)) return false;

  AppBackendSettings settings;
  settings.headless = !request.window;
  settings.width = request.width;
  settings.height = request.height;
  std::unique_ptr<AppBackend> backend = AppBackends::Create(settings);
  if (backend == nullptr) {
    error = "this build has no device backend";
    return false;
  }
  // Declared before the store and outside the runtime's block, so destruction runs runtime, store,
  // directory, and the files go last.
  const ScratchDirectory dataDirectory;
  Store store;
  store.Open(dataDirectory.Path());

  bool ok = true;
  {
    Runtime runtime(1);
    runtime.SetService<Store>(&store);
    for (const std::string& root : scene.contentRoots) runtime.GetAssets().AddRoot(root);
    runtime.GetAssets().AddRoot(std::filesystem::path(HR_SOURCE_DIR) / "content");
    runtime.GetAssets().AddRoot(std::filesystem::path(HR_GENERATED_CONTENT_DIR));
    if (!backend->Start(runtime)) {
      error = "the devices did not start (the log says why)";
      return false;
    }
    AppInfo info{!request.window, true, kFrameSeconds};
    runtime.SetService<AppInfo>(&info);
    AppHooks::RunStart(runtime);
    RenderSystem* renderSystem = runtime.GetService<RenderSystem>();
    if (!InstallSceneFiles(runtime) || renderSystem == nullptr) {
      error = "no build list, or no renderer";
      ok = false;
    }
    // Null after a failed setup; each use below is guarded by ok.
    Renderer* renderer = ok ? &renderSystem->GetRenderer() : nullptr;
    // One whole frame: events, simulation, presentation. Returns false once a quit is requested,
    // which is how the scenario runner learns of it.
    const auto step = [&] {
      if (!backend->PumpEvents()) runtime.Quit(0);
      runtime.Tick(kFrameSeconds);
      backend->EndFrame();
      return !runtime.IsQuitRequested();
    };

    // File to first frame: the scene is read, built and created, then its first frame is
    // simulated, drawn to the end and presented.
    if (ok) {
      const Clock::time_point start = Clock::now();
      ok = runtime.LoadNow(SceneRequest::ByName(scene.scene));
      out["scene_ms"] = MillisecondsSince(start);
      if (!ok) error = "scene " + scene.scene + " did not load (the log says why)";
    }
    if (ok) {
      const Clock::time_point start = Clock::now();
      step();
      // Waiting inside the timed span counts the drawing itself, not just the handing over of
      // commands.
      renderer->WaitIdle();
      out["first_frame_ms"] = MillisecondsSince(start);
      out["load_ms"] = out["scene_ms"] + out["first_frame_ms"];
    }

    if (ok && request.playFrames > 0) {
      ScenarioRunner runner(runtime, ScenarioHooks::Installed(), kFrameSeconds, step);
      const ScenarioOutcome outcome = runner.Run(startScript);
      // The quit flag is checked as well, because the game can quit without the script reporting a
      // failure.
      if (outcome.exitCode != 0 || runtime.IsQuitRequested()) {
        error = "start script: " + (outcome.message.empty() ? "the game quit" : outcome.message);
        ok = false;
      }
    }
    if (ok && request.playFrames > 0) {
      const auto frames = static_cast<std::size_t>(request.playFrames);
      FrameSeries series(frames);
      // Finishes drawing left over from the script, so the first measured frame does not pay for
      // it.
      renderer->WaitIdle();
      const double cpuBefore = ProcessCpuMilliseconds();
      for (std::size_t i = 0; i < frames; ++i) {
        const Clock::time_point start = Clock::now();
        step();
        renderer->WaitIdle();
        // The elapsed time is taken before Add's body runs, so the bookkeeping stays out of the
        // frame time, though it does count in the processor time.
        series.Add(MillisecondsSince(start), *renderer, renderSystem->GetOverlay());
      }
      // Processor time of every thread (the rasteriser's included): what a frame costs whatever
      // else the machine runs, where the wall clock also counts the waits for a busy machine.
      out["cpu_ms_per_frame"] = (ProcessCpuMilliseconds() - cpuBefore) / static_cast<double>(frames);
      series.Report(out);
    }

    // Reached after failed loads and scripts too. The quit hooks run before the save so that what
    // they change in the store is written, and the backend stops while the runtime still exists.
    runtime.RunQuitHooks();
    AppHooks::RunQuit(runtime);
    store.Save();
    backend->Stop(runtime);
  }
  return ok;
}

}  // namespace hr
