#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace hr {
namespace {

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
  EXPECT_EQ(history.back().rfind("[warning] cannot load texture \"" + path + "\"", 0), 0u) << history.back();
}

TEST(TextureTest, PngFilesRoundTrip) {
  Image image = Image::Filled(3, 2, {10, 20, 30, 255});
  image.SetPixel(2, 1, {200, 100, 50, 128});
  const std::string path = (std::filesystem::temp_directory_path() / "texture-roundtrip.png").string();
  ASSERT_TRUE(image.SavePng(path));
  const auto texture = Texture::Load(path);
  std::filesystem::remove(path);
  ASSERT_FALSE(texture->IsPlaceholder());
  EXPECT_EQ(texture->GetWidth(), 3);
  EXPECT_EQ(texture->GetImage().GetPixel(2, 1), glm::u8vec4(200, 100, 50, 128));
  EXPECT_EQ(texture->GetImage().GetPixel(0, 0), glm::u8vec4(10, 20, 30, 255));
}

TEST(TextureTest, WritingPixelsClipsToTheTextureAndBumpsTheRevision) {
  const auto atlas = Texture::Create("atlas", Image::Filled(4, 4, {0, 0, 0, 255}));
  const auto before = atlas->GetRevision();
  atlas->WritePixels(3, -1, Image::Filled(2, 2, {255, 255, 255, 255}));
  EXPECT_GT(atlas->GetRevision(), before);
  EXPECT_EQ(atlas->GetImage().GetPixel(3, 0), glm::u8vec4(255, 255, 255, 255));
  EXPECT_EQ(atlas->GetImage().GetPixel(2, 0), glm::u8vec4(0, 0, 0, 255));
  EXPECT_EQ(atlas->GetImage().GetPixel(3, 1), glm::u8vec4(0, 0, 0, 255));
}

}  // namespace
}  // namespace hr
