// Feeds SDL's input events into an InputState and applies its pointer settings to SDL.
#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/input/InputState.h"

namespace hr {

// The one place that knows SDL's input types. The window owner polls SDL events and hands each
// one to HandleEvent(); it also opens and closes game controllers as they are plugged in.
// Keys are read by position (scancode), so W A S D stay where they are on every layout.
class SdlInput {
public:
  SdlInput();
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Starts SDL's game-controller subsystem (once; stopped again by the destructor). Controllers
  // plugged in already and later then arrive as events through HandleEvent. SDL reads its
  // built-in mappings, SDL_GAMECONTROLLERCONFIG and SDL_GAMECONTROLLERCONFIG_FILE as it starts;
  // `mappingFile` (SDL's text format, one mapping a line; empty: none) is added after them and
  // does not replace what SDL_GAMECONTROLLERCONFIG gives. A mapping that does not parse and a
  // file that cannot be read are logged and skipped. False (logged) when SDL cannot start it.
  bool StartControllers(const std::string& mappingFile = {});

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
  bool controllersStarted_ = false;
  glm::vec2 windowSize_{1280.0f, 720.0f};
  float pointScale_ = 1.0f;
  int appliedCursorVisible_ = -1;  // -1: not yet applied
  int appliedRelativeMouse_ = -1;
};

}  // namespace hr
