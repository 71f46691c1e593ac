/*
 * Orbits a pivot above the target and works outwards from it each late frame: eased pivot,
 * shoulder point beside it, then the camera straight back along the view. Each leg is shortened by
 * ray casts that skip the target's own parts, and a final overlap test catches what the rays miss.
 * The zoom and crouch weights, the pivot and the distance carry over between frames, which is what
 * makes the motion smooth. FindLookPoint reads the pivot and transform left by the last placement,
 * so it is meaningful only after one.
 */
#include "platform/kit/FollowCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ExecutionPhase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "platform/kit/CharacterMotor.h"

namespace hr {

void FollowCamera::SetAngles(float yawDegrees, float pitchDegrees) {
  // A NaN or infinite angle is dropped and the old angles stay, since one bad value would
  // otherwise persist through every later Turn.
  if (!std::isfinite(yawDegrees) || !std::isfinite(pitchDegrees)) return;
  yaw_ = DeltaAngle(0.0f, yawDegrees);
  // Ordering the limits first keeps std::clamp valid even when the scene has MinPitch above
  // MaxPitch.
  pitch_ = std::clamp(pitchDegrees, std::min(MinPitch, MaxPitch), std::max(MinPitch, MaxPitch));
}

void FollowCamera::OnStart() {
  camera_ = GetGameObject().GetComponent<Camera>();
  // Starts behind the character, looking where it looks.
  if (const GameObject* target = Target.Get()) {
    const Vec3 forward = target->GetTransform().Forward();
    // Yaw 0 faces +Z and 90 faces +X, hence x before z. Passing pitch_ back in clamps the starting
    // pitch to the limits.
    SetAngles(glm::degrees(std::atan2(forward.x, forward.z)), pitch_);
  }
}

void FollowCamera::OnLateUpdate() {
  if (!Target) return;
  // The first placement and a change of target jump into place; easing would sweep the camera
  // across the level.
  const bool snap = !placed_ || placedFor_ != Target;
  Place(GetRuntime().DeltaTime(), snap);
}

void FollowCamera::Snap() {
  if (Target) Place(0.0f, true);
}

bool FollowCamera::IsTargetPart(const GameObject* object) const {
  const GameObject* target = Target.Get();
  return object && target &&
         (object == target || object->GetTransform().IsChildOf(target->GetTransform()));
}

float FollowCamera::ClearDistance(const Vec3& origin, const Vec3& direction, float maxDistance,
                                  LayerMask layers) {
  // Written as a negated test so that NaN also gives 0.
  if (!(maxDistance > 0.0f)) return 0.0f;
  const std::size_t count = Physics::RaycastAll(GetScene(), origin, direction, hits_, maxDistance,
                                                layers, QueryTriggerInteraction::Ignore);
  for (std::size_t i = 0; i < count; ++i) {
    // The first hit outside the target is taken as the nearest, so this depends on the hits being
    // ordered by distance.
    if (!IsTargetPart(hits_[i].GetGameObject())) return hits_[i].distance;
  }
  return maxDistance;
}

bool FollowCamera::IsInsideGeometry(const Vec3& point, float radius) {
  const std::size_t count = Physics::OverlapSphere(GetScene(), point, radius, overlaps_, CollisionLayers,
                                                   QueryTriggerInteraction::Ignore);
  for (std::size_t i = 0; i < count; ++i) {
    const Collider* collider = overlaps_[i].Get();
    if (collider && !IsTargetPart(&collider->GetGameObject())) return true;
  }
  return false;
}

void FollowCamera::Place(float dt, bool snap) {
  GameObject* target = Target.Get();
  if (!target) return;
  const CharacterMotor* motor = target->GetComponent<CharacterMotor>();
  // The share of the remaining gap closed this frame, made independent of frame rate by the
  // exponential: sharpness 18 at 1/60 s closes about 26 %. A snap closes all of it, whatever dt
  // is.
  auto ease = [&](float sharpness) { return snap ? 1.0f : 1.0f - std::exp(-sharpness * dt); };

  const bool zoomed = Zoomed || (motor && motor->IsAlive() && motor->IsZooming());
  zoom_ += ((zoomed ? 1.0f : 0.0f) - zoom_) * ease(ZoomSharpness);
  crouch_ += ((motor && motor->IsCrouching() ? 1.0f : 0.0f) - crouch_) * ease(ZoomSharpness);
  // PivotOffset is added in world axes, so the target turning does not swing the pivot. Fully
  // crouched, the default height is 1.55 - 0.45 = 1.1 m.
  const Vec3 wantedPivot =
      target->GetTransform().GetPosition() + PivotOffset - Vec3(0.0f, CrouchPivotDrop * crouch_, 0.0f);
  pivot_ = snap ? wantedPivot : pivot_ + (wantedPivot - pivot_) * ease(FollowSharpness);

  const Quat rotation = QuatFromEuler({pitch_, yaw_, 0.0f});
  const Vec3 forward = rotation * Vec3(0, 0, 1);
  const Vec3 right = rotation * Vec3(1, 0, 0);
  const Vec3 up = rotation * Vec3(0, 1, 0);
  const float radius = std::max(CollisionRadius, 0.0f);

  // The shoulder point beside the pivot, pulled in if a wall is closer than that.
  const Vec3 sideways = QuatFromEuler({0.0f, yaw_, 0.0f}) * glm::mix(ShoulderOffset, ZoomShoulderOffset, zoom_);
  const float sideLength = glm::length(sideways);
  Vec3 shoulder = pivot_;
  if (sideLength > 1e-4f) {
    const Vec3 direction = sideways / sideLength;
    // The ray reaches one radius further and the radius is then taken off, which keeps that gap to
    // a wall. With the default 0.25, a hit at 0.5 m leaves 0.25 m of shoulder offset.
    const float clear = ClearDistance(pivot_, direction, sideLength + radius, CollisionLayers) - radius;
    shoulder = pivot_ + direction * std::clamp(clear, 0.0f, sideLength);
  }

  // Back from the shoulder point, as wide as the camera: the centre ray and four around it.
  const float wanted = std::max(glm::mix(Distance, ZoomDistance, zoom_), 0.0f);
  float clear = wanted + radius;
  static constexpr float kAround[kProbeRays][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (const auto& offset : kAround) {
    const Vec3 origin = shoulder + (right * offset[0] + up * offset[1]) * (radius * 0.9f);
    // The shortest of the five rays decides. A hit at 2 m allows 1.75 m with the default radius,
    // and with no hit the full wanted distance remains.
    clear = std::min(clear, ClearDistance(origin, -forward, wanted + radius, CollisionLayers));
  }
  const float allowed = std::clamp(clear - radius, 0.0f, wanted);
  // In at once, so the view never passes through the wall; out gently.
  if (snap || allowed < distance_) distance_ = allowed;
  else distance_ = std::min(distance_ + (allowed - distance_) * ease(ReturnSharpness), allowed);

  // A corner can slip between the rays: step in until the camera is in the open.
  Vec3 position = shoulder - forward * distance_;
  // Each step is an eighth of the wanted distance, 0.4 m for 3.2 m, so eight steps can reach the
  // shoulder point. The test sphere is smaller than the kept radius, so a camera resting at its
  // normal gap from a wall is not counted as inside it.
  for (int step = 0; step < 8 && distance_ > 0.0f && IsInsideGeometry(position, radius * 0.8f); ++step) {
    distance_ = std::max(distance_ - std::max(wanted, 0.5f) / 8.0f, 0.0f);
    position = shoulder - forward * distance_;
  }
  GetTransform().SetPositionAndRotation(position, rotation);
  if (Camera* camera = camera_.Get()) camera->fieldOfView = glm::mix(FieldOfView, ZoomFieldOfView, zoom_);
  placed_ = true;
  // Read by OnLateUpdate to decide on a snap, so calling Snap after changing Target also settles
  // that change.
  placedFor_ = Target;
}

Vec3 FollowCamera::FindLookPoint(float maxDistance, LayerMask layers) {
  const Transform& transform = GetTransform();
  const Vec3 origin = transform.GetPosition();
  const Vec3 forward = transform.Forward();
  // What lies between the camera and the character is behind the character's aim.
  const float skip = std::clamp(glm::dot(pivot_ - origin, forward), 0.0f, maxDistance);
  const Vec3 start = origin + forward * skip;
  const float clear = ClearDistance(start, forward, maxDistance - skip, layers);
  return start + forward * clear;
}

namespace {
// The yaw and pitch are not fields: the starting yaw comes from the target in OnStart, and later
// changes go through SetAngles or Turn.
const auto kRegistration = Registration<FollowCamera>("FollowCamera")
                               .ExecutionOrder(ExecutionPhase::kCameraRig)
                               .Field("Target", &FollowCamera::Target)
                               .Field("PivotOffset", &FollowCamera::PivotOffset)
                               .Field("CrouchPivotDrop", &FollowCamera::CrouchPivotDrop)
                               .Field("ShoulderOffset", &FollowCamera::ShoulderOffset)
                               .Field("ZoomShoulderOffset", &FollowCamera::ZoomShoulderOffset)
                               .Field("Distance", &FollowCamera::Distance)
                               .Field("ZoomDistance", &FollowCamera::ZoomDistance)
                               .Field("FieldOfView", &FollowCamera::FieldOfView)
                               .Field("ZoomFieldOfView", &FollowCamera::ZoomFieldOfView)
                               .Field("MinPitch", &FollowCamera::MinPitch)
                               .Field("MaxPitch", &FollowCamera::MaxPitch)
                               .Field("CollisionRadius", &FollowCamera::CollisionRadius)
                               .Field("CollisionLayers", &FollowCamera::CollisionLayers)
                               .Field("FollowSharpness", &FollowCamera::FollowSharpness)
                               .Field("ZoomSharpness", &FollowCamera::ZoomSharpness)
                               .Field("ReturnSharpness", &FollowCamera::ReturnSharpness)
                               .Field("Zoomed", &FollowCamera::Zoomed)
                               .Operation("Snap", &FollowCamera::Snap);
}  // namespace

}  // namespace hr
