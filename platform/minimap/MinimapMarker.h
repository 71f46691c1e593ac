// Marks a character or an objective on the minimap: its kind gives its colour and shape (the
// player teal, enemies red, objectives amber and shown at the map's rim when out of range).
#pragma once

#include <span>

#include "engine/core/Component.h"

namespace hr {

enum class MarkerKind { Player, Enemy, Objective };

class MinimapMarker final : public Component {
public:
  // [SECTION] Set in the scene
  MarkerKind Kind = MarkerKind::Enemy;
  bool Visible = true;  // false: not drawn (a dead enemy's marker)

  void SetVisible(bool visible) { Visible = visible; }
  void Hide() { Visible = false; }
  void Show() { Visible = true; }

  // Every marker that is active and enabled now, of every runtime, in the order they were enabled.
  static std::span<MinimapMarker* const> GetActive();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace hr
