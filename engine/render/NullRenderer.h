// The headless twin of the renderer: plans every frame exactly as the GL renderer does, so the
// frame's draw calls, culled items and batches can be checked with no display, and draws nothing.
#pragma once

#include <string>

#include "engine/render/Renderer.h"

namespace hr {

class NullRenderer final : public Renderer {
public:
  explicit NullRenderer(Window& window) : Renderer(window) {}

  bool CaptureFrame(Image& out) override;
  void WaitIdle() override {}
  bool IsHeadless() const override { return true; }
  const std::string& GetDescription() const override { return description_; }

private:
  void Draw(const RenderWorld&, const FramePlan&) override {}

  std::string description_ = "headless";
};

}  // namespace hr
