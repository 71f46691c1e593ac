/*
 * Displaces the camera for one frame at a time and remembers both poses, the one it found and the
 * one it showed. Callers raise `trauma_` through `For` and `AddTrauma`; each late update undoes
 * the previous displacement, lets the trauma decay, and applies a fresh one while any is left. The
 * undo has to come before the placed pose is read, otherwise the old shake would be recorded as
 * the rig's own placement.
 */
#include "missions/combat/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ExecutionPhase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"

namespace {

// Smooth noise in -1..1: a few incommensurate sines, different per channel.
float Wobble(float t, float channel) {
  // The weights add up to 1 (0.55 + 0.30 + 0.15), which keeps the sum within -1..1.
  return 0.55f * std::sin(t * 1.00f + channel * 1.7f) + 0.30f * std::sin(t * 2.31f + channel * 4.1f) +
         0.15f * std::sin(t * 4.73f + channel * 2.9f);
}

bool Same(const hr::Vec3& a, const hr::Vec3& b) { return glm::length(a - b) < 1e-5f; }
// A quaternion and its negative are the same rotation, hence the absolute value.
bool Same(const hr::Quat& a, const hr::Quat& b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-6f; }

}  // namespace

CameraShake* CameraShake::For(hr::Runtime& runtime) {
  hr::Camera* camera = hr::Camera::GetMain(runtime);
  if (!camera) return nullptr;
  hr::GameObject& object = camera->GetGameObject();
  if (auto* shake = object.GetComponent<CameraShake>()) return shake;
  return object.AddComponent<CameraShake>();
}

void CameraShake::AddTrauma(float amount) { trauma_ = std::clamp(trauma_ + amount, 0.0f, 1.0f); }

void CameraShake::TakeOffLast() {
  if (!applied_) return;
  applied_ = false;
  hr::Transform& transform = GetTransform();
  // Nobody placed the camera since the last shake: put it back where the rig left it.
  if (Same(transform.GetPosition(), shownPosition_) && Same(transform.GetRotation(), shownRotation_)) {
    transform.SetPositionAndRotation(placedPosition_, placedRotation_);
  }
}

void CameraShake::OnDisable() {
  TakeOffLast();
  trauma_ = 0.0f;
}

void CameraShake::OnLateUpdate() {
  TakeOffLast();
  const float dt = GetRuntime().DeltaTime();
  trauma_ = std::max(trauma_ - DecayPerSecond * dt, 0.0f);
  if (trauma_ <= 0.0f) return;
  clock_ += dt * Frequency;
  // Squaring softens small kicks: trauma 0.5 gives strength 0.25, so at most 0.55 of the default
  // 2.2 degrees.
  const float strength = trauma_ * trauma_;
  hr::Transform& transform = GetTransform();
  placedPosition_ = transform.GetPosition();
  placedRotation_ = transform.GetRotation();
  const hr::Vec3 turn = hr::Vec3(Wobble(clock_, 0.0f), Wobble(clock_, 1.0f), 0.5f * Wobble(clock_, 2.0f)) *
                        (MaxAngleDegrees * strength);
  const hr::Vec3 move = hr::Vec3(Wobble(clock_, 3.0f), Wobble(clock_, 4.0f), 0.0f) * (MaxOffsetMetres * strength);
  shownRotation_ = placedRotation_ * hr::QuatFromEuler(turn);
  // The offset is rotated into the camera's own frame, so it slides sideways and up whichever way
  // the camera faces.
  shownPosition_ = placedPosition_ + placedRotation_ * move;
  transform.SetPositionAndRotation(shownPosition_, shownRotation_);
  applied_ = true;
}

namespace {
// After the rig and the guns' effects, so a shot's kick shows in its own frame.
const auto kRegistration = hr::Registration<CameraShake>("CameraShake")
                               .ExecutionOrder(hr::ExecutionPhase::kGunEffects + 1)
                               .Field("MaxAngleDegrees", &CameraShake::MaxAngleDegrees)
                               .Field("MaxOffsetMetres", &CameraShake::MaxOffsetMetres)
                               .Field("DecayPerSecond", &CameraShake::DecayPerSecond)
                               .Field("Frequency", &CameraShake::Frequency);
}  // namespace
