// Sprite: a named part of a texture that images draw, with a 9-slice border for panels.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace hr {

class Texture;

class Sprite final : public Asset {
public:
  std::string name;                  // the file's name without extension, or the sheet's entry
  std::shared_ptr<Texture> texture;  // null: a plain white sprite
  Vec2 textureSize{1.0f};            // pixels of the whole texture
  UiRect rect;                       // pixels of the texture, from its top-left corner
  // 9-slice border in pixels of `rect`: left, top, right, bottom. A sliced image keeps these
  // margins at their size and stretches the middle (rounded panels).
  Vec4 border{0.0f};
  bool placeholder = false;          // stands in for a sprite that could not be loaded

  // The part of the texture in 0..1 texture coordinates.
  UiRect GetUv() const;
  bool HasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
};

}  // namespace hr
