#include "engine/ui/GlyphPages.h"

#include "engine/render/Texture.h"

namespace hr {
namespace {

constexpr TextureSampling kGlyphSampling{TextureFilter::Bilinear, TextureWrap::Clamp};

// The region of a coverage page as white RGBA with the coverage in alpha.
void ToRgba(const GlyphAtlas::Page& page, const AtlasRect& region, Image& out) {
  out.width = region.width;
  out.height = region.height;
  out.pixels.resize(static_cast<std::size_t>(region.width) * region.height * 4);
  for (int y = 0; y < region.height; ++y) {
    const std::uint8_t* from = &page.pixels[static_cast<std::size_t>(region.y + y) * page.size + region.x];
    std::uint8_t* to = &out.pixels[static_cast<std::size_t>(y) * region.width * 4];
    for (int x = 0; x < region.width; ++x) {
      to[x * 4 + 0] = 255;
      to[x * 4 + 1] = 255;
      to[x * 4 + 2] = 255;
      to[x * 4 + 3] = from[x];
    }
  }
}

}  // namespace

const Texture* GlyphPages::GetTexture(int page) {
  if (page < 0 || page >= atlas_.GetPageCount()) return nullptr;
  while (static_cast<int>(textures_.size()) <= page) {
    const GlyphAtlas::Page& source = atlas_.GetPage(static_cast<int>(textures_.size()));
    Image image;
    ToRgba(source, AtlasRect{0, 0, source.size, source.size}, image);
    textures_.push_back(Texture::Create("glyphs", std::move(image), kGlyphSampling));
    atlas_.TakeDirty(static_cast<int>(textures_.size()) - 1);
  }
  return textures_[static_cast<std::size_t>(page)].get();
}

void GlyphPages::Upload() {
  for (int page = 0; page < static_cast<int>(textures_.size()); ++page) {
    const GlyphAtlas::Page& source = atlas_.GetPage(page);
    Texture& texture = *textures_[static_cast<std::size_t>(page)];
    if (texture.GetWidth() != source.size) {  // the page grew: all of it anew
      Image image;
      ToRgba(source, AtlasRect{0, 0, source.size, source.size}, image);
      texture.SetImage(std::move(image));
      atlas_.TakeDirty(page);
      continue;
    }
    const AtlasRect dirty = atlas_.TakeDirty(page);
    if (dirty.IsEmpty()) continue;
    ToRgba(source, dirty, patch_);
    texture.WritePixels(dirty.x, dirty.y, patch_);
  }
}

}  // namespace hr
