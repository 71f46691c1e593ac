#include <gtest/gtest.h>

#include "engine/render/Batch2D.h"
#include "engine/render/Texture.h"

namespace hr {
namespace {

TEST(Batch2DTest, ANewSegmentStartsOnlyWhenTextureOrClipChanges) {
  auto atlas = Texture::Create("atlas", Image::Filled(2, 2, {255, 255, 255, 255}));
  auto icon = Texture::Create("icon", Image::Filled(2, 2, {255, 255, 255, 255}));
  Batch2D batch;
  batch.DrawRect({0, 0, 10, 10}, {1, 1, 1, 1}, atlas.get());
  batch.DrawRect({10, 0, 10, 10}, {1, 0, 0, 1}, atlas.get());  // colour alone: same segment
  batch.DrawRect({20, 0, 10, 10}, {1, 1, 1, 1}, icon.get());
  batch.PushClip({0, 0, 50, 50});
  batch.DrawRect({30, 0, 10, 10}, {1, 1, 1, 1}, icon.get());
  batch.PushClip({100, 100, 10, 10});  // does not meet the outer clip: nothing is drawn
  batch.DrawRect({100, 100, 5, 5}, {1, 1, 1, 1}, icon.get());
  batch.PopClip();
  batch.PopClip();
  batch.DrawRect({40, 0, 10, 10}, {1, 1, 1, 1}, icon.get());
  const auto segments = batch.GetSegments();
  ASSERT_EQ(segments.size(), 4u);
  EXPECT_EQ(segments[0].quadCount, 2u);
  EXPECT_TRUE(segments[2].clipped);
  EXPECT_FLOAT_EQ(segments[2].clip.width, 50);
  EXPECT_FALSE(segments[3].clipped);
  EXPECT_EQ(batch.GetQuadCount(), 5u);
}

TEST(Batch2DTest, NestedClipsIntersectAndUnbalancedPopsAreHarmless) {
  Batch2D batch;
  batch.PopClip();
  batch.PushClip({0, 0, 100, 100});
  batch.PushClip({50, 20, 100, 10});
  batch.DrawRect({0, 0, 200, 200}, {1, 1, 1, 1});
  const Rect2D clip = batch.GetSegments().back().clip;
  EXPECT_FLOAT_EQ(clip.x, 50);
  EXPECT_FLOAT_EQ(clip.y, 20);
  EXPECT_FLOAT_EQ(clip.width, 50);
  EXPECT_FLOAT_EQ(clip.height, 10);
}

}  // namespace
}  // namespace hr
