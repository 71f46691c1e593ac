/*
 * Reads and changes the player's carry state through components looked up afresh on each call, so
 * nothing is cached here and a player object swapped between calls needs no extra handling.
 */
#include "missions/objectives/PlayerCarry.h"

#include "engine/animation/Animator.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Str.h"
#include "platform/kit/CharacterMotor.h"

namespace missions {

int CurrentWeaponSlot(const hr::GameObject& player, int fallback) {
  const auto* motor = player.GetComponent<hr::CharacterMotor>();
  // A motor's own answer is returned as it is; `fallback` stands in only for a missing motor.
  return motor ? motor->GetCurrentWeapon() : fallback;
}

void RequestWeaponSlot(const hr::Component& owner, hr::GameObject& player, int slot) {
  if (auto* motor = player.GetComponent<hr::CharacterMotor>()) {
    motor->RequestWeapon(slot);
  } else {
    hr::ReportSkipOnce(owner, hr::Str("the player ", player.GetPath(), " has no CharacterMotor"),
                       "the weapon change");
  }
}

void SetCarryFlag(const hr::Component& owner, hr::GameObject& player, bool carrying) {
  if (hr::Animator* animator = player.GetComponentInChildren<hr::Animator>(true)) {
    // The string must match the parameter's name in the animator.
    animator->SetBool("Carry", carrying);
  } else {
    hr::ReportSkipOnce(owner, hr::Str("the player ", player.GetPath(), " has no Animator"),
                       "setting the carry flag");
  }
}

}  // namespace missions
