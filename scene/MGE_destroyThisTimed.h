// Removes its object destroyTime seconds of game time after it starts (the scene's start, or its
// own creation later on). The removal is a delayed destruction: it waits while the time scale
// is 0 and goes with the scene.
#pragma once

#include "engine/core/Component.h"

class MGE_destroyThisTimed : public hr::Component {
public:
  float destroyTime = 5.0f;  // seconds of game time; 0 or less: at the end of the start frame

  void OnStart() override;
};
