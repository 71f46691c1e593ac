// A conveyor for background objects (street traffic): every physics step it moves its object by
// Speed metres per second along the object's own x axis; an object whose world x reaches
// kWrapX or more is put back at kRestartX (y and z kept), so it runs along a 2000 m stretch and
// starts over.
#pragma once

#include "engine/core/Component.h"

class EnvMover : public hr::Component {
public:
  static constexpr float kWrapX = 1000.0f;      // world x from which an object starts over
  static constexpr float kRestartX = -1000.0f;  // world x where it starts over

  float Speed = 5.0f;  // metres per second along the object's own x; negative goes the other way

  void OnFixedUpdate() override;
};
