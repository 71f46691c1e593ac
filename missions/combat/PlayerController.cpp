/*
 * Turns the touch controls into requests on the character's motor each frame, then reports the
 * weapon slots back to the controls for display. Crouch and aim are toggles kept here and sent
 * again every frame while on. The start weapon is requested in OnStart and again on each update
 * until the motor holds it or the player picks a slot.
 */
#include "missions/combat/PlayerController.h"

#include <array>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "missions/combat/Gun.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/touch/TouchControls.h"

namespace {

constexpr std::array<const char*, 4> kSlotButtons{"0", "1", "2", "3"};
constexpr float kRunningPace = 1.0f;

}  // namespace

hr::Vec3 PlayerController::MoveDirection(float h, float v, float yawDegrees) {
  const hr::Vec3 stick(h, 0.0f, v);
  const float length = glm::length(stick);
  // Written as a negated test so that a length that is not a number also gives no movement.
  // Otherwise the result has length 1: a stick at (0.5, 0) with yaw 0 gives (1, 0, 0), so how far
  // it is pushed does not change the pace.
  if (!(length > 0.0f)) return hr::Vec3(0.0f);
  return hr::QuatFromEuler({0.0f, yawDegrees, 0.0f}) * (stick / length);
}

hr::CharacterMotor* PlayerController::Motor() {
  // Searched again on each call until a motor is found, then kept.
  if (!motor_) motor_ = GetGameObject().GetComponent<hr::CharacterMotor>();
  return motor_.Get();
}

void PlayerController::OnStart() {
  if (hr::CharacterMotor* motor = Motor()) {
    RequestStartWeapon(*motor);
    Crouch = false;
    aim = false;
  }
}

void PlayerController::RequestStartWeapon(hr::CharacterMotor& motor) {
  motor.RequestWeapon(kStartWeapon);
  // The motor changes weapon only on the ground: a body shown before its floor exists (the level's
  // player model is switched on first) or dropped in from above takes it once it lands. An empty
  // slot is refused for good (the motor says so once).
  const bool held = kStartWeapon < static_cast<int>(motor.Weapons.size()) && motor.Weapons[kStartWeapon];
  _startWeaponPending = held && motor.GetCurrentWeapon() != kStartWeapon;
}

void PlayerController::OnUpdate() {
  using Controls = hr::TouchControls;
  const hr::Runtime& runtime = GetRuntime();

  bool jump = false;
  // Only the change from up to down jumps, so holding the button for many frames gives one jump.
  // The state is tracked before the motor is checked, so it stays right while there is none.
  if (!_wasSpaceDown) {
    _wasSpaceDown = Controls::GetButton(runtime, "Jump");
    jump = _wasSpaceDown;
  } else if (!Controls::GetButton(runtime, "Jump")) {
    _wasSpaceDown = false;
  }

  hr::CharacterMotor* motor = Motor();
  if (!motor) return;
  if (jump) motor->InputJump();

  if (Controls::GetButtonDown(runtime, "C")) Crouch = !Crouch;
  if (Crouch) motor->InputCrouch();

  bool slotPressed = false;
  for (int slot = 0; slot < static_cast<int>(kSlotButtons.size()); ++slot) {
    // A held button repeats its request each frame; with several held, the highest slot is asked
    // for last.
    if (Controls::GetButton(runtime, kSlotButtons[slot])) {
      motor->RequestWeapon(slot);
      slotPressed = true;
    }
  }
  // A slot the player picks replaces the start weapon still waiting to be taken.
  if (slotPressed) _startWeaponPending = false;
  // Comes after the slot buttons, so a pick made in this same frame already wins.
  if (_startWeaponPending) RequestStartWeapon(*motor);

  if (Controls::GetButton(runtime, "R")) motor->InputReload();
  if (Controls::GetButton(runtime, "F")) motor->RequestFire();

  if (Controls::GetButtonDown(runtime, "Z")) aim = !aim;
  if (aim) motor->InputZoom();

  // The motor's look angle makes the stick relative to where the character looks.
  const hr::Vec3 direction = MoveDirection(Controls::GetAxis(runtime, "H"), Controls::GetAxis(runtime, "V"),
                                           motor->GetHorizontalLookAngle());
  motor->SetMovement(direction, kRunningPace);
  ShowWeaponSlots(*motor);
}

hr::TouchIcon PlayerController::SlotIcon(int slot, const hr::GameObject* weapon) {
  // Only slot 0 shows hands when empty. Icons go by the weapon object's exact name, so a renamed
  // weapon loses its icon.
  if (!weapon) return slot == 0 ? hr::TouchIcon::Hands : hr::TouchIcon::None;
  const std::string& name = weapon->GetName();
  if (name == "Pistol") return hr::TouchIcon::Pistol;
  if (name == "Shotgun") return hr::TouchIcon::Shotgun;
  if (name == "Rifle") return hr::TouchIcon::Rifle;
  if (name == "Sniper") return hr::TouchIcon::Sniper;
  return hr::TouchIcon::None;
}

void PlayerController::ShowWeaponSlots(const hr::CharacterMotor& motor) {
  hr::Runtime& runtime = GetRuntime();
  for (int slot = 0; slot < hr::TouchControls::kWeaponSlots; ++slot) {
    const hr::GameObject* weapon =
        slot < static_cast<int>(motor.Weapons.size()) ? motor.Weapons[static_cast<std::size_t>(slot)].Get() : nullptr;
    const Gun* gun = weapon ? weapon->GetComponent<Gun>() : nullptr;
    // The filled share of the clip, 3 of 12 giving 0.25. It is -1 when the slot has no gun or the
    // gun has no clip size, which also avoids dividing by zero.
    const float clip = gun && gun->ClipSize > 0 ? static_cast<float>(gun->Clip) / static_cast<float>(gun->ClipSize) : -1.0f;
    hr::TouchControls::SetWeaponSlot(runtime, slot, SlotIcon(slot, weapon), clip);
  }
  hr::TouchControls::SetCurrentWeaponSlot(runtime, motor.GetCurrentWeapon());
}

namespace {
const auto kRegistration = hr::Registration<PlayerController>("PlayerController")
                               .Field("Crouch", &PlayerController::Crouch)
                               .Field("aim", &PlayerController::aim);
}  // namespace
