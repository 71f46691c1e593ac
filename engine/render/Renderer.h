// The renderer: draws a RenderWorld into a window, through OpenGL or, for a headless window, as
// its twin that plans the same frame (culling, batching, draw-call counts) and draws nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/FramePlan.h"
#include "engine/render/FramePlanner.h"
#include "engine/render/Image.h"
#include "engine/render/RenderWorld.h"

namespace hr {

class Window;

// The lowest share of the window's pixels the 3D scene is drawn at (Renderer::SetResolutionScale).
inline constexpr float kMinResolutionScale = 0.5f;

class Renderer {
public:
  virtual ~Renderer() = default;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Plans and draws one frame of `world` into the window's drawable area. The world's resources
  // must stay alive until this returns.
  void Render(const RenderWorld& world);

  // Reads back the frame just rendered, rows top to bottom. Call after Render and before the
  // window's Present. False when there are no pixels (headless) or the read fails.
  virtual bool CaptureFrame(Image& out) = 0;
  // CaptureFrame, then writes it as a PNG file. False, with one log line, on failure.
  bool SaveScreenshot(const std::string& path);

  // Blocks until every frame submitted so far is drawn (frame timing, benchmarks). Presenting
  // alone may not wait: an offscreen surface lets the software rasteriser run frames behind.
  virtual void WaitIdle() = 0;

  virtual bool IsHeadless() const = 0;
  // "OpenGL 4.5 (Core Profile) Mesa 22.3.6 on llvmpipe", or "headless".
  virtual const std::string& GetDescription() const = 0;

  // Size of what this renderer draws into, in pixels.
  glm::ivec2 GetDrawableSize() const;

  // Share of the window's pixels the 3D scene is drawn at from the next frame, clamped to
  // 0.5..1; the scene is then stretched to the window and the 2D layer drawn on top at full
  // size. A value that is not a number keeps the current scale, with one log line.
  void SetResolutionScale(float scale);
  float GetResolutionScale() const { return resolutionScale_; }

  const FramePlan& GetLastFrame() const { return planner_.GetPlan(); }
  const FrameStats& GetLastStats() const { return planner_.GetPlan().stats; }
  std::uint64_t GetFrameCount() const { return frameCount_; }

protected:
  explicit Renderer(Window& window) : window_(window) {}
  virtual void Draw(const RenderWorld& world, const FramePlan& plan) = 0;
  // Plans every later frame with a depth pre-pass (FramePlanner::SetDepthPrepass).
  void SetDepthPrepass(bool enabled) { planner_.SetDepthPrepass(enabled); }

  Window& window_;

private:
  FramePlanner planner_;
  std::uint64_t frameCount_ = 0;
  float resolutionScale_ = 1.0f;
};

// The GL renderer for a window with a GL context, the headless twin for a headless window.
// Null when the GL renderer cannot start (missing functions, shaders that do not compile), with
// the reason in `error`.
std::unique_ptr<Renderer> CreateRenderer(Window& window, std::string& error);

}  // namespace hr
