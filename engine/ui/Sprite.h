// Sprite: a named part of a texture that images draw, with a 9-slice border for panels.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace hr {

class Texture;

// Content paths of sprites:
//   "ui/play.png"          the whole image, named "play";
//   "ui/buttons.png#start" the entry "start" of the sheet described by "ui/buttons.sprites.json";
//   "builtin:panel"        a white rounded rectangle (16 px corners, sliced) for panels, and
//   "builtin:circle"       a white disc (round buttons, stick knobs); tint them with the colour.
// A sheet description lists the sprites of one image, rectangles in pixels from its top-left:
//   { "sprites": [ { "name": "start", "rect": [0, 0, 256, 128], "border": [16, 16, 16, 16] } ] }
// and a description without "sprites" gives the whole image a border: { "border": [24, 24, 24, 24] }.
// A missing image or entry is reported once with its path and drawn as a magenta placeholder.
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

  // Every sprite of the images in `folder` (not its subfolders): files by name, each sheet's
  // entries in its order. They are the same objects that loads by path give.
  static std::vector<std::shared_ptr<Sprite>> LoadFolder(Assets& assets, std::string_view folder);
};

}  // namespace hr
