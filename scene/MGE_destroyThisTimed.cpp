#include "scene/MGE_destroyThisTimed.h"

#include <cmath>

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"

void MGE_destroyThisTimed::OnStart() {
  // The runtime takes a delay that is not finite as none at all; here it removes nothing.
  if (!std::isfinite(destroyTime)) {
    hr::ReportSkip(*this, "destroyTime is not a finite number", "the timed removal");
    return;
  }
  GetRuntime().Destroy(GetGameObject(), destroyTime);
}

namespace {
const auto kRegistration = hr::Registration<MGE_destroyThisTimed>("MGE_destroyThisTimed")
    .Field("destroyTime", &MGE_destroyThisTimed::destroyTime);
}  // namespace
