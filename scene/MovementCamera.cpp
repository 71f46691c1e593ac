/*
 * Circles the camera about a centre that OnStart() captures and OnUpdate() then relies on, with
 * hasPoint_ linking the two.
 */
#include "scene/MovementCamera.h"

#include <cmath>

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"

void MovementCamera::OnStart() {
  const hr::GameObject* centre = target.Get();
  if (!centre) {
    hr::ReportSkip(*this, "target is not set", "the circling");
    return;
  }
  point = centre->GetTransform().GetPosition();
  hasPoint_ = true;
}

void MovementCamera::OnUpdate() {
  if (!hasPoint_) return;
  if (!std::isfinite(speedMove)) {
    hr::ReportSkipOnce(*this, "speedMove is not a finite number", "the circling");
    return;
  }
  const float degrees = GetRuntime().DeltaTime() * kDegreesPerSecond * speedMove;
  // Leaves the transform unwritten when no time has passed or speedMove is 0.
  if (degrees == 0.0f) return;
  const hr::Quat turn = glm::angleAxis(glm::radians(degrees), hr::Vec3(0.0f, 1.0f, 0.0f));
  hr::Transform& self = GetTransform();
  // The offset from the centre is turned and added back, which keeps distance and height. The same
  // turn applied on the left of the rotation acts about the world's axis, so the camera's view of
  // the centre stays the same. At speedMove 1, a 0.02 s frame turns both by 0.4 degrees.
  self.SetPositionAndRotation(point + turn * (self.GetPosition() - point), turn * self.GetRotation());
}

namespace {
const auto kRegistration = hr::Registration<MovementCamera>("MovementCamera")
    .Field("target", &MovementCamera::target)
    .Field("speedMove", &MovementCamera::speedMove);
}  // namespace
