/*
 * Plays the big jump animation on introplayer when a collider whose object is named "jumptrigger"
 * enters.
 */
#include "missions/world/jump.h"

#include "engine/animation/Animator.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/physics/Collider.h"

// The name must match exactly; other bodies and null only leave the first log line. The second
// line is written for each match, even when introplayer is missing and the jump is skipped.
void jump::OnBodyEnter(hr::GameObject* other) {
  hr::Log::Game("Jump trigger");
  if (!other || other->GetName() != "jumptrigger") return;
  if (hr::Animator* animator = introplayer.Get()) {
    animator->Play("JumpBig", 0);
  } else {
    hr::ReportSkip(*this, "introplayer is not set", "the big jump");
  }
  hr::Log::Game("Jump inner trigger");
}

// The entering collider's own object: the jump trigger is a child of the character.
void jump::OnTriggerEnter(const hr::Collider& other) { OnBodyEnter(&other.GetGameObject()); }

namespace {
const auto kRegistration = hr::Registration<jump>("jump")
    .Field("introplayer", &jump::introplayer)
    .Operation("OnBodyEnter", &jump::OnBodyEnter)
    .Message<hr::Collider>("OnTriggerEnter", &jump::OnTriggerEnter);
}  // namespace
