// The headless twin of the window: keeps size, title, fullscreen flag and presented frames, and
// reports the events a test or scenario injects, with no display and no GL.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/Window.h"

namespace hr {

class NullWindow final : public Window {
public:
  explicit NullWindow(const WindowDesc& desc);

  GraphicsApi GetGraphicsApi() const override { return GraphicsApi::None; }
  WindowSize GetSize() const override { return size_; }
  WindowSize GetDrawableSize() const override;
  void SetFullscreen(bool fullscreen) override { fullscreen_ = fullscreen; }
  bool IsFullscreen() const override { return fullscreen_; }
  void SetTitle(std::string_view title) override { title_ = title; }
  WindowEvents PumpEvents() override;
  void Present() override { ++presentedFrames_; }

  const std::string& GetTitle() const { return title_; }
  std::uint64_t GetPresentedFrames() const { return presentedFrames_; }

  // Injected events, reported by the next PumpEvents.
  void RequestQuit() { pending_.quitRequested = true; }
  void Resize(int width, int height);
  // Pretends to be a high-DPI screen: the drawable gets `scale` pixels per point.
  void SetDpiScale(float scale);

private:
  WindowSize size_;
  float dpiScale_ = 1.0f;
  bool fullscreen_ = false;
  std::string title_;
  std::uint64_t presentedFrames_ = 0;
  WindowEvents pending_;
};

std::unique_ptr<NullWindow> CreateNullWindow(const WindowDesc& desc = {});

}  // namespace hr
