// A TrueType/OpenType face (from a .ttf, .otf or a face of a .ttc) for measuring and rasterising
// glyphs; or, when no font file could be had, a stand-in that draws every glyph as a box.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Assets.h"

namespace hr {

class Font;
using FontPtr = std::shared_ptr<Font>;

// A glyph's coverage bitmap and where it sits relative to the pen on the baseline (y down).
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int offsetX = 0;  // from the pen to the bitmap's left edge
  int offsetY = 0;  // from the baseline to the bitmap's top edge (negative: above)
  std::vector<std::uint8_t> pixels;  // width * height coverage values, rows top to bottom
};

// Sizes are in pixels per em (a 20 px font has an em square 20 px tall); metrics come back in
// pixels at that size. Glyph index 0 means "this font has no glyph": it is drawn as a box.
class Font final : public Asset {
public:
  // A face to try: a file and the face's index in it.
  struct Candidate {
    std::string path;
    int faceIndex = 0;
  };
  // The content path of the font the game ships ("fonts/wqy-microhei.ttc", face 0).
  static constexpr const char* kShippedFont = "fonts/wqy-microhei.ttc";
  // The faces tried for the default font, in order: the shipped font in the program's content
  // (Assets::ProgramRoots()), then the system's WenQuanYi Micro Hei and Noto Sans CJK SC.
  static std::vector<Candidate> DefaultCandidates();

  // The font every text uses unless told otherwise: the first of DefaultCandidates() that
  // loads, else boxes. Loaded once and shared; a fallback is reported in one line.
  static FontPtr GetDefault();
  // Face `faceIndex` of the file at `path`; null with `error` set when it cannot be read.
  static FontPtr LoadFile(const std::string& path, int faceIndex, std::string& error);
  // Face `faceIndex` of font data in memory.
  static FontPtr FromData(std::vector<std::uint8_t> data, int faceIndex, std::string& error);
  // The first candidate that loads, or the box font when none does. One log line when the first
  // candidate is not the one used.
  static FontPtr LoadFirst(const std::vector<Candidate>& candidates);
  // A font without outlines: every glyph is a box.
  static FontPtr Boxes();

  ~Font() override;

  // False for the box font.
  bool HasOutlines() const { return face_ != nullptr; }
  // A number no other live font shares; the atlas keys glyphs by it.
  std::uint32_t GetId() const { return id_; }

  // The glyph of a code point, or 0 when the font has none.
  int FindGlyph(char32_t codepoint) const;
  bool HasGlyph(char32_t codepoint) const { return FindGlyph(codepoint) != 0; }

  // Above the baseline (positive), below it (negative) and the gap between lines, in pixels.
  struct LineMetrics {
    float ascent = 0.0f;
    float descent = 0.0f;
    float lineGap = 0.0f;
    float LineHeight() const { return ascent - descent + lineGap; }
  };
  LineMetrics GetLineMetrics(float pixelsPerEm) const;
  // How far the pen moves after the glyph.
  float GetAdvance(int glyph, float pixelsPerEm) const;
  // The extra move between two glyphs that follow each other (usually negative or 0).
  float GetKerning(int leftGlyph, int rightGlyph, float pixelsPerEm) const;
  // Renders the glyph's coverage; a glyph with no ink (a space) gives an empty bitmap.
  GlyphBitmap Rasterize(int glyph, float pixelsPerEm) const;

private:
  struct Face;
  Font();
  static FontPtr FromFace(std::unique_ptr<Face> face, int faceIndex, std::string& error);

  std::unique_ptr<Face> face_;  // null: the box font
  std::uint32_t id_;
};

}  // namespace hr
