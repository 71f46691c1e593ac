/*
 * Holds the steps common to both renderers: each frame is planned first, then passed to the
 * subclass's Draw, so the headless one yields the same kind of plan and statistics. Also picks
 * which of the two to create.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Str.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Window.h"
#include "engine/render/gl/GlRenderer.h"

namespace hr {

void Renderer::Render(const RenderWorld& world) {
  // Read anew each frame, so a resized window is planned at its current size.
  const WindowSize size = window_.GetDrawableSize();
  const FramePlan& plan = planner_.Build(world, size.width, size.height);
  Draw(world, plan);
  ++frameCount_;
}

bool Renderer::SaveScreenshot(const std::string& path) {
  Image image;
  if (!CaptureFrame(image)) {
    Log::Error(Str("cannot take screenshot \"", path, "\": ",
                   IsHeadless() ? "the headless renderer has no pixels" : "reading the frame failed"));
    return false;
  }
  if (!image.SavePng(path)) return false;
  Log::Info(Str("screenshot ", image.width, "x", image.height, " written to \"", path, "\""));
  return true;
}

glm::ivec2 Renderer::GetDrawableSize() const {
  const WindowSize size = window_.GetDrawableSize();
  return {size.width, size.height};
}

void Renderer::SetResolutionScale(float scale) {
  // Tested before the clamp because NaN fails every comparison and would pass through it; 0.25
  // becomes 0.5 and 2 becomes 1.
  if (std::isnan(scale)) {
    Log::WarnOnce("render:scale-nan", "render: a resolution scale that is not a number is ignored");
    return;
  }
  resolutionScale_ = std::clamp(scale, kMinResolutionScale, 1.0f);
}

bool NullRenderer::CaptureFrame(Image&) { return false; }

std::unique_ptr<Renderer> CreateRenderer(Window& window, std::string& error) {
  // Decided before any GL work; this path leaves `error` untouched.
  if (window.IsHeadless()) return std::make_unique<NullRenderer>(window);
  return CreateGlRenderer(window, error);
}

}  // namespace hr
