// What the Autopilot's source files share and nothing else includes: the touch controls' names
// it works, the body heights it aims by, and small readings of the scene.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "platform/touch/TouchControls.h"

namespace bot {

using Controls = hr::TouchControls;

inline constexpr float kEyeHeight = 1.55f;    // the follow camera's pivot above the feet
inline constexpr float kChestHeight = 1.25f;  // where the bot aims on a standing soldier
// The weapon slot buttons; slot i is shown to the player as i + 1.
inline constexpr const char* kSlotButtons[] = {"0", "1", "2", "3"};

// `v` flattened onto the ground.
inline hr::Vec3 Planar(const hr::Vec3& v) { return {v.x, 0.0f, v.z}; }

// Metres from `a` to `b` along the ground.
inline float PlanarDistance(const hr::Vec3& a, const hr::Vec3& b) { return glm::length(Planar(b - a)); }

// True when `object` is still there and shown.
inline bool Shown(const hr::Ref<hr::GameObject>& object) {
  const hr::GameObject* shown = object.Get();
  return shown && shown->IsActiveInHierarchy();
}

// True when `part` is `whole` or one of its children, at any depth.
inline bool IsPartOf(const hr::GameObject& part, const hr::GameObject& whole) {
  return &part == &whole || part.GetTransform().IsChildOf(whole.GetTransform());
}

// Lets go of both sticks: no walking, no turning.
inline void CentreSticks(hr::Runtime& runtime) {
  Controls::SetAxisOverride(runtime, "H", 0.0f);
  Controls::SetAxisOverride(runtime, "V", 0.0f);
  Controls::SetAxisOverride(runtime, "MX", 0.0f);
  Controls::SetAxisOverride(runtime, "MY", 0.0f);
}

}  // namespace bot
