/*
 * Turns UTF-8 text into positioned, textured glyph quads in two passes over scratch buffers kept
 * in the result. The first pass walks the decoded code points, asks the atlas for each advance,
 * and records items with pen positions while it decides where lines start. The second measures
 * each line, aligns it in the box and emits quads. Glyphs are requested in the first pass, so
 * pages have grown before the second divides by their size to get UVs.
 */
#include "engine/ui/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui/text/Utf8.h"

namespace hr {
namespace {

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Scripts written without spaces: a line may break between any two of their characters.
bool IsCjk(char32_t c) {
  // These ranges also hold the ideographic space and CJK punctuation, so MayBreakBetween tests
  // closing, opening and space characters before it asks for CJK.
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x2FFFF);
}

// Punctuation that must not start a line.
bool IsClosing(char32_t c) {
  switch (c) {
    case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF01: case 0xFF1F: case 0xFF1A:
    case 0xFF1B: case 0xFF09: case 0x300D: case 0x300F: case 0x3011: case 0x300B: case 0x3009:
    case 0x201D: case 0x2019: case 0x2026: case 0x30FC:
    case ',': case '.': case '!': case '?': case ':': case ';': case ')': case ']': case '}':
      return true;
    default: return false;
  }
}

// Punctuation that must not end a line.
bool IsOpening(char32_t c) {
  switch (c) {
    case 0xFF08: case 0x300C: case 0x300E: case 0x3010: case 0x300A: case 0x3008: case 0x201C:
    case 0x2018: case '(': case '[': case '{':
      return true;
    default: return false;
  }
}

// Whether a line may break between `before` and `after` (both on the line).
bool MayBreakBetween(char32_t before, char32_t after) {
  // These bans outrank the rules below: no break falls between a space and a following ")", nor
  // between two CJK characters when the second is a full stop.
  if (IsClosing(after) || IsOpening(before)) return false;
  // After a run of spaces the break comes before the next visible character, so the spaces stay at
  // the end of the old line.
  if (IsSpace(before)) return !IsSpace(after);
  return IsCjk(before) || IsCjk(after);
}

}  // namespace

void LayoutText(std::string_view text, const Font& font, GlyphAtlas& atlas,
                const TextStyle& style, TextLayoutResult& out) {
  out.quads.clear();
  // DecodeUtf8 appends, so code points left from the previous layout would be set again ahead of
  // the new text.
  out.codepoints.clear();
  out.items.clear();
  out.lineStarts.clear();
  out.size = glm::vec2(0.0f);
  out.origin = glm::vec2(0.0f);
  out.lineCount = 0;
  out.missingGlyphs = 0;

  const float sizeValue = std::isfinite(style.pixelsPerEm) ? style.pixelsPerEm : 16.0f;
  // Whole sizes from 1 to 512 are what the atlas accepts: 15.6 becomes 16, and 0.2 becomes 1.
  const int pixels = std::clamp(int(std::lround(sizeValue)), 1, 512);
  const float px = float(pixels);
  const Font::LineMetrics metrics = font.GetLineMetrics(px);
  const float spacing = std::isfinite(style.lineSpacing) ? std::max(0.0f, style.lineSpacing) : 1.0f;
  const float lineHeight = metrics.LineHeight() * spacing;
  const float boxWidth = std::isfinite(style.box.x) ? std::max(0.0f, style.box.x) : 0.0f;
  const float boxHeight = std::isfinite(style.box.y) ? std::max(0.0f, style.box.y) : 0.0f;
  // A box without a usable width turns wrapping off; otherwise every glyph would land on a line of
  // its own.
  const bool wrap = style.wrap && boxWidth > 0.0f;

  DecodeUtf8(text, out.codepoints);

  // Pass 1: pen positions per line, breaking as we go.
  out.lineStarts.push_back(0);
  float penX = 0.0f;
  int previousGlyph = -1;
  int lastBreak = -1;  // item index where the current line may break (first item of next line)
  for (std::size_t i = 0; i < out.codepoints.size(); ++i) {
    const char32_t c = out.codepoints[i];
    // Dropping the carriage return makes "\r\n" a single line break.
    if (c == '\r') continue;
    if (c == '\n') {
      // The newline stays as the last item of the line it ends, with no glyph and no advance. Text
      // ending in "\n" therefore gets one more, empty line.
      out.items.push_back({c, -1, penX, 0.0f});
      out.lineStarts.push_back(int(out.items.size()));
      penX = 0.0f;
      previousGlyph = -1;
      lastBreak = -1;
      continue;
    }
    int glyph = -1;  // -1: a space, drawn as nothing
    float advance = 0.0f;
    if (c == ' ' || c == '\t') {
      const int space = font.FindGlyph(' ');
      // Without a space glyph a quarter em stands in: 4 pixels at size 16, and 16 for a tab.
      advance = space ? atlas.GetGlyph(font, space, pixels).advance : px * 0.25f;
      if (c == '\t') advance *= 4.0f;
    } else {
      glyph = font.FindGlyph(c);
      if (glyph == 0) ++out.missingGlyphs;
      advance = atlas.GetGlyph(font, glyph, pixels).advance;
      // Kerning needs two real glyphs: -1 (space or line start) and 0 (missing) are left out. It
      // moves the pen before the overflow test, so the test sees the glyph's true position.
      if (previousGlyph > 0 && glyph > 0) penX += font.GetKerning(previousGlyph, glyph, px);
    }

    const int index = int(out.items.size());
    // Requires an earlier item on the same line, so a break is not recorded at the line's very
    // start.
    if (index > out.lineStarts.back() &&
        MayBreakBetween(out.items[std::size_t(index - 1)].codepoint, c)) {
      lastBreak = index;
    }
    // A line that would overflow breaks at its last opportunity, else right before this glyph
    // (a word wider than the box); after a break at an opportunity the moved part may still be
    // too wide, hence the loop.
    while (wrap && !IsSpace(c) && penX + advance > boxWidth + 0.01f &&
           index > out.lineStarts.back()) {
      // Box 100, "ab cd", letters 30 wide, space 10, no kerning: "d" would end at 130, so the line
      // breaks at "c" (item 3, x 70). "c" moves to 0 and the pen from 100 to 30. Spaces do not
      // trigger a break and may hang past the edge. A line keeps at least one item, so a glyph
      // wider than the box still gets placed and the loop ends.
      const int breakAt = lastBreak > out.lineStarts.back() ? lastBreak : index;
      const float shift = breakAt < index ? out.items[std::size_t(breakAt)].x : penX;
      for (int k = breakAt; k < index; ++k) out.items[std::size_t(k)].x -= shift;
      penX -= shift;
      out.lineStarts.push_back(breakAt);
      lastBreak = -1;
    }
    out.items.push_back({c, glyph, penX, advance});
    penX += advance;
    previousGlyph = glyph;
  }

  // Pass 2: line widths (without trailing spaces), alignment and quads.
  out.lineCount = int(out.lineStarts.size());
  const float textHeight = lineHeight * float(out.lineCount);
  float offsetY = 0.0f;
  // Negative when the text is taller than the box: 60 in 40 gives -10, sticking out equally above
  // and below.
  if (style.alignY == TextAlignY::Middle) offsetY = (boxHeight - textHeight) * 0.5f;
  if (style.alignY == TextAlignY::Bottom) offsetY = boxHeight - textHeight;
  out.origin.y = offsetY;
  out.origin.x = std::numeric_limits<float>::max();

  for (int line = 0; line < out.lineCount; ++line) {
    const int first = out.lineStarts[std::size_t(line)];
    const int end = line + 1 < out.lineCount ? out.lineStarts[std::size_t(line + 1)]
                                              : int(out.items.size());
    float width = 0.0f;
    for (int k = first; k < end; ++k) {
      const auto& item = out.items[std::size_t(k)];
      // The last visible item sets the width, so trailing spaces do not shift centred or
      // right-aligned lines.
      if (item.codepoint != '\n' && !IsSpace(item.codepoint)) width = item.x + item.advance;
    }
    float offsetX = 0.0f;
    if (style.alignX == TextAlignX::Center) offsetX = (boxWidth - width) * 0.5f;
    if (style.alignX == TextAlignX::Right) offsetX = boxWidth - width;
    offsetX = std::round(offsetX);
    out.size.x = std::max(out.size.x, width);
    out.origin.x = std::min(out.origin.x, offsetX);

    // Each baseline is rounded from the exact sum, so errors do not add up: ascent 15 and line
    // height 19.4 give 15, 34 and 54.
    const float baseline = std::round(offsetY + metrics.ascent + lineHeight * float(line));
    for (int k = first; k < end; ++k) {
      const auto& item = out.items[std::size_t(k)];
      if (item.glyph < 0) continue;
      const AtlasGlyph& baked = atlas.GetGlyph(font, item.glyph, pixels);
      if (baked.page < 0) continue;
      const float pageSize = float(atlas.GetPage(baked.page).size);
      GlyphQuad quad;
      // Rounding the pen and adding whole bitmap offsets keeps atlas pixels aligned with box
      // pixels.
      quad.min = {std::round(offsetX + item.x) + float(baked.offsetX), baseline + float(baked.offsetY)};
      quad.max = quad.min + glm::vec2(float(baked.width), float(baked.height));
      quad.uvMin = glm::vec2(float(baked.x), float(baked.y)) / pageSize;
      quad.uvMax = glm::vec2(float(baked.x + baked.width), float(baked.y + baked.height)) / pageSize;
      quad.page = baked.page;
      quad.codepoint = item.codepoint;
      out.quads.push_back(quad);
    }
  }
  if (out.lineCount == 0 || out.origin.x == std::numeric_limits<float>::max()) out.origin.x = 0.0f;
  out.size.y = textHeight;
  // Read last, so page growth caused by this very layout is already counted.
  out.atlasGeneration = atlas.GetGeneration();
}

}  // namespace hr
