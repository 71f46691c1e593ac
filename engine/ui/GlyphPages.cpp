/*
 * Mirrors the atlas pages in textures, where the index in textures_ is the page number. GetTexture
 * creates textures on demand with the page's full pixels; Upload then copies only what has changed
 * in pages that have one.
 */
#include "engine/ui/GlyphPages.h"

#include "engine/render/Texture.h"

namespace hr {
namespace {

constexpr TextureSampling kGlyphSampling{TextureFilter::Bilinear, TextureWrap::Clamp};

}  // namespace

const Texture* GlyphPages::GetTexture(int page) {
  if (page < 0 || page >= atlas_.GetPageCount()) return nullptr;
  // Fills every gap up to the page asked for, so index and page number stay equal: asking for page
  // 2 first creates 0, 1 and 2.
  while (static_cast<int>(textures_.size()) <= page) {
    const int index = static_cast<int>(textures_.size());
    const GlyphAtlas::Page& source = atlas_.GetPage(index);
    auto texture = Texture::CreateCoverage("glyphs", source.size, source.size, kGlyphSampling);
    texture->SetCoverage(source.size, source.size, source.pixels);
    textures_.push_back(std::move(texture));
    // The full copy already holds these pixels, so the pending dirty area is dropped.
    atlas_.TakeDirty(index);
  }
  return textures_[static_cast<std::size_t>(page)].get();
}

void GlyphPages::Upload() {
  for (int page = 0; page < static_cast<int>(textures_.size()); ++page) {
    const GlyphAtlas::Page& source = atlas_.GetPage(page);
    Texture& texture = *textures_[static_cast<std::size_t>(page)];
    if (texture.GetWidth() != source.size) {  // the page grew: all of it anew
      texture.SetCoverage(source.size, source.size, source.pixels);
      atlas_.TakeDirty(page);
      continue;
    }
    const AtlasRect dirty = atlas_.TakeDirty(page);
    if (dirty.IsEmpty()) continue;
    texture.CopyCoverage(dirty.x, dirty.y, dirty.width, dirty.height, source.pixels, source.size);
  }
}

}  // namespace hr
