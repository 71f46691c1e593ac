// ItemTransalte: the other language's text and sprite of one label or image, for what the text
// table has no row for. Applied once, if the shown language is not the source: when it starts,
// brought forward to its first enable, so that a panel opened in a Chinese run never shows one
// frame of its English labels.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace hr {
class Sprite;
}

class ItemTransalte : public hr::Component {
public:
  // [SECTION] Set in the scene
  std::string transstr;                      // the text its label shows instead
  std::shared_ptr<hr::Sprite> trancsprite;   // the sprite its image shows instead; may be unset

  void OnEnable() override;

private:
  bool applied_ = false;
};
