// A check point: the player's touch completes the current objective, once.
#pragma once

#include "engine/core/Component.h"

class CheckPoint : public hr::Component {
public:
  // A body touched the check point's object.
  void OnBodyContact(hr::GameObject* other);
};
