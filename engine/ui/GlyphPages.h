// GlyphPages: the UI's glyph atlas and one texture per atlas page, kept in step for drawing.
#pragma once

#include <memory>
#include <vector>

#include "engine/ui/text/GlyphAtlas.h"

namespace hr {

class Texture;

class GlyphPages {
public:
  GlyphAtlas& GetAtlas() { return atlas_; }
  // The texture of atlas page `page`; its pixels are those of the last Upload. Null for a
  // page the atlas does not have.
  const Texture* GetTexture(int page);
  // Copies into the textures what the atlas baked since the last call (white, with the glyph
  // coverage as alpha). Nothing is copied, and nothing allocated, when nothing new was baked.
  void Upload();
  int GetTextureCount() const { return static_cast<int>(textures_.size()); }

private:
  GlyphAtlas atlas_;
  std::vector<std::shared_ptr<Texture>> textures_;
};

}  // namespace hr
