#include "missions/world/CheckPoint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "missions/objectives/ObjectiveHandler.h"

void CheckPoint::OnBodyContact(hr::GameObject* other) {
  if (!other || !other->CompareTag("Player")) return;
  if (ObjectiveHandler* objectives = ObjectiveHandler::Get()) {
    objectives->Progressed();
  } else {
    hr::Log::Warn("CheckPoint: the scene has no ObjectiveHandler; the check point completes nothing");
  }
  hr::Log::Game("checkpoint");
  GetGameObject().SetActive(false);
}

namespace {
const auto kRegistration = hr::Registration<CheckPoint>("CheckPoint")
    .Operation("OnBodyContact", &CheckPoint::OnBodyContact);
}  // namespace
