/*
 * Polls the CharacterMotor on the same object once per late frame and turns changes in it into
 * one-shot sounds. OnLateUpdate checks for a death first, then lets StepFootsteps count metres
 * down to the next step and WatchFireTarget time how long the aim point has rested. All of them
 * end in Play, which counts the sound and places it in the world.
 */
#include "platform/kit/CharacterSounds.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/KitHooks.h"

namespace hr {
namespace {

constexpr float kMovingSpeed = 0.4f;        // m/s below which a character stands still
constexpr float kLandingAirSeconds = 0.25f; // a shorter hop lands without a step
constexpr float kFootstepShare = 0.7f;
constexpr float kCrouchShare = 0.5f;
constexpr float kTargetMovedMetres = 0.01f;
constexpr float kWalkSpeed = 2.0f;          // m/s of the walking stride
constexpr float kRunSpeed = 5.0f;           // m/s of the running stride

}  // namespace

void CharacterSounds::OnStart() { strideLeft_ = WalkStrideMetres * 0.5f; }

void CharacterSounds::OnLateUpdate() {
  const CharacterMotor* motor = GetGameObject().GetComponent<CharacterMotor>();
  if (!motor) return;
  const float dt = GetRuntime().GetTime().deltaTime;
  // Only the change from alive to dead plays this. It stands before the pause and zero-time check,
  // so a death in such a frame still sounds.
  if (wasAlive_ && !motor->IsAlive()) Play(Death, Volume, DeathCount);
  wasAlive_ = motor->IsAlive();
  if (!motor->IsAlive() || dt <= 0.0f || KitHooks::IsPaused(GetRuntime())) return;
  StepFootsteps(*motor, dt);
  WatchFireTarget(*motor, dt);
}

void CharacterSounds::StepFootsteps(const CharacterMotor& motor, float dt) {
  const float share = motor.IsCrouching() ? kFootstepShare * kCrouchShare : kFootstepShare;
  if (!motor.IsGrounded()) {
    airborne_ += dt;
    return;
  }
  // A landing is louder than a step: 0.7 * 1.4 = 0.98 of Volume, or 0.49 crouched. Restarting at
  // half a stride keeps a running step from following at once.
  if (airborne_ >= kLandingAirSeconds) {
    Play(Footstep, Volume * std::min(1.0f, share * 1.4f), FootstepCount);
    strideLeft_ = WalkStrideMetres * 0.5f;
  }
  airborne_ = 0.0f;
  const float speed = motor.GetPlanarSpeed();
  if (speed < kMovingSpeed) {
    strideLeft_ = std::min(strideLeft_, WalkStrideMetres * 0.5f);
    return;
  }
  // At 3.5 m/s run is 0.5, a stride of 0.925 m with the default lengths.
  const float run = std::clamp((speed - kWalkSpeed) / (kRunSpeed - kWalkSpeed), 0.0f, 1.0f);
  const float stride =
      std::max(0.2f, WalkStrideMetres + (RunStrideMetres - WalkStrideMetres) * run);
  strideLeft_ -= speed * dt;
  if (strideLeft_ <= 0.0f) {
    Play(Footstep, Volume * share, FootstepCount);
    // Overshoot carries over: 0.05 m past a 1.1 m stride leaves 1.05 m. The half-stride floor
    // keeps one long frame from setting off a burst of steps.
    strideLeft_ = std::max(strideLeft_ + stride, stride * 0.5f);
  }
}

// An aware character keeps moving its fire target onto what it fights; one that patrols leaves
// it where it was. A target that moves again after a quiet while is a new fight.
void CharacterSounds::WatchFireTarget(const CharacterMotor& motor, float dt) {
  if (!motor.HasFireTarget()) return;
  const Vec3 target = motor.GetFireTarget();
  const bool moved = !hadFireTarget_ || glm::distance(target, lastFireTarget_) > kTargetMovedMetres;
  hadFireTarget_ = true;
  lastFireTarget_ = target;
  if (!moved) {
    fireTargetRest_ += dt;
    return;
  }
  // The rest time starts at 1e9, so the first target seen calls at once. Frames without a fire
  // target add nothing to it.
  if (fireTargetRest_ >= AlertQuietSeconds) Play(Alert, Volume, AlertCount);
  fireTargetRest_ = 0.0f;
}

void CharacterSounds::Play(const AudioClipPtr& clip, float volume, int& count) {
  if (!clip) return;
  // Counted even without an AudioSystem, so counts work where nothing is heard; an empty clip is
  // not counted.
  ++count;
  if (AudioSystem* audio = GetRuntime().GetService<AudioSystem>()) {
    audio->PlayClipAtPoint(clip, GetTransform().GetPosition() + Vec3(0.0f, 1.0f, 0.0f),
                           std::clamp(volume, 0.0f, 1.0f));
  }
}

namespace {
const auto kRegistration = Registration<CharacterSounds>("CharacterSounds")
                               .Field("Footstep", &CharacterSounds::Footstep)
                               .Field("Alert", &CharacterSounds::Alert)
                               .Field("Death", &CharacterSounds::Death)
                               .Field("WalkStrideMetres", &CharacterSounds::WalkStrideMetres)
                               .Field("RunStrideMetres", &CharacterSounds::RunStrideMetres)
                               .Field("Volume", &CharacterSounds::Volume)
                               .Field("AlertQuietSeconds", &CharacterSounds::AlertQuietSeconds)
                               .Field("FootstepCount", &CharacterSounds::FootstepCount)
                               .Field("AlertCount", &CharacterSounds::AlertCount)
                               .Field("DeathCount", &CharacterSounds::DeathCount);
}  // namespace

}  // namespace hr
