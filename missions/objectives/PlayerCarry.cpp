#include "missions/objectives/PlayerCarry.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Str.h"
#include "engine/core/TypeRegistry.h"

namespace missions {

namespace {

constexpr const char* kMotorType = "CharacterMotor";

hr::Component* FindMotor(const hr::GameObject& player) {
  const hr::TypeInfo* type = hr::TypeRegistry::Get().FindType(kMotorType);
  if (!type) return nullptr;
  return player.GetComponent(*type);
}

}  // namespace

int CurrentWeaponSlot(const hr::GameObject& player, int fallback) {
  hr::Component* motor = FindMotor(player);
  if (!motor) return fallback;
  const hr::FieldInfo* field = motor->GetType().FindField("CurrentWeapon");
  hr::Value value;
  int slot = fallback;
  if (!field || !field->codec->toValue || !field->codec->toValue(field->address(motor), value) ||
      !value.ToInt(slot)) {
    hr::Log::WarnOnce("PlayerCarry.CurrentWeapon",
                      hr::Str(kMotorType, " on ", player.GetPath(),
                              " does not tell its weapon slot; slot ", fallback, " is kept"));
    return fallback;
  }
  return slot;
}

void RequestWeaponSlot(hr::GameObject& player, int slot) {
  hr::Component* motor = FindMotor(player);
  if (!motor) {
    hr::Log::WarnOnce("PlayerCarry.RequestWeapon",
                      hr::Str(player.GetPath(), " has no ", kMotorType,
                              "; the weapon change is skipped"));
    return;
  }
  hr::InvokeOperation(motor->GetType(), motor, "RequestWeapon", hr::Value(slot));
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
