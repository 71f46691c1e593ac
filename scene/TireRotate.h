// Spins a wheel: every frame it turns its object about the object's own x axis by speed degrees
// per second of game time.
#pragma once

#include "engine/core/Component.h"

class TireRotate : public hr::Component {
public:
  float speed = 5.0f;  // degrees per second; negative turns the other way

  void OnUpdate() override;
};
