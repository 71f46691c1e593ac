// A check point: the player's touch completes the current objective, once. The player is a
// character controller, which solid colliders do not hear from, so a check point is usually a
// trigger volume; a solid one fires on bodies that collide with it.
#pragma once

#include "engine/core/Component.h"

namespace hr {
class Collider;
struct Collision;
}

class CheckPoint : public hr::Component {
public:
  // A body touched the check point's object.
  void OnBodyContact(hr::GameObject* other);

  void OnCollisionEnter(const hr::Collision& collision);
  void OnTriggerEnter(const hr::Collider& other);
};
