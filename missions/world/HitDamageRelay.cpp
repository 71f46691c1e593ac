#include "missions/world/HitDamageRelay.h"

#include <cmath>
#include <limits>

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "missions/world/DamageManager.h"
#include "platform/kit/Hit.h"
#include "platform/kit/PlayerCharacter.h"

namespace {

// Whole points of `damage`, or 0 for what is no hit at all. A float past int's range would not
// convert: it is held at the largest hit there is.
int WholePoints(float damage) {
  if (!std::isfinite(damage) || damage <= 0.0f) return 0;
  constexpr double kMost = static_cast<double>(std::numeric_limits<int>::max());
  const double rounded = std::round(static_cast<double>(damage));
  return rounded >= kMost ? std::numeric_limits<int>::max() : static_cast<int>(rounded);
}

bool FiredByPlayer(const hr::Hit& hit) {
  const hr::GameObject* attacker = hit.Attacker.Get();
  return attacker && attacker->GetComponentInParent<hr::PlayerCharacter>();
}

}  // namespace

void HitDamageRelay::ReceiveHit(const hr::Hit& hit) {
  if (PlayerShotsOnly && !FiredByPlayer(hit)) return;
  const int points = WholePoints(hit.Damage * DamageScale);
  if (points == 0) return;
  DamageManager* target = GetGameObject().GetComponentInParent<DamageManager>();
  if (!target) {
    hr::ReportSkipOnce(*this, "no DamageManager on this object or above it", "the hit's damage");
    return;
  }
  target->ApplyDamage(points);
}

namespace {
const auto kRegistration = hr::Registration<HitDamageRelay>("HitDamageRelay")
    .Field("PlayerShotsOnly", &HitDamageRelay::PlayerShotsOnly)
    .Field("DamageScale", &HitDamageRelay::DamageScale)
    .Message<hr::Hit>(hr::kHitMessage, &HitDamageRelay::ReceiveHit);
}  // namespace
