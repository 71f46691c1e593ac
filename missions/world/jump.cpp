#include "missions/world/jump.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"

void jump::OnBodyEnter(hr::GameObject* other) {
  hr::Log::Game("Jump trigger");
  if (!other || other->GetName() != "jumptrigger") return;
  if (hr::Animator* animator = introplayer.Get()) {
    animator->Play("JumpBig", 0);
  } else {
    hr::Log::Warn("jump: introplayer is not set; the big jump is skipped");
  }
  hr::Log::Game("Jump inner trigger");
}

namespace {
const auto kRegistration = hr::Registration<jump>("jump")
    .Field("introplayer", &jump::introplayer)
    .Operation("OnBodyEnter", &jump::OnBodyEnter);
}  // namespace
