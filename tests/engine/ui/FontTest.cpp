/*
 * Checks how fonts are found, loaded, measured and rasterized, and what is said when a file is
 * missing or bad. Direct loads report through an error string, while picking from a list of
 * candidates falls back and leaves a line in the log. Several tests count those lines, so the
 * fixture starts each one with an empty history. Tests that need real outlines fail or skip when
 * the font is not installed, and the box font stands in where no file can be used.
 */
#include "engine/ui/text/Font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/text/Utf8.h"

namespace hr {
namespace {

class FontTest : public ::testing::Test {
protected:
  // The history is cleared here because it outlives a single test; a line left by an earlier one
  // would break the exact counts below.
  void SetUp() override {
    Log::SetEcho(false);
    Log::ClearHistory();
  }
  void TearDown() override { Log::SetEcho(true); }
};

TEST_F(FontTest, TheDefaultFontCoversTheGamesChineseAndEnglishTexts) {
  const FontPtr font = Font::GetDefault();
  ASSERT_TRUE(font->HasOutlines()) << "install fonts-wqy-microhei (tools/setup/install-deps.sh)";
  for (std::string_view text :
       {"坏蛋在大楼里，找到他们，把他们全干掉。", "请先解锁上一关", "Level 3 complete! Press Play.",
        "0123456789 ()[]-+%:;,.?\"'"}) {
    // Decoded first because a Chinese character takes several bytes in UTF-8, while glyphs are
    // looked up by whole codepoint.
    std::vector<char32_t> codepoints;
    DecodeUtf8(text, codepoints);
    for (char32_t c : codepoints) {
      EXPECT_TRUE(c == U' ' || font->HasGlyph(c)) << "no glyph for U+" << std::hex << int(c);
    }
  }
}

TEST_F(FontTest, FacesOfACollectionAndBadFilesAreTold) {
  const std::string wqy = Font::DefaultCandidates()[0].path;
  if (!std::filesystem::exists(wqy)) GTEST_SKIP() << wqy << " is not installed";
  std::string error;
  EXPECT_TRUE(Font::LoadFile(wqy, 1, error)) << error;  // Micro Hei Mono
  // The same file holds face 1 but no face 7, so this failure comes from the index alone.
  EXPECT_FALSE(Font::LoadFile(wqy, 7, error));
  EXPECT_NE(error.find("no face 7"), std::string::npos) << error;
  EXPECT_FALSE(Font::LoadFile("/no/such/font.ttf", 0, error));
  // The temp folder exists, so it must be refused for its kind, with a message of its own.
  EXPECT_FALSE(Font::LoadFile(std::filesystem::temp_directory_path().string(), 0, error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  // Opening and closing the stream leaves a regular file of zero bytes, which gets past the file
  // checks and must fail as font data.
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / "hr-font-test-empty.ttf";
  std::ofstream(empty).close();
  EXPECT_FALSE(Font::LoadFile(empty.string(), 0, error));
  EXPECT_EQ(error, "not a font file");
  std::filesystem::remove(empty);
  EXPECT_FALSE(Font::FromData({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', '!', '!'}, 0, error));
  EXPECT_FALSE(Font::FromData({}, 0, error));
}

TEST_F(FontTest, WithNoFontFileTextIsDrawnAsBoxesAndSaidOnce) {
  const std::vector<Font::Candidate> none = {{"/no/such/a.ttc", 0}, {"/no/such/b.ttc", 2}};
  const FontPtr first = Font::LoadFirst(none);
  // Loading the same list again must add no second line.
  const FontPtr second = Font::LoadFirst(none);
  EXPECT_FALSE(first->HasOutlines());
  EXPECT_EQ(Log::History().size(), 1u);
  EXPECT_FALSE(first->HasGlyph(U'A'));
  const GlyphBitmap box = first->Rasterize(0, 20.0f);
  // More than 2 pixels each way leaves room for an inside between the frame's edges, which the
  // hollow check needs.
  ASSERT_GT(box.width, 2);
  ASSERT_GT(box.height, 2);
  EXPECT_EQ(box.pixels[0], 255);                                               // the frame
  EXPECT_EQ(box.pixels[std::size_t(box.height / 2 * box.width + box.width / 2)], 0);  // hollow
  // Offsets count downwards from the baseline, so a negative one puts the bitmap's top above it.
  EXPECT_LT(box.offsetY, 0);  // stands on the baseline
}

TEST_F(FontTest, TheShippedFontComesFirstAndAMissingOneFallsBackInOneLine) {
  namespace fs = std::filesystem;
  const std::vector<Font::Candidate> candidates = Font::DefaultCandidates();
  ASSERT_EQ(candidates.size(), 3u);
  const fs::path shipped = Assets::ResolveProgramFile(Font::kShippedFont);
  ASSERT_FALSE(shipped.empty()) << "content/fonts/wqy-microhei.ttc is missing";
  EXPECT_EQ(candidates[0].path, shipped.string());

  // An installed program whose content lacks the font: the candidate names where it should be.
  const fs::path prefix = fs::temp_directory_path() / ("hr-font-test-" + std::to_string(::getpid()));
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "share/highrise/content");
  Assets::SetProgramFolder(prefix / "bin");
  const std::string missing = (prefix / "share/highrise/content" / Font::kShippedFont).string();
  EXPECT_EQ(Font::DefaultCandidates()[0].path, missing);
  const FontPtr fallback = Font::LoadFirst({{missing, 0}, {shipped.string(), 0}});
  // Reset before the assertions that can leave the test early; otherwise later tests would look
  // for content under the deleted prefix.
  Assets::SetProgramFolder({});
  fs::remove_all(prefix);
  ASSERT_TRUE(fallback->HasOutlines());
  EXPECT_EQ(fallback->GetPath(), shipped.string());
  ASSERT_EQ(Log::History().size(), 1u);
  // rfind from position 0 that returns 0 means the line starts with this text.
  EXPECT_EQ(Log::History()[0].rfind("[warning] text: no font at " + missing + ": cannot open the file", 0), 0u)
      << Log::History()[0];
  EXPECT_NE(Log::History()[0].find("; using " + shipped.string()), std::string::npos);
}

TEST_F(FontTest, MetricsScaleWithSizeAndGlyphsHaveInk) {
  const FontPtr font = Font::GetDefault();
  if (!font->HasOutlines()) GTEST_SKIP() << "no default font installed";
  const Font::LineMetrics small = font->GetLineMetrics(10.0f);
  const Font::LineMetrics large = font->GetLineMetrics(40.0f);
  EXPECT_GT(small.ascent, 0.0f);
  EXPECT_LT(small.descent, 0.0f);
  // 40 is four times 10, so the line height must grow by the same factor.
  EXPECT_NEAR(large.LineHeight(), 4.0f * small.LineHeight(), 0.01f);

  const int han = font->FindGlyph(U'楼');
  EXPECT_NEAR(font->GetAdvance(han, 32.0f), 32.0f, 2.0f);  // ideographs are one em wide
  const GlyphBitmap bitmap = font->Rasterize(han, 32.0f);
  EXPECT_GT(bitmap.width, 16);
  EXPECT_GT(bitmap.height, 16);
  int inked = 0;
  // Counts pixels more than about half covered, so a faint or blank bitmap does not pass.
  for (std::uint8_t value : bitmap.pixels) inked += value > 128;
  EXPECT_GT(inked, 50);
  EXPECT_TRUE(font->Rasterize(font->FindGlyph(U' '), 32.0f).pixels.empty());
}

TEST_F(FontTest, ScenesGetTheDefaultFontForAMissingPath) {
  Runtime runtime;
  const auto font = runtime.GetAssets().Load<Font>("fonts/not-there.ttf");
  ASSERT_TRUE(font);
  // The load gives the default font instead of null, so a scene with a wrong path still has a font
  // to draw with.
  EXPECT_EQ(font, Font::GetDefault());
  EXPECT_EQ(Log::History().size(), 1u);
}

}  // namespace
}  // namespace hr
