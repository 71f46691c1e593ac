// RawImage: draws a texture (or a part of it) as it is, without a sprite.
#pragma once

#include <memory>

#include "engine/ui/Graphic.h"

namespace hr {

class Texture;

class RawImage final : public Graphic {
public:
  // [SECTION] Set in the scene
  std::shared_ptr<Texture> texture;  // null: a plain rectangle in `color`
  Vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height of the texture shown (0..1)

  void Populate(const GraphicContext& context, UiDrawList& out) override;
};

}  // namespace hr
