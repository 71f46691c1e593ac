// The follow behaviour of the intro camera: it trails its target at a distance and height, turns
// and rises with damping, and looks at the target.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

// When the camera follows: after every frame, or every physics step (for a physics-driven target).
enum class SmoothFollowUpdateMode : int { Late = 0, Fixed = 1 };

class SmoothFollow : public hr::Component {
public:
  // [SECTION] Set in the scene
  hr::Ref<hr::GameObject> target;  // whose transform is followed; nothing happens while unset
  hr::Vec3 offset{0.0f};           // added to the target's position for the look-at point, metres
  float distance = 10.0f;          // behind the target, metres
  float height = 5.0f;             // above the target, metres
  float heightDamping = 2.0f;      // per second
  float rotationDamping = 3.0f;    // per second
  float X = 0.0f;                  // degrees added to the target's yaw
  SmoothFollowUpdateMode Mode = SmoothFollowUpdateMode::Late;

  // One follow step of `seconds`.
  void Follow(float seconds);

  void OnLateUpdate() override;
  void OnFixedUpdate() override;
};
