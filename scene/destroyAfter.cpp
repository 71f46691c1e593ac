/*
 * Adds each frame's delta to a timer and asks the runtime to destroy the object once the limit is
 * reached.
 */
#include "scene/destroyAfter.h"

#include <cmath>

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"

void destroyAfter::OnUpdate() {
  if (!std::isfinite(destroyTime)) {
    hr::ReportSkipOnce(*this, "destroyTime is not a finite number", "the removal");
    return;
  }
  hr::GameObject& self = GetGameObject();
  // An object already on its way out is neither counted further nor destroyed twice.
  if (self.IsBeingDestroyed()) return;
  timer += GetRuntime().DeltaTime();
  if (timer >= destroyTime) GetRuntime().Destroy(self);
}

namespace {
const auto kRegistration = hr::Registration<destroyAfter>("destroyAfter")
    .Field("destroyTime", &destroyAfter::destroyTime);
}  // namespace
