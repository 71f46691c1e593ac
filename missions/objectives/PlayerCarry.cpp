/*
 * Reads and sets the player's weapon slot and carry flag through components looked up afresh on
 * each call, with no state kept here. A missing component does not stop the caller: the read
 * returns `fallback` silently, and the two setters skip their work with a warning.
 */
#include "missions/objectives/PlayerCarry.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Str.h"
#include "platform/kit/CharacterMotor.h"

namespace missions {

int CurrentWeaponSlot(const hr::GameObject& player, int fallback) {
  const auto* motor = player.GetComponent<hr::CharacterMotor>();
  return motor ? motor->GetCurrentWeapon() : fallback;
}

void RequestWeaponSlot(hr::GameObject& player, int slot) {
  if (auto* motor = player.GetComponent<hr::CharacterMotor>()) {
    motor->RequestWeapon(slot);
  } else {
    // This key differs from the one in SetCarryFlag, so a warning about the motor does not use up
    // the one about the animator.
    hr::Log::WarnOnce("PlayerCarry.RequestWeapon",
                      hr::Str(player.GetPath(), " has no CharacterMotor; the weapon change is skipped"));
  }
}

void SetCarryFlag(hr::GameObject& player, bool carrying) {
  if (hr::Animator* animator = player.GetComponentInChildren<hr::Animator>(true)) {
    animator->SetBool("Carry", carrying);
  } else {
    hr::Log::WarnOnce("PlayerCarry.Carry", hr::Str(player.GetPath(),
                                                   " has no Animator; the carry flag is skipped"));
  }
}

}  // namespace missions
