// The hit record a gun delivers to what it struck (see HitReceiver.h).
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace hr {

struct Hit {
  Vec3 Position{0.0f};        // the point struck
  Vec3 Normal{0.0f};          // the reverse of the shot direction
  float Damage = 0.0f;
  Ref<GameObject> Attacker;   // the character holding the gun; may be empty
};

}  // namespace hr
