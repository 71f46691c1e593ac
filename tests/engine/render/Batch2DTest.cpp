/*
 * Checks how a 2D batch splits queued quads into segments and how nested clips narrow what is
 * drawn, by reading back its segments, vertices and counts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/Batch2D.h"
#include "engine/render/Texture.h"

namespace hr {
namespace {

TEST(Batch2DTest, ANewSegmentStartsOnlyWhenTheClipChangesOrTexturesOverflow) {
  auto atlas = Texture::Create("atlas", Image::Filled(2, 2, {255, 255, 255, 255}));
  auto icon = Texture::Create("icon", Image::Filled(2, 2, {255, 255, 255, 255}));
  Batch2D batch;
  batch.DrawRect({0, 0, 10, 10}, {1, 1, 1, 1}, atlas.get());
  batch.DrawRect({10, 0, 10, 10}, {1, 0, 0, 1}, atlas.get());  // colour alone: same segment
  batch.DrawRect({20, 0, 10, 10}, {1, 1, 1, 1}, icon.get());
  batch.PushClip({0, 0, 50, 50});
  batch.DrawRect({30, 0, 10, 10}, {1, 1, 1, 1}, icon.get());
  // Six rectangles are queued in this test but five are counted, because the one under this empty
  // clip adds neither a quad nor a segment.
  batch.PushClip({100, 100, 10, 10});  // does not meet the outer clip: nothing is drawn
  batch.DrawRect({100, 100, 5, 5}, {1, 1, 1, 1}, icon.get());
  batch.PopClip();
  batch.PopClip();
  batch.DrawRect({40, 0, 10, 10}, {1, 1, 1, 1}, icon.get());
  const auto segments = batch.GetSegments();
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(segments[0].quadCount, 3u);
  EXPECT_EQ(segments[0].textureCount, 2) << "atlas and icon share the draw";
  // At four vertices per quad, vertex 8 opens the third quad.
  EXPECT_EQ(batch.GetVertices()[8].textureSlot, 1) << "the icon quad reads the second texture";
  EXPECT_TRUE(segments[1].clipped);
  EXPECT_FLOAT_EQ(segments[1].clip.width, 50);
  EXPECT_FALSE(segments[2].clipped);
  EXPECT_EQ(batch.GetQuadCount(), 5u);

  std::vector<std::shared_ptr<Texture>> many;
  Batch2D overflow;
  // The `<=` makes one texture more than a segment can hold, so the last one starts a second
  // segment alone. `many` keeps them alive while the batch is in use.
  for (int i = 0; i <= Batch2DSegment::kMaxTextures; ++i) {
    many.push_back(Texture::Create("glyphs", Image::Filled(1, 1, {255, 255, 255, 255})));
    overflow.DrawRect({0, 0, 1, 1}, {1, 1, 1, 1}, many.back().get());
  }
  ASSERT_EQ(overflow.GetSegments().size(), 2u);
  EXPECT_EQ(overflow.GetSegments()[1].textureCount, 1);
}

TEST(Batch2DTest, NestedClipsIntersectAndUnbalancedPopsAreHarmless) {
  Batch2D batch;
  batch.PopClip();
  batch.PushClip({0, 0, 100, 100});
  batch.PushClip({50, 20, 100, 10});
  batch.DrawRect({0, 0, 200, 200}, {1, 1, 1, 1});
  // Across, 50..150 is cut at 100 and leaves 50; down, 20..30 already lies inside, so the height
  // stays 10.
  const Rect2D clip = batch.GetSegments().back().clip;
  EXPECT_FLOAT_EQ(clip.x, 50);
  EXPECT_FLOAT_EQ(clip.y, 20);
  EXPECT_FLOAT_EQ(clip.width, 50);
  EXPECT_FLOAT_EQ(clip.height, 10);
}

}  // namespace
}  // namespace hr
