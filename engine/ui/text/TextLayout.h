// Lays text out in a box: line breaks, wrapping, alignment, and a textured quad per glyph.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/text/Font.h"
#include "engine/ui/text/GlyphAtlas.h"

namespace hr {

enum class TextAlignX { Left, Center, Right };
enum class TextAlignY { Top, Middle, Bottom };

// How a text is set. Pixels, in the box's space: origin at its top-left corner, y down.
struct TextStyle {
  float pixelsPerEm = 16.0f;   // font size; glyphs are baked at the nearest whole size
  glm::vec2 box{0.0f};         // width and height of the box the text is aligned in
  TextAlignX alignX = TextAlignX::Left;
  TextAlignY alignY = TextAlignY::Top;
  bool wrap = true;            // break lines that would leave the box's width
  float lineSpacing = 1.0f;    // times the font's line height
};

// One glyph to draw: a rectangle in box space and its place in an atlas page (UVs 0..1).
struct GlyphQuad {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  glm::vec2 uvMin{0.0f};
  glm::vec2 uvMax{0.0f};
  int page = 0;
  char32_t codepoint = 0;
};

// The result of a layout, reused from one layout to the next so that laying out again allocates
// nothing once its buffers have grown.
struct TextLayoutResult {
  std::vector<GlyphQuad> quads;
  glm::vec2 size{0.0f};           // width of the widest line, height of all lines
  glm::vec2 origin{0.0f};         // top-left of the laid text in the box
  int lineCount = 0;
  int missingGlyphs = 0;          // code points the font has no glyph for (drawn as boxes)
  std::uint64_t atlasGeneration = 0;  // UVs hold while the atlas still has this generation

  // Scratch of the layout.
  struct Item {
    char32_t codepoint;
    int glyph;
    float x;        // pen position on its line, kerning included
    float advance;
  };
  std::vector<char32_t> codepoints;
  std::vector<Item> items;
  std::vector<int> lineStarts;  // first item of each line; a line ends where the next starts
};

// Sets `text` (UTF-8; ill-formed bytes show as U+FFFD) with `font` into `out`, baking any new
// glyph into `atlas`. Lines break at "\n", and when wrapping, at spaces and between CJK
// characters (never before closing punctuation such as "，" or "。", nor after opening ones); a
// word wider than the box is broken where it overflows. Trailing spaces do not count toward a
// line's width when it is aligned.
void LayoutText(std::string_view text, const Font& font, GlyphAtlas& atlas,
                const TextStyle& style, TextLayoutResult& out);

}  // namespace hr
