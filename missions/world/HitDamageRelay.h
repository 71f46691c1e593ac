// Brings gun hits to a damage-manager target (a vehicle, a turret, a parked car): each hit the
// object takes becomes ApplyDamage on the DamageManager on it or above it, as whole points. Only
// the player's shots count unless a scene says otherwise, so enemies never wreck their own cover
// and a target is the player's to destroy.
#pragma once

#include "engine/core/Component.h"
#include "platform/kit/HitReceiver.h"

namespace hr {
struct Hit;
}

class HitDamageRelay : public hr::Component, public hr::HitReceiver {
public:
  // [SECTION] Set in the scene
  bool PlayerShotsOnly = true;  // false: every gun's hit counts, whoever holds it
  float DamageScale = 1.0f;     // share of a hit's damage that gets through (armour: below 1)

  // The damage of `hit` times DamageScale, rounded to whole points and held within int, goes to ApplyDamage; a hit
  // of no damage, of a damage that is not a number, or (by default) not fired by the player
  // changes nothing.
  void ReceiveHit(const hr::Hit& hit) override;
};
