// Feeds SDL's input events into an InputState and applies its pointer settings to SDL.
#pragma once

#include <memory>

#include <glm/vec2.hpp>

#include "engine/input/InputState.h"

namespace hr {

// The one place that knows SDL's input types. The window owner polls SDL events and hands each
// one to HandleEvent(); it also opens and closes game controllers as they are plugged in.
class SdlInput {
public:
  SdlInput();
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Feeds one event: `sdlEvent` is the address of the SDL_Event the window polled (kept as a
  // void pointer so that SDL's types stay out of this header). Returns true for input events.
  bool HandleEvent(const void* sdlEvent, InputState& input);

  // The window's size in pixels; touch positions (which SDL reports from 0 to 1) are scaled to it.
  void SetWindowSize(const glm::vec2& sizePixels) { windowSize_ = sizePixels; }
  // Pixels per screen point: SDL reports the mouse in points, the game works in pixels.
  void SetPointScale(float pixelsPerPoint) { pointScale_ = pixelsPerPoint > 0.0f ? pixelsPerPoint : 1.0f; }

  // Shows or hides the system pointer and switches relative mode when the state asks for a
  // change. Call once per frame after the game updated.
  void ApplyPointerSettings(const InputState& input);

private:
  struct Controllers;
  std::unique_ptr<Controllers> controllers_;
  glm::vec2 windowSize_{1280.0f, 720.0f};
  float pointScale_ = 1.0f;
  int appliedCursorVisible_ = -1;  // -1: not yet applied
  int appliedRelativeMouse_ = -1;
};

}  // namespace hr
