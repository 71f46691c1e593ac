/*
 * Moves its object a little in each physics step and, after the move, checks the world position to
 * decide whether it starts over.
 */
#include "scene/EnvMover.h"

#include <cmath>

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"

void EnvMover::OnFixedUpdate() {
  // A NaN would spread into the position, and since comparisons with NaN are false, the wrap below
  // would not bring the object back.
  if (!std::isfinite(Speed)) {
    hr::ReportSkipOnce(*this, "Speed is not a finite number", "the move");
    return;
  }
  hr::Transform& self = GetTransform();
  // At Speed 5 a step of 0.02 s moves the object 0.1 m.
  self.Translate({Speed * GetRuntime().DeltaTime(), 0.0f, 0.0f});
  hr::Vec3 position = self.GetPosition();
  // The overshoot is dropped: the stretch starts over exactly at its beginning.
  if (position.x >= kWrapX) {
    position.x = kRestartX;
    self.SetPosition(position);
  }
}

namespace {
const auto kRegistration = hr::Registration<EnvMover>("EnvMover")
    .Field("Speed", &EnvMover::Speed);
}  // namespace
