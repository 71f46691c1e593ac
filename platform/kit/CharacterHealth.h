// The health of a character or a destructible target: current and maximum hit points,
// regeneration, an optional bar, and what happens at zero.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "platform/kit/Hit.h"
#include "platform/kit/HitReceiver.h"

namespace hr {

class CharacterHealth : public Component, public HitReceiver {
public:
  // [SECTION] Set in the scene (and per level by the game)
  float Health = 100.0f;       // current hit points
  float MaxHealth = 100.0f;
  float Regeneration = 0.0f;   // hit points per second, applied each late frame
  Ref<GameObject> HealthBar;   // optional: scaled in x to Health / MaxHealth
  float HeadBandMetres = 0.3f; // a character's head: this deep below its capsule's top
  float HeadHitMultiplier = 2.0f;  // damage of a hit in the head band

  // Sets current and maximum together (the game's per-level health).
  void SetHealth(float currentAndMaximum);
  void SetRegeneration(float perSecond) { Regeneration = perSecond; }
  // Current := maximum (also on the "Respawn" message).
  void Refill() {
    Health = MaxHealth;
    handedOver_ = false;
  }
  float GetFraction() const { return MaxHealth > 0.0f ? Health / MaxHealth : 0.0f; }
  bool IsDepleted() const { return Health <= 0.0f; }

  // A hit (from a gun, or the "OnHit" message by name): subtracts the damage, times
  // HeadHitMultiplier for a head hit (IsHeadHit). At 0 or below, a target tagged "explosive" or
  // "MissionObj" goes to the game's destruction hook (once until refilled), anything else gets
  // "OnDead".
  void ReceiveHit(const Hit& hit) override;
  // Whether a hit at world point `point` is a head hit: the object is a character (it has a
  // motor and a character controller), not a target tagged "explosive" or "MissionObj", and the
  // point lies within HeadBandMetres of the top of its capsule as it is now (crouching lowers it).
  bool IsHeadHit(const Vec3& point) const;
  // The damage a hit at `point` carrying `damage` does here.
  float DamageAt(const Vec3& point, float damage) const {
    return IsHeadHit(point) ? damage * HeadHitMultiplier : damage;
  }

  void OnLateUpdate() override;

private:
  bool handedOver_ = false;  // a destroyed target is reported once
};

}  // namespace hr
