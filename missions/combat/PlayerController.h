// The player's controls: every frame the touch controls (read by name) become the inputs of the
// player character's motor: jump once per press, the crouch and zoom toggles, the four weapon
// slots, reload and fire while held, and movement at running pace relative to where the camera
// looks. Weapon slot 3 is asked for at the start (and again until the motor takes it). Sits on
// the player character beside its motor and runs before it. It also shows the touch controls'
// weapon slots what each holds, its clip and which one is in the hands.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "platform/touch/TouchArt.h"

namespace hr {
class CharacterMotor;
}

class PlayerController : public hr::Component {
public:
  // The weapon slot requested when the controls start.
  static constexpr int kStartWeapon = 3;

  // [SECTION] Toggles, off at the start of every scene
  bool Crouch = false;  // crouching until "C" is pressed again
  bool aim = false;     // zoomed until "Z" is pressed again

  // World direction of a stick deflection (h right, v forward) seen from a heading of `yaw`
  // degrees (positive turns +Z towards +X); zero without deflection.
  static hr::Vec3 MoveDirection(float h, float v, float yawDegrees);
  // The weapon slot's icon for what it holds: by the weapon object's name (Pistol, Shotgun,
  // Rifle, Sniper), the empty hands for an empty slot 0, else none (the slot's digit).
  static hr::TouchIcon SlotIcon(int slot, const hr::GameObject* weapon);

  void OnStart() override;
  void OnUpdate() override;

private:
  hr::CharacterMotor* Motor();
  // Asks for kStartWeapon; it stays asked for while the motor cannot take it yet.
  void RequestStartWeapon(hr::CharacterMotor& motor);
  void ShowWeaponSlots(const hr::CharacterMotor& motor);

  bool _wasSpaceDown = false;     // "Jump" was held and has not been released since
  bool _startWeaponPending = false;  // kStartWeapon was asked for and not yet taken
  hr::Vec3 _lastDirection{0.0f};  // kept for the scene dump; the controls do not use it
  hr::Ref<hr::CharacterMotor> motor_;
};
