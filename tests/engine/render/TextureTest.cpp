#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace hr {
namespace {

// Both loads ask for the same path, so the single mention in the log shows that the second one
// does not repeat the warning. The echo is off in between to keep the expected warning out of the
// test output.
TEST(TextureTest, AMissingFileIsReportedOnceWithItsPathAndDrawsMagenta) {
  Log::SetEcho(false);
  Log::ClearHistory();
  const std::string path = "/no/such/folder/floor tile.png";
  const auto first = Texture::Load(path);
  const auto second = Texture::Load(path);
  Log::SetEcho(true);
  EXPECT_TRUE(first->IsPlaceholder());
  EXPECT_EQ(first->GetName(), path);
  for (const glm::u8vec4 pixel : {first->GetImage().GetPixel(0, 0), first->GetImage().GetPixel(4, 0)}) {
    EXPECT_GE(pixel.r, 190);  // magenta, in two shades
    EXPECT_EQ(pixel.g, 0);
    EXPECT_EQ(pixel.b, pixel.r);
  }
  const auto& history = Log::History();
  const auto mentions = std::count_if(history.begin(), history.end(), [&](const std::string& line) {
    return line.find(path) != std::string::npos;
  });
  EXPECT_EQ(mentions, 1);
  // Searching backwards from position 0 can match at the very start and nowhere else, so this is a
  // prefix test. The reason that follows the path is left open.
  EXPECT_EQ(history.back().rfind("[warning] cannot load texture \"" + path + "\"", 0), 0u) << history.back();
}

TEST(TextureTest, PngFilesRoundTrip) {
  Image image = Image::Filled(3, 2, {10, 20, 30, 255});
  // One odd pixel in the last column and row, with its own alpha, would reveal swapped axes,
  // flipped rows or lost transparency.
  image.SetPixel(2, 1, {200, 100, 50, 128});
  const std::string path = (std::filesystem::temp_directory_path() / "texture-roundtrip.png").string();
  ASSERT_TRUE(image.SavePng(path));
  const auto texture = Texture::Load(path);
  // Removed before the assertions, since a failing ASSERT returns at once and would leave the file
  // behind.
  std::filesystem::remove(path);
  ASSERT_FALSE(texture->IsPlaceholder());
  EXPECT_EQ(texture->GetWidth(), 3);
  EXPECT_EQ(texture->GetImage().GetPixel(2, 1), glm::u8vec4(200, 100, 50, 128));
  EXPECT_EQ(texture->GetImage().GetPixel(0, 0), glm::u8vec4(10, 20, 30, 255));
}

// A file's pixels are decoded only when read (the headless renderer never reads them), freed
// after an upload, and decoded again for a later reader; pixels changed in code are kept.
TEST(TextureTest, FilePixelsDecodeWhenReadAndCanBeReleased) {
  Image image = Image::Filled(4, 2, {10, 20, 30, 255});
  image.SetPixel(3, 1, {1, 2, 3, 4});
  const std::string path = (std::filesystem::temp_directory_path() / "texture-lazy.png").string();
  ASSERT_TRUE(image.SavePng(path));
  const auto texture = Texture::Load(path);
  EXPECT_EQ(texture->GetWidth(), 4);
  EXPECT_EQ(texture->GetHeight(), 2);
  EXPECT_FALSE(texture->HasPixels());
  EXPECT_EQ(texture->GetImage().GetPixel(3, 1), glm::u8vec4(1, 2, 3, 4));
  texture->ReleasePixels();
  EXPECT_FALSE(texture->HasPixels());
  EXPECT_EQ(texture->GetImage().GetPixel(3, 1), glm::u8vec4(1, 2, 3, 4));

  texture->WritePixels(0, 0, Image::Filled(1, 1, {9, 9, 9, 255}));
  texture->ReleasePixels();
  EXPECT_TRUE(texture->HasPixels());
  EXPECT_EQ(texture->GetImage().GetPixel(0, 0), glm::u8vec4(9, 9, 9, 255));
  EXPECT_EQ(texture->GetImage().GetPixel(3, 1), glm::u8vec4(1, 2, 3, 4));
  std::filesystem::remove(path);
}

TEST(TextureTest, WritingPixelsClipsToTheTextureAndBumpsTheRevision) {
  const auto atlas = Texture::Create("atlas", Image::Filled(4, 4, {0, 0, 0, 255}));
  const auto before = atlas->GetRevision();
  // The 2x2 patch covers columns 3 to 4 and rows -1 to 0, so (3, 0) is the one pixel inside the
  // 4x4 atlas. Its left and lower neighbours are checked to stay black.
  atlas->WritePixels(3, -1, Image::Filled(2, 2, {255, 255, 255, 255}));
  EXPECT_GT(atlas->GetRevision(), before);
  EXPECT_EQ(atlas->GetImage().GetPixel(3, 0), glm::u8vec4(255, 255, 255, 255));
  EXPECT_EQ(atlas->GetImage().GetPixel(2, 0), glm::u8vec4(0, 0, 0, 255));
  EXPECT_EQ(atlas->GetImage().GetPixel(3, 1), glm::u8vec4(0, 0, 0, 255));
}

TEST(TextureTest, CoverageIsCopiedClippedAndABadSizeIsRefused) {
  const auto page = Texture::CreateCoverage("glyphs", 4, 4);
  EXPECT_EQ(page->GetFormat(), TextureFormat::Coverage8);
  EXPECT_EQ(page->GetCoverage().size(), 16u);
  EXPECT_TRUE(page->GetImage().IsEmpty());
  // A source page of 6x6 with each byte its own index: the rectangle at (3, 2) of 3x3 reaches
  // past the texture's right edge and is clipped to it.
  std::vector<std::uint8_t> source(36);
  // The values run from 1 to 36, so a 0 in the page means a byte that was not written.
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i + 1);
  const auto before = page->GetRevision();
  // Columns 3 to 5 and rows 2 to 4 are asked for, and column 3 with rows 2 and 3 remains. Source
  // and page use the same coordinates but different row lengths: page byte 2 * 4 + 3 = 11 takes
  // source byte 2 * 6 + 3 = 15, which holds 16.
  page->CopyCoverage(3, 2, 3, 3, source, 6);
  EXPECT_GT(page->GetRevision(), before);
  const auto coverage = page->GetCoverage();
  EXPECT_EQ(coverage[2 * 4 + 3], source[2 * 6 + 3]);
  EXPECT_EQ(coverage[3 * 4 + 3], source[3 * 6 + 3]);
  EXPECT_EQ(coverage[2 * 4 + 2], 0);
  EXPECT_EQ(coverage[1 * 4 + 3], 0);

  // The page grows: the new size comes with all its bytes, or nothing changes.
  page->SetCoverage(6, 6, source);
  EXPECT_EQ(page->GetWidth(), 6);
  EXPECT_EQ(page->GetCoverage()[35], 36);
  // A page of 8x8 needs 64 bytes and the source has 36, so the call is refused and the width stays
  // 6.
  page->SetCoverage(8, 8, source);
  EXPECT_EQ(page->GetWidth(), 6);
  // RGBA calls on a coverage texture and coverage calls on an RGBA one change nothing.
  const auto revision = page->GetRevision();
  page->SetImage(Image::Filled(2, 2, {255, 255, 255, 255}));
  EXPECT_EQ(page->GetRevision(), revision);
  const auto rgba = Texture::Create("rgba", Image::Filled(2, 2, {0, 0, 0, 255}));
  rgba->SetCoverage(2, 2, std::vector<std::uint8_t>(4, 255));
  EXPECT_TRUE(rgba->GetCoverage().empty());
  EXPECT_EQ(rgba->GetImage().GetPixel(0, 0), glm::u8vec4(0, 0, 0, 255));
}

}  // namespace
}  // namespace hr
