// A light: a directional sun (shining along the object's +Z) or a point light with a range.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderWorld.h"

namespace hr {

class Light final : public Component {
public:
  // [Fields]
  LightType type = LightType::Point;
  Color color = Color::White();
  float intensity = 1.0f;  // multiplies the colour; 0 is off; no upper limit
  float range = 10.0f;     // point lights: metres to where the light reaches zero
  bool shadows = false;    // directional lights: the first one with shadows gets the shadow map

  LightData GetData() const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace hr
