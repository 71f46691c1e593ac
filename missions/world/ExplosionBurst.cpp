/*
 * Scales the effect linearly and dims the light on or below its object over lifeSeconds, while the
 * removal ordered on start ends both. OnStart has to record the light's intensity first, because
 * each update works from that base and not from the last frame's value.
 */
#include "missions/world/ExplosionBurst.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/render/Light.h"

void ExplosionBurst::OnStart() {
  if (const hr::Light* light = GetGameObject().GetComponentInChildren<hr::Light>()) {
    startIntensity_ = light->intensity;
  }
  GetTransform().SetLocalScale(hr::Vec3(startScale));
  GetRuntime().Destroy(GetGameObject(), lifeSeconds);
}

void ExplosionBurst::OnUpdate() {
  ageSeconds_ += GetRuntime().DeltaTime();
  // With the defaults, an age of 0.2 s gives t = 0.25, so scale 1.375 and 75 % of the light; a
  // lifetime of zero or less counts as finished and avoids the division.
  const float t = lifeSeconds > 0.0f ? std::min(ageSeconds_ / lifeSeconds, 1.0f) : 1.0f;
  GetTransform().SetLocalScale(hr::Vec3(startScale + (endScale - startScale) * t));
  if (hr::Light* light = GetGameObject().GetComponentInChildren<hr::Light>()) {
    light->intensity = startIntensity_ * (1.0f - t);
  }
}

namespace {
const auto kRegistration = hr::Registration<ExplosionBurst>("ExplosionBurst")
    .Field("lifeSeconds", &ExplosionBurst::lifeSeconds)
    .Field("startScale", &ExplosionBurst::startScale)
    .Field("endScale", &ExplosionBurst::endScale);
}  // namespace
