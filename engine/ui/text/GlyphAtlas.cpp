/*
 * Bakes glyphs on demand into square coverage pages and remembers them by font, size and glyph
 * index. A miss rasterises the glyph, finds room on the last page by shelf packing, copies the
 * pixels and widens that page's dirty rectangle, which the uploader collects with TakeDirty.
 * Growing a page keeps pixel positions but changes its size, so users of UVs must compare the
 * generation before and after baking.
 */
#include "engine/ui/text/GlyphAtlas.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Str.h"

namespace hr {
namespace {

// Must stay below 1024, or sizes would overflow their 10 bits in the key and share entries.
constexpr int kMaxPixelsPerEm = 512;

// Font id (32 bits), size (10 bits) and glyph index (22 bits; fonts have at most 65,535).
std::uint64_t KeyOf(const Font& font, int glyph, int pixelsPerEm) {
  return (std::uint64_t(font.GetId()) << 32) | (std::uint64_t(pixelsPerEm & 0x3FF) << 22) |
         std::uint64_t(glyph & 0x3FFFFF);
}

// 100 becomes 128; zero and negative values become the minimum.
int PowerOfTwoAtLeast(int value, int minimum) {
  return int(std::bit_ceil(unsigned(std::max(value, minimum))));
}

}  // namespace

GlyphAtlas::GlyphAtlas() : GlyphAtlas(Options{}) {}

GlyphAtlas::GlyphAtlas(const Options& options) : options_(options) {
  options_.initialPageSize = PowerOfTwoAtLeast(options.initialPageSize, 16);
  // The maximum is never below the initial size: 512 with a maximum of 256 gives 512 for both. As
  // both are powers of two, doubling lands exactly on the maximum.
  options_.maxPageSize = std::max(options_.initialPageSize, PowerOfTwoAtLeast(options.maxPageSize, 16));
  options_.padding = std::clamp(options.padding, 0, 8);
}

const AtlasGlyph& GlyphAtlas::GetGlyph(const Font& font, int glyph, int pixelsPerEm) {
  pixelsPerEm = std::clamp(pixelsPerEm, 1, kMaxPixelsPerEm);
  const std::uint64_t key = KeyOf(font, glyph, pixelsPerEm);
  if (const auto found = glyphs_.find(key); found != glyphs_.end()) return found->second;

  // Entries without ink, or without room, keep a zero size but a valid advance, so the text after
  // them stays in place. They are cached too, so they are not rasterised again.
  AtlasGlyph baked;
  baked.advance = font.GetAdvance(glyph, float(pixelsPerEm));
  const GlyphBitmap bitmap = font.Rasterize(glyph, float(pixelsPerEm));
  baked.offsetX = bitmap.offsetX;
  baked.offsetY = bitmap.offsetY;
  if (bitmap.width > 0 && bitmap.height > 0) {
    int page = 0;
    int x = 0;
    int y = 0;
    if (Place(bitmap.width, bitmap.height, page, x, y)) {
      Page& target = pages_[std::size_t(page)];
      // Copied row by row, because the page's rows are longer than the bitmap's.
      for (int row = 0; row < bitmap.height; ++row) {
        std::memcpy(&target.pixels[std::size_t(y + row) * std::size_t(target.size) + std::size_t(x)],
                    &bitmap.pixels[std::size_t(row) * std::size_t(bitmap.width)],
                    std::size_t(bitmap.width));
      }
      MarkDirty(target, {x, y, bitmap.width, bitmap.height});
      baked.page = page;
      baked.x = x;
      baked.y = y;
      baked.width = bitmap.width;
      baked.height = bitmap.height;
    } else {
      Log::WarnOnce("text glyph too large",
                    Str("text: a ", bitmap.width, "x", bitmap.height,
                        " glyph does not fit an atlas page; it is not drawn"));
    }
  }
  return glyphs_.emplace(key, baked).first->second;
}

const GlyphAtlas::Page& GlyphAtlas::GetPage(int page) const {
  // A bad index gets an empty page instead of reading out of range.
  static const Page kNoPage;
  return page >= 0 && page < GetPageCount() ? pages_[std::size_t(page)] : kNoPage;
}

AtlasRect GlyphAtlas::TakeDirty(int page) {
  if (page < 0 || page >= GetPageCount()) return {};
  const AtlasRect dirty = pages_[std::size_t(page)].dirty;
  // Reading clears the rectangle, so the caller must upload what it was given; a second call
  // returns nothing until more is baked.
  pages_[std::size_t(page)].dirty = {};
  return dirty;
}

void GlyphAtlas::MarkDirty(Page& page, const AtlasRect& rect) {
  if (page.dirty.IsEmpty()) {
    page.dirty = rect;
    return;
  }
  // Keeps one rectangle around both: (0, 0) and (20, 5), each 10 x 10, become 30 x 15 at (0, 0),
  // including untouched pixels in between.
  const int x0 = std::min(page.dirty.x, rect.x);
  const int y0 = std::min(page.dirty.y, rect.y);
  const int x1 = std::max(page.dirty.x + page.dirty.width, rect.x + rect.width);
  const int y1 = std::max(page.dirty.y + page.dirty.height, rect.y + rect.height);
  page.dirty = {x0, y0, x1 - x0, y1 - y0};
}

// Tries the last page (growing it while it may grow), then a fresh page. Earlier pages are full
// enough that looking there again rarely helps.
bool GlyphAtlas::Place(int width, int height, int& page, int& x, int& y) {
  // Pages are square, so the longer side decides. Refusing here avoids growing a page for a glyph
  // that even the largest could not hold.
  const int padded = std::max(width, height) + 2 * options_.padding;
  if (padded > options_.maxPageSize) return false;
  if (pages_.empty()) AddPage();
  page = GetPageCount() - 1;
  while (true) {
    if (PlaceOnPage(page, width, height, x, y)) return true;
    if (pages_[std::size_t(page)].size >= options_.maxPageSize) break;
    Grow(page);
  }
  AddPage();
  page = GetPageCount() - 1;
  return PlaceOnPage(page, width, height, x, y);
}

// Shelf packing: glyphs of one text are of one size, so rows of similar height fill well.
bool GlyphAtlas::PlaceOnPage(int page, int width, int height, int& x, int& y) {
  const int pad = options_.padding;
  const int w = width + 2 * pad;
  const int h = height + 2 * pad;
  const int size = pages_[std::size_t(page)].size;
  PageSpace& space = spaces_[std::size_t(page)];
  Shelf* best = nullptr;
  // Takes the lowest shelf that fits: a padded height of 20 accepts shelves from 20 to 20 + 10 + 2
  // = 32.
  for (Shelf& shelf : space.shelves) {
    // A shelf much taller than the glyph would waste its height.
    if (shelf.height >= h && shelf.height <= h + h / 2 + 2 && shelf.nextX + w <= size &&
        (!best || shelf.height < best->height)) {
      best = &shelf;
    }
  }
  if (!best) {
    // Tested before the shelf is added, so a failed attempt leaves the page's layout as it was.
    if (space.nextShelfY + h > size || w > size) return false;
    space.shelves.push_back({space.nextShelfY, h, 0});
    space.nextShelfY += h;
    best = &space.shelves.back();
  }
  // The position returned is that of the ink, not of the padded cell. With padding 1, a 10 pixel
  // wide glyph takes 12, and its neighbour's ink starts 2 pixels after its own ends.
  x = best->nextX + pad;
  y = best->y + pad;
  best->nextX += w;
  return true;
}

void GlyphAtlas::Grow(int page) {
  Page& target = pages_[std::size_t(page)];
  const int oldSize = target.size;
  const int newSize = oldSize * 2;
  std::vector<std::uint8_t> pixels(std::size_t(newSize) * std::size_t(newSize), 0);
  // Rows keep their x and y, so cached glyphs and shelves stay valid, and the new room lies to the
  // right and below.
  for (int row = 0; row < oldSize; ++row) {
    std::memcpy(&pixels[std::size_t(row) * std::size_t(newSize)],
                &target.pixels[std::size_t(row) * std::size_t(oldSize)], std::size_t(oldSize));
  }
  target.pixels = std::move(pixels);
  target.size = newSize;
  // The whole page is dirty, as a texture of the old size cannot hold it.
  target.dirty = {0, 0, newSize, newSize};
  ++generation_;
}

void GlyphAtlas::AddPage() {
  Page page;
  page.size = options_.initialPageSize;
  page.pixels.assign(std::size_t(page.size) * std::size_t(page.size), 0);
  pages_.push_back(std::move(page));
  // pages_ and spaces_ share indices, so they must grow together.
  spaces_.emplace_back();
}

}  // namespace hr
