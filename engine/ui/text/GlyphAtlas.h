// Glyphs baked on demand into grayscale atlas pages, for the renderer to upload and draw from.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/ui/text/Font.h"

namespace hr {

// Where one baked glyph is and how it sits on the pen. Sizes in pixels.
struct AtlasGlyph {
  int page = -1;      // -1: nothing to draw (a space, or no room)
  int x = 0;          // top-left of the bitmap in the page
  int y = 0;
  int width = 0;
  int height = 0;
  int offsetX = 0;    // bitmap's left edge from the pen
  int offsetY = 0;    // bitmap's top edge from the baseline (negative: above)
  float advance = 0;  // pen move after the glyph
};

// A region of a page, in pixels.
struct AtlasRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool IsEmpty() const { return width <= 0 || height <= 0; }
};

// Pages are square, one byte of coverage per pixel. A full page first grows (doubling, its
// pixels kept in place) up to the largest size, then a new page starts. Growing changes the
// page's size and so every normalised UV on it: GetGeneration() counts growths, so that laid-out
// text can tell when to lay out again. Baking only happens for glyphs not seen before; a text
// laid out again allocates nothing.
class GlyphAtlas {
public:
  struct Options {
    int initialPageSize = 512;  // pixels, a power of two
    int maxPageSize = 2048;     // the largest texture every target device takes
    int padding = 1;            // empty pixels around each glyph, so filtering does not bleed
  };

  struct Page {
    int size = 0;
    std::vector<std::uint8_t> pixels;  // size * size, rows top to bottom
    AtlasRect dirty;                   // changed since the last TakeDirty()
  };

  GlyphAtlas();
  explicit GlyphAtlas(const Options& options);

  // The glyph `glyph` of `font` at `pixelsPerEm` (whole pixels, 1..512), baked on first use.
  const AtlasGlyph& GetGlyph(const Font& font, int glyph, int pixelsPerEm);

  int GetPageCount() const { return int(pages_.size()); }
  // Page `page` (0..GetPageCount()-1); out of range, an empty page of size 0.
  const Page& GetPage(int page) const;
  // The region of `page` changed since the last call (the whole page after it grew), and clears
  // it. The renderer uploads it.
  AtlasRect TakeDirty(int page);
  // Counts page growths; UVs computed before a change are stale.
  std::uint64_t GetGeneration() const { return generation_; }
  int GetGlyphCount() const { return int(glyphs_.size()); }

private:
  struct Shelf {
    int y = 0;
    int height = 0;
    int nextX = 0;
  };
  struct PageSpace {
    std::vector<Shelf> shelves;
    int nextShelfY = 0;
  };

  bool Place(int width, int height, int& page, int& x, int& y);
  bool PlaceOnPage(int page, int width, int height, int& x, int& y);
  void Grow(int page);
  void AddPage();
  static void MarkDirty(Page& page, const AtlasRect& rect);

  Options options_;
  std::vector<Page> pages_;
  std::vector<PageSpace> spaces_;
  std::unordered_map<std::uint64_t, AtlasGlyph> glyphs_;
  std::uint64_t generation_ = 0;
};

}  // namespace hr
