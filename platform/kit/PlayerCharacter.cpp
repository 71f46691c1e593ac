/*
 * Looks the player up by component type, skipping inactive objects, and passes a respawn on as a
 * message to the components beside it.
 */
#include "platform/kit/PlayerCharacter.h"

#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"

namespace hr {

PlayerCharacter* PlayerCharacter::Find(Runtime& runtime) {
  return runtime.FindFirst<PlayerCharacter>(/*includeInactive=*/false);
}

void PlayerCharacter::Respawn() { GetGameObject().SendMessage("Respawn"); }

namespace {
const auto kRegistration =
    Registration<PlayerCharacter>("PlayerCharacter").Operation("Respawn", &PlayerCharacter::Respawn);
}  // namespace

}  // namespace hr
