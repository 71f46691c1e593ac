// A fail zone: the player entering it dies.
#pragma once

#include "engine/core/Component.h"

namespace hr {
class Collider;
struct Collision;
}

class fail : public hr::Component {
public:
  // A body entered the zone.
  void OnBodyEnter(hr::GameObject* other);
  void OnTriggerEnter(const hr::Collider& other);
};
