// Keyboard, mouse and game controllers bound to the touch controls' names, so the desktop plays
// with the same reads as the phone. The table is in DesktopBindings.cpp and platform/touch/README.md.
#pragma once

#include <array>

#include "engine/core/Math.h"
#include "engine/input/InputState.h"

namespace hr {

class VirtualControls;

struct DesktopSettings {
  float mouseSensitivity = 40.0f;  // "MX"/"MY" for mouse motion across the screen's full height
  float padLookSpeed = 1.0f;       // "MX"/"MY" at full right-stick deflection (per frame)
  float padDeadZone = 0.2f;        // radial, of both sticks; beyond it the value rises from 0
  float padTriggerPoint = 0.5f;    // a trigger pulled this far holds its button
};

class DesktopBindings {
public:
  // Feeds this frame's keys, mouse and controllers into `controls` (between its BeginFrame and
  // EndFrame). `screenHeight` scales mouse motion. While `touching` (fingers on the screen) the
  // mouse is ignored: systems mirror touches as mouse events. A primary press that starts
  // `pointerOverUi` is the UI's click, not fire; so is one that starts while `primaryTaken` (the
  // game works something else with it, a lift). Returns whether any of these devices was used.
  bool Feed(const InputState& input, VirtualControls& controls, const DesktopSettings& settings,
            float screenHeight, bool touching, bool pointerOverUi, bool primaryTaken = false);
  // Forgets a fire press that started over the UI (the controls were reset).
  void Reset() { fireBlocked_ = false; }

private:
  bool fireBlocked_ = false;  // the primary button went down over the UI or taken: no fire until it lifts
};

// A stick's value after a radial dead zone: 0 inside, rising from 0 at its edge to 1.
Vec2 ApplyDeadZone(const Vec2& stick, float deadZone);

}  // namespace hr
