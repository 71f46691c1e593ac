/*
 * Opens TrueType and OpenType faces through stb_truetype, then measures and rasterises their
 * glyphs. Data in memory and mapped files both go through FromFace, which checks them and sets up
 * the face; the bytes stay with the face because the library reads them again at later queries. A
 * font without a face is the box font, whose measures come from constants in ems; glyph 0 of a
 * real font is drawn and advanced the same way. Loading falls back from candidate to candidate and
 * at last to boxes, so the default font is never null.
 */
#include "engine/ui/text/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <span>

#include "engine/core/Log.h"
#include "engine/core/MappedFile.h"
#include "engine/core/Str.h"

namespace hr {
namespace {

// Ids count up and are not handed out again short of 2^32 fonts, so a key left by a destroyed font
// does not match a newer one. Atomic, so that fonts made on different threads still differ.
std::atomic<std::uint32_t> nextFontId{1};

// The box drawn for a missing glyph, in ems: narrower than an ideograph, as tall as a capital.
constexpr float kBoxAdvanceEm = 0.6f;
constexpr float kBoxWidthEm = 0.45f;
constexpr float kBoxHeightEm = 0.7f;
// The box font's lines, in ems.
constexpr float kBoxAscentEm = 0.88f;
constexpr float kBoxDescentEm = -0.12f;

// Draws a hollow box standing on the baseline and centred in its advance. At 40 pixels per em it
// is 18 x 28 with a stroke of 2, starting 3 pixels into an advance of 24.
GlyphBitmap BoxBitmap(float pixelsPerEm) {
  GlyphBitmap box;
  // At least 3 pixels each way, so that at tiny sizes a stroke of 1 still leaves a hole in the
  // middle.
  box.width = std::max(3, int(std::lround(kBoxWidthEm * pixelsPerEm)));
  box.height = std::max(3, int(std::lround(kBoxHeightEm * pixelsPerEm)));
  box.offsetX = std::max(1, int(std::lround((kBoxAdvanceEm - kBoxWidthEm) * 0.5f * pixelsPerEm)));
  box.offsetY = -box.height;
  const int stroke = std::max(1, int(pixelsPerEm / 16.0f));
  box.pixels.assign(std::size_t(box.width * box.height), 0);
  for (int y = 0; y < box.height; ++y) {
    for (int x = 0; x < box.width; ++x) {
      const bool edge = x < stroke || y < stroke || x >= box.width - stroke ||
                        y >= box.height - stroke;
      if (edge) box.pixels[std::size_t(y * box.width + x)] = 255;
    }
  }
  return box;
}

}  // namespace

struct Font::Face {
  // The font's bytes live in one of these two; `bytes` views them.
  std::vector<std::uint8_t> owned;
  MappedFile mapped;
  std::span<const std::uint8_t> bytes;
  // Keeps a raw pointer into `bytes`, so the data must neither move nor go away while the Face
  // lives.
  stbtt_fontinfo info{};
  int ascent = 0;  // font units
  int descent = 0;
  int lineGap = 0;

  // Pixels per font unit: with 1000 units to the em, 20 pixels per em gives 0.02, and an advance
  // of 500 units becomes 10 pixels.
  float Scale(float pixelsPerEm) const { return stbtt_ScaleForMappingEmToPixels(&info, pixelsPerEm); }
};

Font::Font() : id_(nextFontId++) {}
Font::~Font() = default;

std::vector<Font::Candidate> Font::DefaultCandidates() {
  std::filesystem::path shipped = Assets::ResolveProgramFile(kShippedFont);
  if (shipped.empty()) {
    // Where it should have been, so that the line about the fallback names it.
    const auto& roots = Assets::ProgramRoots();
    shipped = (roots.empty() ? std::filesystem::path("content") : roots.front()) / kShippedFont;
  }
  return {
      {shipped.string(), 0},
      {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0},
      {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2},
  };
}

FontPtr Font::GetDefault() {
  // Set up on the first call, and only once even if several threads ask together. LoadFirst gives
  // the box font at worst, so the result needs no null test.
  static const FontPtr font = [] {
    FontPtr first = LoadFirst(DefaultCandidates());
    Log::Debug(Str("text: the default font is ", first->GetPath()));
    return first;
  }();
  return font;
}

FontPtr Font::FromData(std::vector<std::uint8_t> data, int faceIndex, std::string& error) {
  auto face = std::make_unique<Face>();
  face->owned = std::move(data);
  // Taken after the move, so that the view points at the vector the Face keeps.
  face->bytes = face->owned;
  return FromFace(std::move(face), faceIndex, error);
}

FontPtr Font::FromFace(std::unique_ptr<Face> face, int faceIndex, std::string& error) {
  // stb_truetype trusts the offsets in the file; check the basics before handing it over.
  if (face->bytes.size() < 12) {
    error = "not a font file";
    return nullptr;
  }
  const int faces = stbtt_GetNumberOfFonts(face->bytes.data());
  if (faces <= 0) {
    error = "not a TrueType or OpenType font";
    return nullptr;
  }
  if (faceIndex < 0 || faceIndex >= faces) {
    error = Str("no face ", faceIndex, " (the file has ", faces, ")");
    return nullptr;
  }
  const int offset = stbtt_GetFontOffsetForIndex(face->bytes.data(), faceIndex);
  // The library is never told how long the data is, so the offset is compared with the size before
  // InitFont follows it.
  if (offset < 0 || std::size_t(offset) >= face->bytes.size() ||
      !stbtt_InitFont(&face->info, face->bytes.data(), offset)) {
    error = Str("face ", faceIndex, " cannot be read");
    return nullptr;
  }
  stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
  // Plain new, because make_shared cannot reach the private constructor.
  FontPtr font(new Font());
  // Only the pointer moves; the Face stays where it is, and so do the data that `info` points
  // into.
  font->face_ = std::move(face);
  return font;
}

FontPtr Font::LoadFile(const std::string& path, int faceIndex, std::string& error) {
  // Mapped, not read: a CJK face is megabytes, of which the glyphs a game shows touch little.
  auto face = std::make_unique<Face>();
  std::string reason;
  if (!face->mapped.Open(path, reason)) {
    error = Str("cannot open the file (", reason, ")");
    return nullptr;
  }
  face->bytes = face->mapped.Bytes();
  FontPtr font = FromFace(std::move(face), faceIndex, error);
  if (font) font->SetPath(path);
  return font;
}

FontPtr Font::LoadFirst(const std::vector<Candidate>& candidates) {
  std::string tried;
  for (const Candidate& candidate : candidates) {
    std::string error;
    if (FontPtr font = LoadFile(candidate.path, candidate.faceIndex, error)) {
      // Text in `tried` means that an earlier candidate failed, so the first choice loads without
      // a warning.
      if (!tried.empty()) {
        Log::WarnOnce(Str("text font ", candidate.path),
                      Str("text: no font at ", tried, "; using ", candidate.path));
      }
      return font;
    }
    tried += Str(tried.empty() ? "" : "; ", candidate.path, ": ", error);
  }
  Log::WarnOnce("text no font", Str("text: no usable font (", tried,
                                    "); texts are drawn as boxes"));
  return Boxes();
}

FontPtr Font::Boxes() {
  FontPtr font(new Font());
  font->SetPath("boxes");
  return font;
}

int Font::FindGlyph(char32_t codepoint) const {
  // The limit also keeps the cast to int below in range.
  if (!face_ || codepoint > 0x10FFFF) return 0;
  return stbtt_FindGlyphIndex(&face_->info, int(codepoint));
}

Font::LineMetrics Font::GetLineMetrics(float pixelsPerEm) const {
  // The box font's ascent and descent add up to one em with no gap, so at 20 pixels its lines are
  // 20 pixels high.
  if (!face_) return {kBoxAscentEm * pixelsPerEm, kBoxDescentEm * pixelsPerEm, 0.0f};
  const float scale = face_->Scale(pixelsPerEm);
  return {float(face_->ascent) * scale, float(face_->descent) * scale,
          float(face_->lineGap) * scale};
}

float Font::GetAdvance(int glyph, float pixelsPerEm) const {
  // Glyph 0 takes the box's advance, not the face's own, to match the box that Rasterize draws for
  // it.
  if (!face_ || glyph == 0) return kBoxAdvanceEm * pixelsPerEm;
  int advance = 0;
  int bearing = 0;
  stbtt_GetGlyphHMetrics(&face_->info, glyph, &advance, &bearing);
  return float(advance) * face_->Scale(pixelsPerEm);
}

float Font::GetKerning(int leftGlyph, int rightGlyph, float pixelsPerEm) const {
  // A box is not a glyph of the face, so no kerning pair applies to it.
  if (!face_ || leftGlyph == 0 || rightGlyph == 0) return 0.0f;
  return float(stbtt_GetGlyphKernAdvance(&face_->info, leftGlyph, rightGlyph)) *
         face_->Scale(pixelsPerEm);
}

GlyphBitmap Font::Rasterize(int glyph, float pixelsPerEm) const {
  if (!face_ || glyph == 0) return BoxBitmap(pixelsPerEm);
  GlyphBitmap bitmap;
  if (stbtt_IsGlyphEmpty(&face_->info, glyph)) return bitmap;
  const float scale = face_->Scale(pixelsPerEm);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // The box is relative to the pen with y down: y0 = -14 and y1 = 3 give a height of 17 whose top
  // edge is 14 above the baseline.
  stbtt_GetGlyphBitmapBox(&face_->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
  bitmap.width = std::max(0, x1 - x0);
  bitmap.height = std::max(0, y1 - y0);
  bitmap.offsetX = x0;
  bitmap.offsetY = y0;
  if (bitmap.width == 0 || bitmap.height == 0) return bitmap;
  bitmap.pixels.assign(std::size_t(bitmap.width) * std::size_t(bitmap.height), 0);
  // The stride equals the width, so the rows lie without gaps, as GlyphBitmap requires.
  stbtt_MakeGlyphBitmap(&face_->info, bitmap.pixels.data(), bitmap.width, bitmap.height,
                        bitmap.width, scale, scale, glyph);
  return bitmap;
}

namespace {

// Scenes name fonts by content path; a path that is not there (or not a font) gets the default
// font, so every label still shows its text.
const bool kLoaderRegistered = [] {
  Assets::RegisterLoader<Font>(
      "font", [](const std::filesystem::path& file, std::string_view contentPath, Runtime&) {
        if (!file.empty()) {
          std::string error;
          // A scene's path carries no face index, so a collection gives its first face.
          if (FontPtr font = Font::LoadFile(file.string(), 0, error)) {
            return std::static_pointer_cast<Asset>(font);
          }
          Log::WarnOnce(Str("font ", contentPath),
                        Str("font ", contentPath, ": ", error, "; using the default font"));
        } else {
          Log::WarnOnce(Str("font ", contentPath),
                        Str("font ", contentPath, ": not found; using the default font"));
        }
        // Both failures end here. The default font is asked for only now, not at registration, so
        // a program whose fonts all load does not open it through this loader.
        return std::static_pointer_cast<Asset>(Font::GetDefault());
      });
  return true;
}();

}  // namespace

}  // namespace hr
