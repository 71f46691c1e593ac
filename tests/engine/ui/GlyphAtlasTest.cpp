#include "engine/ui/text/GlyphAtlas.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace hr {
namespace {

bool Overlap(const AtlasGlyph& a, const AtlasGlyph& b) {
  return a.page == b.page && a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
         b.y < a.y + a.height;
}

TEST(GlyphAtlasTest, BakesOnceAndMarksWhatChanged) {
  GlyphAtlas atlas;
  const FontPtr font = Font::GetDefault();
  const int glyph = font->FindGlyph(U'关');
  const AtlasGlyph first = atlas.GetGlyph(*font, glyph, 24);
  ASSERT_EQ(first.page, 0);
  EXPECT_EQ(atlas.GetGlyphCount(), 1);
  const AtlasRect dirty = atlas.TakeDirty(0);
  EXPECT_EQ(dirty.x, first.x);
  EXPECT_EQ(dirty.width, first.width);
  EXPECT_TRUE(atlas.TakeDirty(0).IsEmpty());

  const AtlasGlyph again = atlas.GetGlyph(*font, glyph, 24);
  EXPECT_EQ(again.x, first.x);
  EXPECT_EQ(atlas.GetGlyphCount(), 1);
  EXPECT_TRUE(atlas.TakeDirty(0).IsEmpty());  // nothing new to upload

  // The baked pixels are the glyph's, somewhere inside its rectangle.
  const auto& page = atlas.GetPage(0);
  int inked = 0;
  for (int y = first.y; y < first.y + first.height; ++y) {
    for (int x = first.x; x < first.x + first.width; ++x) {
      inked += page.pixels[std::size_t(y * page.size + x)] > 0;
    }
  }
  EXPECT_GT(inked, 20);

  const AtlasGlyph larger = atlas.GetGlyph(*font, glyph, 25);  // another size is another glyph
  EXPECT_EQ(atlas.GetGlyphCount(), 2);
  EXPECT_FALSE(Overlap(larger, first));
}

TEST(GlyphAtlasTest, AFullPageGrowsThenANewPageStarts) {
  GlyphAtlas atlas(GlyphAtlas::Options{.initialPageSize = 64, .maxPageSize = 128, .padding = 1});
  const FontPtr boxes = Font::Boxes();  // every size gives a distinct glyph of known extent
  std::vector<AtlasGlyph> baked;
  int pageSizeWhenSecondStarted = 0;
  for (int size = 10; size < 70; ++size) {
    const std::uint64_t generation = atlas.GetGeneration();
    const int pageSize = atlas.GetPageCount() > 0 ? atlas.GetPage(atlas.GetPageCount() - 1).size : 0;
    const int pages = atlas.GetPageCount();
    baked.push_back(atlas.GetGlyph(*boxes, 0, size));
    if (pages == 1 && atlas.GetPageCount() == 2) pageSizeWhenSecondStarted = atlas.GetPage(0).size;
    const bool grew = pages == atlas.GetPageCount() && pages > 0 &&
                      atlas.GetPage(pages - 1).size != pageSize;
    EXPECT_EQ(atlas.GetGeneration() != generation, grew) << size;  // UVs go stale on growth only
  }
  EXPECT_EQ(pageSizeWhenSecondStarted, 128);  // the first page grew to the largest size first
  EXPECT_GT(atlas.GetPageCount(), 2);
  EXPECT_EQ(atlas.TakeDirty(0).width, 128);  // grown: the whole page goes up again

  for (std::size_t i = 0; i < baked.size(); ++i) {
    ASSERT_GE(baked[i].page, 0) << i;
    const int pageSize = atlas.GetPage(baked[i].page).size;
    EXPECT_LE(baked[i].x + baked[i].width, pageSize);
    EXPECT_LE(baked[i].y + baked[i].height, pageSize);
    for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(Overlap(baked[i], baked[j])) << i << " " << j;
  }
  // Glyphs baked before the growth kept their pixels where they were.
  const auto& page0 = atlas.GetPage(0);
  EXPECT_EQ(page0.pixels[std::size_t(baked[0].y * page0.size + baked[0].x)], 255);
}

TEST(GlyphAtlasTest, AGlyphLargerThanAnyPageIsSkippedWithOneLine) {
  Log::SetEcho(false);
  Log::ClearHistory();
  GlyphAtlas atlas(GlyphAtlas::Options{.initialPageSize = 32, .maxPageSize = 32});
  const AtlasGlyph huge = atlas.GetGlyph(*Font::Boxes(), 0, 200);
  EXPECT_EQ(huge.page, -1);
  EXPECT_GT(huge.advance, 0.0f);  // still moves the pen
  EXPECT_EQ(Log::History().size(), 1u);
  Log::SetEcho(true);
}

}  // namespace
}  // namespace hr
