/*
 * Sends OnDead to a player whose body enters the zone. The trigger's collider is first resolved to
 * its body's object, because the tag is tested there, and bodies with another tag are ignored.
 */
#include "missions/world/fail.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/physics/Collider.h"
#include "missions/world/ContactBody.h"

void fail::OnBodyEnter(hr::GameObject* other) {
  if (!other || !other->CompareTag("Player")) return;
  other->SendMessage("OnDead");
  hr::Log::Game("Fail");
}

void fail::OnTriggerEnter(const hr::Collider& other) { OnBodyEnter(&missions::BodyObject(other)); }

namespace {
const auto kRegistration = hr::Registration<fail>("fail")
    .Operation("OnBodyEnter", &fail::OnBodyEnter)
    .Message<hr::Collider>("OnTriggerEnter", &fail::OnTriggerEnter);
}  // namespace
