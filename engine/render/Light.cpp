/*
 * Makes a light known to the renderer while its component is enabled, and describes it as plain
 * data on request. Enabling adds it to the RenderSystem service and disabling removes it; the
 * static objects at the end register the type and its fields by name.
 */
#include "engine/render/Light.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"

namespace hr {

// Builds a fresh snapshot on each call, so later changes to the fields or the transform show only
// in the next one.
LightData Light::GetData() const {
  const Transform& transform = GetTransform();
  LightData data;
  data.type = type;
  data.position = transform.GetPosition();
  data.direction = transform.Forward();
  data.color = {color.r, color.g, color.b};
  data.intensity = intensity;
  data.rangeMetres = range;
  data.castsShadows = shadows;
  return data;
}

// Without a RenderSystem service the light is simply not added.
void Light::OnEnable() {
  if (auto* system = GetRuntime().GetService<RenderSystem>()) system->Add(*this);
}

void Light::OnDisable() {
  if (auto* system = GetRuntime().GetService<RenderSystem>()) system->Remove(*this);
}

namespace {
const auto kLightType = EnumRegistration<LightType>(
    "LightType", {{"Directional", LightType::Directional}, {"Point", LightType::Point}});
const auto kRegistration = Registration<Light>("Light")
                               .Field("lightType", &Light::type)  // "type" names the component in scene files
                               .Field("color", &Light::color)
                               .Field("intensity", &Light::intensity)
                               .Field("range", &Light::range)
                               .Field("shadows", &Light::shadows);
}  // namespace

}  // namespace hr
