// A round on-screen button placed by the scene, beside the standard controls: read by its name
// like the standard buttons, and with an action when the finger lifts over it: the objects in
// `Toggle` flip between shown and hidden, and every other component of its object that has an
// "OnPressed" operation (or handles the "OnPressed" message) gets it. Under a TouchLayout it
// shows and hides with it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "platform/touch/TouchArt.h"

namespace hr {

class GameObject;

// The point of the screen a scene button is placed from.
enum class ScreenAnchor { TopLeft, Top, TopRight, Left, Centre, Right, BottomLeft, Bottom, BottomRight };

class TouchButton final : public Component {
public:
  // [SECTION] Set in the scene
  std::string Name;                    // read as GetButton(Name); empty: only the action
  ScreenAnchor Anchor = ScreenAnchor::BottomRight;
  Vec2 Offset{-80.0f, -420.0f};        // from the anchor to the centre, 720p pixels, y down
  float Radius = 40.0f;                // 720p pixels; at least 24 (a 48 px target)
  TouchIcon Icon = TouchIcon::Use;
  std::vector<Ref<GameObject>> Toggle; // flipped between shown and hidden on each lift

  // The centre and radius on a screen of `screen` pixels.
  Vec2 GetCentre(const Vec2& screen) const;
  float GetRadius(const Vec2& screen) const;
  // Shown and taking fingers: active, enabled, and every TouchLayout and Canvas above it enabled.
  bool IsShown() const;

  // The finger lifted over it: runs its action. Also callable by name ("Press").
  void Press();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace hr
