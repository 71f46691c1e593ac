/*
 * Turns the motor's state into clips on the modelled body. OnStart looks up the motor, the state
 * Animator and the parts on the child "Body". Each unpaused frame, OnUpdate has Choose pick one
 * clip for the body on layer 0 and an optional one for the arms on layer 1, then bend the spine
 * towards the fire target. OnLateUpdate afterwards moves the held weapon to the model's right
 * hand. The motor is only read here, and where a reference is missing the step that needs it is
 * left out.
 */
#include "platform/kit/CharacterAnimation.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/animation/Animator.h"
#include "engine/animation/SkeletonAnimator.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/ExecutionPhase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/KitHooks.h"
#include "platform/kit/Weapon.h"

namespace hr {
namespace {

// The first clip of the list the model has; the last one when it has none of them (reported
// by the animator when played).
const char* FirstHad(const SkeletonAnimator& animator, std::initializer_list<const char*> clips) {
  // The list is in order of preference, so the best match comes first and a clip that models
  // commonly have, such as "Idle", comes last.
  for (const char* clip : clips) {
    if (animator.HasClip(clip)) return clip;
  }
  // The list must not be empty. The callers pass string literals, so the returned pointer stays
  // valid when Choose keeps it as the state.
  return *(clips.end() - 1);
}

}  // namespace

void CharacterAnimation::OnStart() {
  motor_ = GetGameObject().GetComponent<CharacterMotor>();
  states_ = GetGameObject().GetComponent<Animator>();
  Transform* model = GetTransform().Find("Body");
  if (model == nullptr) {
    // Without "Body" the animator and renderer references stay empty, which makes OnUpdate and
    // HoldWeapon return early.
    ReportSkip(*this, "no child \"Body\" with a SkinnedMeshRenderer and a SkeletonAnimator", "animating");
    return;
  }
  animator_ = model->GetGameObject().GetComponent<SkeletonAnimator>();
  renderer_ = model->GetGameObject().GetComponent<SkinnedMeshRenderer>();
}

void CharacterAnimation::OnUpdate() {
  SkeletonAnimator* animator = animator_.Get();
  const CharacterMotor* motor = motor_.Get();
  if (!animator || !motor || !animator->IsBound()) return;
  if (KitHooks::IsPaused(GetRuntime())) {
    // A speed of 0 freezes the pose during a pause; the next unpaused frame sets it back to 1
    // before choosing clips.
    animator->speed = 0.0f;
    return;
  }
  animator->speed = 1.0f;
  Choose(*animator, *motor);
}

// The body's branches run from the strongest state to the weakest, and the first that holds wins:
// death, big jump, air, crouch, run, walk, idle. The arms are chosen separately afterwards.
void CharacterAnimation::Choose(SkeletonAnimator& animator, const CharacterMotor& motor) {
  const float speed = motor.GetPlanarSpeed();
  const Animator* states = states_.Get();
  // The big jump counts only for the first 1.2 s of its state. While it does, it outranks the
  // grounded test and keeps the arms' layer empty.
  const bool jumpBig = states && states->IsInState(0, "JumpBig") && states->GetStateTime(0) < 1.2f;
  const char* body = "Idle";
  float clipSpeed = 1.0f;
  bool loop = true;
  if (!motor.IsAlive()) {
    body = FirstHad(animator, {"Death", "Idle"});
    loop = false;
  } else if (jumpBig) {
    body = FirstHad(animator, {"JumpBig", "Jump", "Idle"});
    loop = false;
  } else if (!motor.IsGrounded() && motor.GetVelocity().y > -8.0f) {
    // A body falling at 8 m/s or faster does not take this branch; stance and planar speed below
    // choose its clip.
    body = FirstHad(animator, {"Jump", "Idle"});
    loop = false;
  } else if (motor.IsCrouching()) {
    body = FirstHad(animator, {"Crouch", "Idle"});
  } else if (speed > 0.5f * (WalkClipSpeed + RunClipSpeed) * 0.6f) {
    // With the default clip speeds the threshold is 0.5 * (1.6 + 4.8) * 0.6 = 1.92 m/s.
    body = FirstHad(animator, {"Run", "Walk", "Idle"});
    // The clip's rate follows the ground speed so the feet slide less: 4.8 m/s plays at 1.0, while
    // 2.4 m/s would give 0.5 and is raised to 0.6.
    clipSpeed = std::clamp(speed / RunClipSpeed, 0.6f, 1.6f);
  } else if (speed > 0.25f) {
    body = FirstHad(animator, {"Walk", "Idle"});
    clipSpeed = std::clamp(speed / WalkClipSpeed, 0.5f, 1.8f);
  }
  animator.CrossFade(0, body, FadeSeconds, loop, clipSpeed);
  // The same clip often goes on while the body speeds up or slows down, so the rate is set again
  // each frame.
  animator.SetCurrentSpeed(0, clipSpeed);
  bodyState_ = body;

  // The arms: what the hands do over the body's clip.
  const float dt = GetRuntime().GetTime().deltaTime;
  // The fire clip outlasts the last firing frame by 0.2 s, so the arms do not drop between short
  // bursts.
  fireHold_ = motor.IsFiring() ? 0.2f : std::max(fireHold_ - dt, 0.0f);
  const char* arms = "";
  bool armsLoop = true;
  if (!motor.IsAlive() || jumpBig) {
    arms = "";
  } else if (motor.GetSecondsSinceHit() < 0.3f && animator.HasClip("Hit")) {
    // Each arm state also needs its clip. A model without "Hit" goes on to the later tests, so it
    // can still show a reload during the flinch.
    arms = "Hit";
    armsLoop = false;
  } else if (motor.IsReloading() && animator.HasClip("Reload")) {
    arms = "Reload";
    armsLoop = false;
  } else if (motor.IsCarrying() && animator.HasClip("Carry")) {
    arms = "Carry";
  } else if (fireHold_ > 0.0f && animator.HasClip("Fire")) {
    arms = "Fire";
  } else if (motor.IsAiming() && animator.HasClip("Aim")) {
    arms = "Aim";
  }
  if (*arms != '\0') {
    animator.CrossFade(1, arms, FadeSeconds * 0.7f, armsLoop);
    animator.SetLayerWeight(1, 1.0f, FadeSeconds * 0.7f);
  } else {
    // Only the weight fades out; the last clip stays on the layer, so the arms blend back into the
    // body's clip without a jump.
    animator.SetLayerWeight(1, 0.0f, FadeSeconds);
  }
  armsState_ = arms;

  // The upper body bends to the fire target while aiming.
  const bool aiming = *arms != '\0' && arms != std::string_view("Carry");
  const int spine = animator.FindJoint("Spine");
  // The test above compares the text of the names, not the pointers. Any arm clip except "Carry"
  // bends the spine, including "Hit" and "Reload". A model without the joint is left unbent.
  if (aiming && spine >= 0) {
    // The target in the body's own axes, measured from a point 1.4 above its origin, about which
    // the pitch is taken.
    const Vec3 local = GetTransform().InverseTransformPoint(motor.GetFireTarget()) - Vec3(0.0f, 1.4f, 0.0f);
    const float horizontal = std::sqrt(local.x * local.x + local.z * local.z);
    // Very near targets would swing the pitch towards vertical, so they are skipped. Otherwise 3
    // up at a distance of 3 gives 45 degrees, and 4 up at 2 gives about 63, cut to the default
    // limit of 50.
    if (horizontal > 0.3f && std::isfinite(local.y)) {
      const float pitch = std::clamp(glm::degrees(std::atan2(local.y, horizontal)), -MaxAimPitch, MaxAimPitch);
      // A positive pitch looks up: about the model's +X it turns +Z towards -Y, so negate.
      animator.SetModelRotation(spine, glm::angleAxis(glm::radians(-pitch), Vec3(1.0f, 0.0f, 0.0f)));
    }
  }
}

void CharacterAnimation::OnLateUpdate() {
  const CharacterMotor* motor = motor_.Get();
  if (!motor || KitHooks::IsPaused(GetRuntime())) return;
  HoldWeapon(*motor);
}

void CharacterAnimation::HoldWeapon(const CharacterMotor& motor) {
  const SkinnedMeshRenderer* renderer = renderer_.Get();
  Weapon* weapon = motor.GetWeapon();
  // Once the character is dead the weapon is no longer carried along with the hand.
  if (!renderer || !weapon || !motor.IsAlive()) return;
  Mat4 grip(1.0f);
  // A model without this joint leaves the weapon where it already is. Column 3 of the matrix is
  // the joint's translation, the only part used below.
  if (!renderer->GetJointWorldMatrix("Grip.R", grip)) return;
  // The pose keeps the weapon's aim (and its kick) and has set where its shots start; the hand
  // carries the drawn weapon's grip.
  weapon->GetTransform().SetPosition(Vec3(grip[3]));
}

namespace {
// The field names are strings of their own, so renaming a member does not rename the field that
// scenes set.
const auto kRegistration = Registration<CharacterAnimation>("CharacterAnimation")
                               .ExecutionOrder(ExecutionPhase::kCharacterPose)
                               .Field("WalkClipSpeed", &CharacterAnimation::WalkClipSpeed)
                               .Field("RunClipSpeed", &CharacterAnimation::RunClipSpeed)
                               .Field("FadeSeconds", &CharacterAnimation::FadeSeconds)
                               .Field("MaxAimPitch", &CharacterAnimation::MaxAimPitch);
}  // namespace

}  // namespace hr
