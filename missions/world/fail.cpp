#include "missions/world/fail.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"

void fail::OnBodyEnter(hr::GameObject* other) {
  if (!other || !other->CompareTag("Player")) return;
  other->SendMessage("OnDead");
  hr::Log::Game("Fail");
}

namespace {
const auto kRegistration = hr::Registration<fail>("fail").Operation("OnBodyEnter", &fail::OnBodyEnter);
}  // namespace
