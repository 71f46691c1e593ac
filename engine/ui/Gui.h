// Gui: immediate drawing in screen space from OnGui hooks (the crosshair), over the canvases.
#pragma once

#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace hr {

class Texture;
class UiSystem;

// Calls are valid inside OnGui only; elsewhere they draw nothing (one log line). Rectangles are
// screen pixels, origin top-left, y down.
class Gui {
public:
  // The colour that draws without one of their own use; white at the start of every GUI step.
  static inline Color color = Color::White();

  // The screen of the UI whose GUI step is running, in pixels; 0 outside OnGui (one log line).
  static float GetScreenWidth();
  static float GetScreenHeight();

  // Draws `texture` stretched over `rect`, multiplied by `tint`. A null texture draws nothing.
  static void DrawTexture(const UiRect& rect, const Texture* texture, const Color& tint);
  static void DrawTexture(const UiRect& rect, const Texture* texture) { DrawTexture(rect, texture, color); }
  // A plain rectangle of a colour (fades, flashes).
  static void DrawRect(const UiRect& rect, const Color& tint);

private:
  friend class UiSystem;
  static inline UiSystem* current_ = nullptr;  // set while the GUI step runs
};

}  // namespace hr
