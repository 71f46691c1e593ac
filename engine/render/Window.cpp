/*
 * Divides drawable pixels by screen points across the width; a zero-point width gives 1.
 */
#include "engine/render/Window.h"

namespace hr {

float Window::GetDpiScale() const {
  const WindowSize points = GetSize();
  const WindowSize pixels = GetDrawableSize();
  return points.width > 0 ? static_cast<float>(pixels.width) / static_cast<float>(points.width) : 1.0f;
}

}  // namespace hr
