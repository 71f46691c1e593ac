#include "engine/ui/text/TextLayout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/text/Utf8.h"

namespace hr {
namespace {

// The box font has simple metrics: at 10 px every glyph is 6 px wide, a space 2.5 px, a line
// 10 px tall; each box starts 1 px after its pen position.
class TextLayoutTest : public ::testing::Test {
protected:
  TextLayoutResult Layout(std::string_view text, TextStyle style) {
    TextLayoutResult result;
    LayoutText(text, *boxes, atlas, style, result);
    return result;
  }
  static TextStyle Style(float width, float height = 100.0f) {
    TextStyle style;
    style.pixelsPerEm = 10.0f;
    style.box = {width, height};
    return style;
  }
  // The text of each line, read back from the quads by their vertical position.
  static std::vector<std::u32string> Lines(const TextLayoutResult& result) {
    std::vector<std::u32string> lines;
    float lastY = -1e9f;
    for (const GlyphQuad& quad : result.quads) {
      if (quad.min.y > lastY + 1.0f) lines.emplace_back();
      lastY = std::max(lastY, quad.min.y);
      lines.back() += quad.codepoint;
    }
    return lines;
  }

  FontPtr boxes = Font::Boxes();
  GlyphAtlas atlas;
};

TEST_F(TextLayoutTest, HelloText) {
  const TextLayoutResult result = Layout("Hi", Style(100.0f));
  ASSERT_EQ(result.quads.size(), 2u);
  EXPECT_EQ(result.lineCount, 1);
  EXPECT_EQ(result.size, glm::vec2(12.0f, 10.0f));
  EXPECT_EQ(result.quads[0].min.x, 1.0f);
  EXPECT_EQ(result.quads[1].min.x, 7.0f);
  EXPECT_EQ(result.quads[0].max.y, 9.0f);  // standing on the baseline, 8.8 px down
  EXPECT_EQ(result.missingGlyphs, 2);      // boxes have no real glyphs
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndBreaksWordsWiderThanTheBox) {
  const std::pair<const char*, std::vector<std::u32string>> cases[] = {
      {"aaa bbb ccc", {U"aaabbb", U"ccc"}},       // "aaa bbb" is 38.5 px, "ccc" would end at 59
      {"abcdefghijkl", {U"abcdefgh", U"ijkl"}},   // 8 glyphs fit in 50 px
      {"a bcdefghijklmnop", {U"a", U"bcdefghi", U"jklmnop"}},
      {"aaa\n\nbbb", {U"aaa", U"bbb"}},           // an empty line in between
  };
  for (const auto& [text, lines] : cases) {
    SCOPED_TRACE(text);
    const TextLayoutResult result = Layout(text, Style(50.0f));
    EXPECT_EQ(Lines(result), lines);
    for (const GlyphQuad& quad : result.quads) EXPECT_LE(quad.max.x, 50.0f);
  }
  EXPECT_EQ(Layout("aaa\n\nbbb", Style(50.0f)).lineCount, 3);
}

TEST_F(TextLayoutTest, ChineseBreaksBetweenCharactersButNotBeforeClosingPunctuation) {
  // 40 px holds six boxes; the seventh is "，", which may not start a line, so "里" moves down.
  const TextLayoutResult result = Layout("坏蛋在大楼里，找到他们", Style(40.0f));
  EXPECT_EQ(Lines(result), (std::vector<std::u32string>{U"坏蛋在大楼", U"里，找到他们"}));
  // Mixed: the English word stays whole.
  EXPECT_EQ(Lines(Layout("请先Level关", Style(30.0f))),
            (std::vector<std::u32string>{U"请先", U"Level", U"关"}));
}

TEST_F(TextLayoutTest, NoWrapKeepsOneLineAndReportsItsWidth) {
  TextStyle style = Style(20.0f);
  style.wrap = false;
  const TextLayoutResult result = Layout("abcdefghij", style);
  EXPECT_EQ(result.lineCount, 1);
  EXPECT_EQ(result.size.x, 60.0f);
}

TEST_F(TextLayoutTest, AlignsEachLineInTheBox) {
  struct Case {
    TextAlignX x;
    TextAlignY y;
    glm::vec2 origin;
  };
  const Case cases[] = {
      {TextAlignX::Left, TextAlignY::Top, {0.0f, 0.0f}},
      {TextAlignX::Center, TextAlignY::Middle, {44.0f, 20.0f}},
      {TextAlignX::Right, TextAlignY::Bottom, {88.0f, 40.0f}},
  };
  for (const Case& c : cases) {
    TextStyle style = Style(100.0f, 50.0f);
    style.alignX = c.x;
    style.alignY = c.y;
    for (const char* text : {"ab", "ab   "}) {  // trailing spaces do not push text left
      SCOPED_TRACE(testing::Message() << int(c.x) << " " << int(c.y) << " '" << text << "'");
      const TextLayoutResult result = Layout(text, style);
      EXPECT_EQ(result.origin, c.origin);
      EXPECT_EQ(result.quads[0].min.x, c.origin.x + 1.0f);
    }
  }

  // Centred lines are centred one by one.
  TextStyle style = Style(100.0f);
  style.alignX = TextAlignX::Center;
  const TextLayoutResult two = Layout("abcd\nab", style);
  EXPECT_EQ(two.quads[0].min.x, 38.0f + 1.0f);
  EXPECT_EQ(two.quads[4].min.x, 44.0f + 1.0f);
}

TEST_F(TextLayoutTest, IllFormedTextAndOddStylesStaySafe) {
  const TextLayoutResult result = Layout("a\xFF\xE4\xBD" "b", Style(100.0f));
  ASSERT_EQ(result.quads.size(), 4u);
  EXPECT_EQ(result.quads[1].codepoint, kReplacementCharacter);
  EXPECT_EQ(result.quads[2].codepoint, kReplacementCharacter);

  for (const TextStyle& style : {TextStyle{.pixelsPerEm = 0.0f}, TextStyle{.pixelsPerEm = 1e9f},
                                 TextStyle{.pixelsPerEm = std::nanf(""), .box = {-5.0f, -5.0f}},
                                 TextStyle{.lineSpacing = -3.0f}}) {
    const TextLayoutResult odd = Layout("text 文字", style);
    EXPECT_EQ(odd.quads.size(), 6u);
  }
  EXPECT_TRUE(Layout("", Style(10.0f)).quads.empty());
}

TEST_F(TextLayoutTest, LayingOutAgainReusesTheBuffers) {
  TextLayoutResult result;
  LayoutText("把他们全干掉 again and again", *boxes, atlas, Style(60.0f), result);
  const GlyphQuad* quads = result.quads.data();
  const int glyphs = atlas.GetGlyphCount();
  LayoutText("把他们全干掉 again and again", *boxes, atlas, Style(60.0f), result);
  EXPECT_EQ(result.quads.data(), quads);
  EXPECT_EQ(atlas.GetGlyphCount(), glyphs);
}

TEST(TextLayoutRealFontTest, ChineseSentenceWrapsWithEveryGlyphInTheAtlas) {
  const FontPtr font = Font::GetDefault();
  if (!font->HasOutlines()) GTEST_SKIP() << "no default font installed";
  GlyphAtlas atlas;
  TextLayoutResult result;
  TextStyle style;
  style.pixelsPerEm = 24.0f;
  style.box = {200.0f, 300.0f};
  LayoutText("坏蛋在大楼里，找到他们，把他们全干掉。", *font, atlas, style, result);
  EXPECT_EQ(result.missingGlyphs, 0);
  EXPECT_EQ(result.quads.size(), 19u);
  EXPECT_GE(result.lineCount, 3);
  EXPECT_LE(result.size.x, 200.0f);
  for (const GlyphQuad& quad : result.quads) {
    EXPECT_LT(quad.min.x, quad.max.x);
    EXPECT_GE(quad.uvMin.x, 0.0f);
    EXPECT_LE(quad.uvMax.y, 1.0f);
    EXPECT_LE(quad.max.x, 200.0f + 1.0f);
  }
  EXPECT_EQ(result.atlasGeneration, atlas.GetGeneration());
}

}  // namespace
}  // namespace hr
