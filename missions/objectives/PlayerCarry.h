// The player's carry state: weapon slot and the animator's "Carry" flag. The motor is reached by
// name through the type registry until the missions build against it directly.
#pragma once

namespace hr {
class GameObject;
}

namespace missions {

// The weapon slot the player's motor holds now; `fallback` when the player has no motor.
int CurrentWeaponSlot(const hr::GameObject& player, int fallback);
// Asks the player's motor for weapon slot `slot` (the motor ignores it unless the slot differs
// and the character is grounded).
void RequestWeaponSlot(hr::GameObject& player, int slot);
// Sets the "Carry" flag of the player's animator (on the player or below it).
void SetCarryFlag(hr::GameObject& player, bool carrying);

}  // namespace missions
