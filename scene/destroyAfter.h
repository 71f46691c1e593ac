// Removes its object once it has lived destroyTime seconds of game time, counted frame by frame
// from its first update (0: in its first frame).
#pragma once

#include "engine/core/Component.h"

class destroyAfter : public hr::Component {
public:
  float destroyTime = 5.0f;  // seconds of game time; a value that is not finite removes nothing

  void OnUpdate() override;

private:
  float timer = 0.0f;  // game seconds counted so far
};
