/*
 * Turns the object by a frame-time share of its speed, so the rate does not depend on the frame
 * rate: at speed 5, a 0.1 s frame gives 0.5 degrees.
 */
#include "scene/TireRotate.h"

#include <cmath>

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"

void TireRotate::OnUpdate() {
  // A NaN or infinite angle would spoil the stored rotation for later frames too.
  if (!std::isfinite(speed)) {
    hr::ReportSkipOnce(*this, "speed is not a finite number", "the turn");
    return;
  }
  GetTransform().Rotate({speed * GetRuntime().DeltaTime(), 0.0f, 0.0f});
}

namespace {
const auto kRegistration = hr::Registration<TireRotate>("TireRotate")
    .Field("speed", &TireRotate::speed);
}  // namespace
