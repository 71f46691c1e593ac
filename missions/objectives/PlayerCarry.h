// The player's carry state: the weapon slot of the kit's motor and the animator's "Carry" flag.
#pragma once

namespace hr {
class Component;
class GameObject;
}

namespace missions {

// The weapon slot the player's motor holds now; `fallback` when the player has no motor.
int CurrentWeaponSlot(const hr::GameObject& player, int fallback);
// Asks the player's motor for weapon slot `slot` (the motor ignores it unless the slot differs
// and the character is grounded). Without a motor, `owner` reports the skip once.
void RequestWeaponSlot(const hr::Component& owner, hr::GameObject& player, int slot);
// Sets the "Carry" flag of the player's animator (on the player or below it, as the motor finds
// it). Without an animator, `owner` reports the skip once.
void SetCarryFlag(const hr::Component& owner, hr::GameObject& player, bool carrying);

}  // namespace missions
