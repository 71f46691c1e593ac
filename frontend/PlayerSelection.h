// The game scene's second choice of the player by the stored skin, beside the mission
// controller's and with its own mapping (skins 0 to 6 give entry 1, 7 entry 2, 8 entry 3; entry
// 0 is never chosen) applied to its own Players list. It runs before the mission controller
// (ExecutionPhase::kPlayerSelection), so for skins 0 to 8 the mission controller's choice of
// CurrPlayer and its hand-over of the player to the minimap and the game controller are the
// ones that stay.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace hr {
class GameObject;
}

class PlayerSelection : public hr::Component {
public:
  // The player selection of the loaded game scene; set when it is created.
  static inline hr::Ref<PlayerSelection> Instance;

  // [SECTION] Set in the scene
  std::vector<hr::Ref<hr::GameObject>> Players;  // its own list
  hr::Ref<hr::GameObject> MiniMap;               // carries the minimap
  hr::Ref<hr::GameObject> UICanvas;              // carries GameManager_QM5

  // The entry of Players for a stored skin: 2 for skin 7, 3 for skin 8, else 1.
  static int PlayerForSkin(int skin);

  // [SECTION] Operations
  // Makes the chosen object the mission controller's Player.
  void SetPlayer();

  void OnCreate() override;

private:
  hr::Ref<hr::GameObject> chosen_;
};
