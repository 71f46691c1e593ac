/*
 * Models a window in memory, with no display behind it. Resize and SetDpiScale set a flag that the
 * next PumpEvents hands out and clears, so several changes between two pumps arrive as one event.
 */
#include "engine/render/NullWindow.h"

#include <algorithm>
#include <cmath>

namespace hr {

NullWindow::NullWindow(const WindowDesc& desc)
    : size_{std::max(desc.width, 1), std::max(desc.height, 1)}, fullscreen_(desc.fullscreen),
      title_(desc.title) {}

WindowSize NullWindow::GetDrawableSize() const {
  return {static_cast<int>(std::lround(size_.width * dpiScale_)),
          static_cast<int>(std::lround(size_.height * dpiScale_))};
}

WindowEvents NullWindow::PumpEvents() {
  const WindowEvents events = pending_;
  pending_ = {};
  return events;
}

void NullWindow::Resize(int width, int height) {
  size_ = {std::max(width, 1), std::max(height, 1)};
  pending_.resized = true;
}

void NullWindow::SetDpiScale(float scale) {
  dpiScale_ = std::max(scale, 0.1f);
  // Counts as a resize because the drawable size follows the scale, though the window size stays
  // the same.
  pending_.resized = true;
}

std::unique_ptr<NullWindow> CreateNullWindow(const WindowDesc& desc) {
  return std::make_unique<NullWindow>(desc);
}

}  // namespace hr
