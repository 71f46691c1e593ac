/*
 * Places a camera behind and above its target, then aims it. The late and fixed callbacks share
 * one step, and their Mode tests let just one of them run it. Damping starts from the camera's
 * current transform, so no state is carried between steps.
 */
#include "gameflow/SmoothFollow.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"

void SmoothFollow::Follow(float seconds) {
  const hr::GameObject* followed = target.Get();
  if (!followed) return;
  const hr::Transform& goal = followed->GetTransform();
  hr::Transform& self = GetTransform();

  const hr::Vec3 goalPosition = goal.GetPosition();
  const float wantedYaw = goal.GetEulerAngles().y + X;
  const float wantedHeight = goalPosition.y + height;

  const hr::Vec3 position = self.GetPosition();
  const float yaw = hr::LerpAngle(self.GetEulerAngles().y, wantedYaw, rotationDamping * seconds);
  // With heightDamping 2 and a 0.02 s step the factor is 0.04, so a camera 5 m too low rises 0.2
  // m. The clamp makes steps over 0.5 s land on the wanted height instead of overshooting.
  const float h = position.y + (wantedHeight - position.y) * std::clamp(heightDamping * seconds, 0.0f, 1.0f);

  hr::Vec3 placed = goalPosition - hr::QuatFromEuler({0.0f, yaw, 0.0f}) * hr::Vec3(0, 0, 1) * distance;
  // The yaw-only offset is horizontal, so the damped height must replace the target's own.
  placed.y = h;
  self.SetPosition(placed);
  // Aimed last, because the direction depends on the new position.
  self.LookAt(goalPosition + offset);
}

void SmoothFollow::OnLateUpdate() {
  if (Mode == SmoothFollowUpdateMode::Late) Follow(GetRuntime().DeltaTime());
}

void SmoothFollow::OnFixedUpdate() {
  if (Mode == SmoothFollowUpdateMode::Fixed) Follow(GetRuntime().DeltaTime());
}

namespace {

const hr::EnumRegistration<SmoothFollowUpdateMode> kModes("SmoothFollowUpdateMode", {
    {"Late", SmoothFollowUpdateMode::Late},
    {"Fixed", SmoothFollowUpdateMode::Fixed},
});

const auto kRegistration = hr::Registration<SmoothFollow>("SmoothFollow")
    .Field("target", &SmoothFollow::target)
    .Field("offset", &SmoothFollow::offset)
    .Field("distance", &SmoothFollow::distance)
    .Field("height", &SmoothFollow::height)
    .Field("heightDamping", &SmoothFollow::heightDamping)
    .Field("rotationDamping", &SmoothFollow::rotationDamping)
    .Field("X", &SmoothFollow::X)
    .Field("Mode", &SmoothFollow::Mode)
    .Operation("Follow", &SmoothFollow::Follow);

}  // namespace
