// The skin carousel of the character panel: its arrows step the stored skin ("SelectedTexture",
// wrapping 8 to 0 and 0 to 8) and show it: the skin's model on the stand and its textures on the
// shared materials (SkinLooks). When made it shows model 0 in skin 0's look, whatever is stored.
#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "frontend/SkinLooks.h"

namespace hr {
class GameObject;
}

class TextureSelection : public SkinLooks {
public:
  // [SECTION] Set in the scene
  // The preview models: entry 0 for skins 0 to 3, 1 for 4 to 6, 2 for skin 7, 3 for skin 8.
  std::vector<hr::Ref<hr::GameObject>> Players;

  // [SECTION] Operations, the carousel's arrows
  void Next();
  void Prev();

  // Shows skin `n`: its model (when it names one) and its textures.
  void ApplySkin(int n);

  void OnCreate() override;

private:
  // Hides every entry of Players, then shows entry `model`.
  void ShowModel(int model);
};
