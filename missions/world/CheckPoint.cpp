/*
 * Turns a trigger or collision message into one call of Progressed on the scene's objective
 * handler. Both message handlers reduce the other side to its body object and meet in
 * OnBodyContact, which lets only the player through and then switches the check point off.
 */
#include "missions/world/CheckPoint.h"

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "missions/objectives/ObjectiveHandler.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "missions/world/ContactBody.h"

void CheckPoint::OnBodyContact(hr::GameObject* other) {
  if (!other || !other->CompareTag("Player")) return;
  if (ObjectiveHandler* objectives = ObjectiveHandler::Get()) {
    objectives->Progressed();
  } else {
    hr::ReportSkip(*this, "the scene has no ObjectiveHandler", "completing the check point");
  }
  hr::Log::Game("checkpoint");
  // Runs even when no handler was found, so that a second touch does not count again.
  GetGameObject().SetActive(false);
}

void CheckPoint::OnCollisionEnter(const hr::Collision& collision) {
  // This overload may give null, which OnBodyContact filters out.
  OnBodyContact(missions::BodyObject(collision));
}

void CheckPoint::OnTriggerEnter(const hr::Collider& other) {
  OnBodyContact(&missions::BodyObject(other));
}

namespace {
const auto kRegistration = hr::Registration<CheckPoint>("CheckPoint")
    .Operation("OnBodyContact", &CheckPoint::OnBodyContact)
    .Message<hr::Collision>("OnCollisionEnter", &CheckPoint::OnCollisionEnter)
    .Message<hr::Collider>("OnTriggerEnter", &CheckPoint::OnTriggerEnter);
}  // namespace
