// A jump zone: the jump trigger entering it plays the big jump on the intro player.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace hr {
class Animator;
class Collider;
}

class jump : public hr::Component {
public:
  hr::Ref<hr::Animator> introplayer;  // plays "JumpBig" on layer 0

  // A body entered the zone.
  void OnBodyEnter(hr::GameObject* other);
  void OnTriggerEnter(const hr::Collider& other);
};
