/*
 * Registers the weapon's firing calls by name; they are pure virtual, so a call by name runs the
 * derived gun's own version.
 */
#include "platform/kit/Weapon.h"

#include "engine/core/Registration.h"

namespace hr {

namespace {
const auto kRegistration = Registration<Weapon>("Weapon")
                               .Operation("Fire", &Weapon::Fire)
                               .Operation("CancelFire", &Weapon::CancelFire)
                               .Operation("Allow", &Weapon::Allow)
                               .Operation("Reload", &Weapon::Reload);
}  // namespace

}  // namespace hr
