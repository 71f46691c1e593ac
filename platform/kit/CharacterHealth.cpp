/*
 * Takes damage from hits, regenerates health and tells others when it runs out. ReceiveHit weighs
 * the damage by where the hit landed and, at zero, either hands a destructible target to the
 * game's hook or sends "OnDead", which CharacterMotor handles on a character. OnLateUpdate then
 * regenerates, brings the value back into its range and scales the bar.
 */
#include "platform/kit/CharacterHealth.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/physics/CharacterController.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/KitHooks.h"

namespace hr {

void CharacterHealth::SetHealth(float currentAndMaximum) {
  MaxHealth = currentAndMaximum;
  Health = currentAndMaximum;
}

bool CharacterHealth::IsHeadHit(const Vec3& point) const {
  const GameObject& self = GetGameObject();
  if (self.CompareTag("explosive") || self.CompareTag("MissionObj")) return false;
  if (!self.GetComponent<CharacterMotor>()) return false;
  const CharacterController* capsule = self.GetComponent<CharacterController>();
  if (!capsule || !IsFinite(point)) return false;
  const Transform& transform = GetTransform();
  const float scale = transform.GetLossyScale().y;
  // The capsule is scaled with the object. With center 0.9, height 1.8 and scale 1 at y = 0 the
  // top is 1.8, so the default band starts at 1.5. The extra millimetre admits points that
  // rounding puts just above the top.
  const float top = transform.GetPosition().y + (capsule->center.y + capsule->height * 0.5f) * scale;
  return point.y <= top + 1e-3f && point.y >= top - HeadBandMetres * scale;
}

void CharacterHealth::ReceiveHit(const Hit& hit) {
  // A NaN taken off Health would stay there and make the comparison with zero fail for good.
  if (!std::isfinite(hit.Damage)) return;
  Health -= DamageAt(hit.Position, hit.Damage);
  if (Health > 0.0f) return;
  GameObject& self = GetGameObject();
  if (self.CompareTag("explosive") || self.CompareTag("MissionObj")) {
    if (handedOver_) return;
    // Set before the hook runs, so a further hit that arrives during the hook is not reported
    // again. Refill clears it.
    handedOver_ = true;
    KitHooks::TargetDestroyed(GetRuntime(), self, hit);
    return;
  }
  // Goes out for each further hit while health is at or below zero; the motor ignores repeats.
  self.SendMessage("OnDead");
}

void CharacterHealth::OnLateUpdate() {
  // Hits can leave Health below zero until this clamp. A negative MaxHealth counts as 0, because
  // clamp needs an upper bound no lower than the lower one.
  Health = std::clamp(Health + Regeneration * GetRuntime().DeltaTime(), 0.0f,
                      std::max(MaxHealth, 0.0f));
  if (GameObject* bar = HealthBar.Get()) {
    Vec3 scale = bar->GetTransform().GetLocalScale();
    // Read after the clamp, so the bar's scale stays between 0 and 1: 25 of 100 gives 0.25.
    scale.x = GetFraction();
    bar->GetTransform().SetLocalScale(scale);
  }
}

namespace {
// "Respawn" is also a message of CharacterMotor, so one message both refills the health and
// revives the body.
const auto kRegistration = Registration<CharacterHealth>("CharacterHealth")
                               .Field("Health", &CharacterHealth::Health)
                               .Field("MaxHealth", &CharacterHealth::MaxHealth)
                               .Field("Regeneration", &CharacterHealth::Regeneration)
                               .Field("HealthBar", &CharacterHealth::HealthBar)
                               .Field("HeadBandMetres", &CharacterHealth::HeadBandMetres)
                               .Field("HeadHitMultiplier", &CharacterHealth::HeadHitMultiplier)
                               .Operation("SetHealth", &CharacterHealth::SetHealth)
                               .Operation("SetRegeneration", &CharacterHealth::SetRegeneration)
                               .Operation("Refill", &CharacterHealth::Refill)
                               .Message("Respawn", &CharacterHealth::Refill)
                               .Message<Hit>(kHitMessage, &CharacterHealth::ReceiveHit);
}  // namespace

}  // namespace hr
