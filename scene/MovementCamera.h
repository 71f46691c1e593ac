// A camera that circles a point: at the start it takes the position of `target` as the centre,
// then every frame it turns about the world's vertical axis through that centre by 20 x
// speedMove degrees per second of game time, turning its own orientation with it. Later moves
// of the target are not followed.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

class MovementCamera : public hr::Component {
public:
  static constexpr float kDegreesPerSecond = 20.0f;  // at speedMove 1

  // [SECTION] Set in the scene
  hr::Ref<hr::GameObject> target;  // the centre of the circle, read once at the start
  float speedMove = 1.0f;          // 1: 20 degrees per second; negative circles the other way

  void OnStart() override;
  void OnUpdate() override;

private:
  hr::Vec3 point{0.0f};  // the centre captured at the start
  bool hasPoint_ = false;  // the start found a target; without one the camera stands
};
