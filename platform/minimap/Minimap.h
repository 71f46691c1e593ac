// The minimap: a round radar in a corner of the screen, centred on its target (the active
// player) and turning with the target's heading or kept north-up, with a dot for each visible
// marker within range and objectives held at the rim when they are farther. Markers on another
// floor than the target show dimmed. Drawn in the 2D layer, under the UI's canvases: a few quads
// from one small texture.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "platform/minimap/MinimapMarker.h"

namespace hr {

class GameObject;
class Batch2D;

enum class ScreenCorner { TopLeft, TopRight, BottomLeft, BottomRight };

// One marker as placed on the map.
struct MinimapBlip {
  Vec2 position{0.0f};  // screen pixels
  MarkerKind kind = MarkerKind::Enemy;
  bool atRim = false;   // out of range, held at the rim pointing its way
  bool otherFloor = false;
  const MinimapMarker* marker = nullptr;
};

// The map as it would be drawn on one screen.
struct MinimapPlan {
  bool shown = false;          // false without a target
  Vec2 centre{0.0f};           // pixels
  float radius = 0.0f;         // pixels
  float unit = 1.0f;           // screen pixels per 720p pixel
  float headingDegrees = 0.0f; // the target's: 0 north (+Z), 90 east (+X)
  std::vector<MinimapBlip> blips;
};

class Minimap final : public Component {
public:
  // [SECTION] Set in the scene
  Ref<GameObject> Target;           // the map's centre; set by the game to the active player
  bool RotateWithTarget = true;     // true: the target's heading points up; false: north up
  float Range = 30.0f;              // metres from the centre to the rim
  ScreenCorner Corner = ScreenCorner::TopLeft;
  float Size = 200.0f;              // diameter, 720p pixels
  float Margin = 24.0f;             // from the screen's edges, 720p pixels
  float Opacity = 0.9f;

  void SetTarget(GameObject* target) { Target = target; }
  void SetRange(float metres);
  void SetRotateWithTarget(bool rotate) { RotateWithTarget = rotate; }

  // Lays the map out for a screen of `screen` pixels into `out` (its list keeps its capacity),
  // its corner inside `insets` (pixels: left, top, right, bottom; the UI's safe area when on).
  void Plan(const Vec2& screen, MinimapPlan& out, const Vec4& insets = Vec4(0.0f)) const;

  // Drawn after the frame's updates but before the UI's canvases, so that panels cover it.
  void OnLateUpdate() override;

private:
  void Draw(Batch2D& batch, const MinimapPlan& plan) const;

  MinimapPlan plan_;  // this frame's, kept so that drawing allocates nothing
};

}  // namespace hr
