// Shakes the camera it sits on: shots of the player's gun give it a small kick, hits on the
// player a harder one. Trauma (0 to 1) adds up and dies away; the camera turns and moves by its
// square, along smooth noise, after the rig has placed it for the frame.
//
// `For` finds or adds it on the main camera. Whatever placed the camera places it again each
// frame; when nothing did (a still camera), the last frame's shake is taken off first, so the
// shake never drifts the camera.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace hr {
class Runtime;
}

class CameraShake : public hr::Component {
public:
  float MaxAngleDegrees = 2.2f;    // turn at full trauma
  float MaxOffsetMetres = 0.06f;   // move at full trauma
  float DecayPerSecond = 1.6f;     // trauma lost per second of game time
  float Frequency = 18.0f;         // noise cycles per second

  // The shake of the main camera, added on first use; null when there is no main camera.
  static CameraShake* For(hr::Runtime& runtime);

  // Adds `amount` of trauma (clamped to 1 in all).
  void AddTrauma(float amount);
  float GetTrauma() const { return trauma_; }

  void OnDisable() override;
  void OnLateUpdate() override;

private:
  void TakeOffLast();

  float trauma_ = 0.0f;
  float clock_ = 0.0f;
  bool applied_ = false;
  hr::Vec3 placedPosition_{0.0f};   // where the rig left the camera
  hr::Quat placedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  hr::Vec3 shownPosition_{0.0f};    // where the shake put it
  hr::Quat shownRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};
