/*
 * Draws a string as textured glyph rectangles. Populate builds a style from the fields and the
 * screen scale, lays the text out again only if LayoutIsCurrent finds a difference, then adds one
 * rectangle per glyph to the draw list. The layout is kept relative to the text's rectangle, so
 * moving or tinting a label reuses it.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registration.h"
#include "engine/ui/GlyphPages.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/text/Font.h"

namespace hr {
namespace {

constexpr int kMaxPixelsPerEm = 512;  // the atlas bakes up to this size

// Relies on TextAnchor listing its values row by row, three to a row: MiddleRight is 5, so 5 % 3 =
// 2 gives Right and 5 / 3 = 1 gives Middle. The clamps keep a value outside the enum within the
// tables.
void AlignmentOf(TextAnchor anchor, TextStyle& style) {
  const int index = static_cast<int>(anchor);
  constexpr TextAlignX kX[3] = {TextAlignX::Left, TextAlignX::Center, TextAlignX::Right};
  constexpr TextAlignY kY[3] = {TextAlignY::Top, TextAlignY::Middle, TextAlignY::Bottom};
  style.alignX = kX[std::clamp(index % 3, 0, 2)];
  style.alignY = kY[std::clamp(index / 3, 0, 2)];
}

// A style field that affects the layout must be compared here, or changing it would leave the old
// layout on screen.
bool SameStyle(const TextStyle& a, const TextStyle& b) {
  return a.pixelsPerEm == b.pixelsPerEm && a.box == b.box && a.alignX == b.alignX &&
         a.alignY == b.alignY && a.wrap == b.wrap && a.lineSpacing == b.lineSpacing;
}

}  // namespace

const Font& Text::GetFont() const { return font ? *font : *Font::GetDefault(); }

bool Text::LayoutIsCurrent(const TextStyle& style, const Font& drawn, const GlyphAtlas& atlas) const {
  // The glyph quads hold atlas pages and coordinates, so a new atlas generation makes them stale
  // even if the text is the same. The font and atlas pointers are only compared, not followed.
  return laidAtlas_ == &atlas && laidFont_ == &drawn && layout_.atlasGeneration == atlas.GetGeneration() &&
         SameStyle(style, laidStyle_) && laidText_ == text;
}

void Text::Populate(const GraphicContext& context, UiDrawList& out) {
  // Returning here leaves the previous layout in place, so GetLayout can still show the old text.
  if (!context.glyphs || text.empty() || context.rect.IsEmpty()) return;
  TextStyle style;
  // Baked at the size it is shown, so glyphs are sharp on every screen.
  style.pixelsPerEm = std::clamp(std::round(static_cast<float>(fontSize) * context.pixelScale.y), 1.0f,
                                 static_cast<float>(kMaxPixelsPerEm));
  style.box = context.rect.GetSize();
  style.wrap = wrap;
  // A NaN would also never equal itself in SameStyle and would force a new layout on each call.
  style.lineSpacing = std::isfinite(lineSpacing) ? lineSpacing : 1.0f;
  AlignmentOf(alignment, style);
  const Font& drawn = GetFont();
  GlyphAtlas& atlas = context.glyphs->GetAtlas();
  if (!LayoutIsCurrent(style, drawn, atlas)) {
    LayoutText(text, drawn, atlas, style, layout_);
    laidText_ = text;
    laidStyle_ = style;
    laidFont_ = &drawn;
    laidAtlas_ = &atlas;
  }
  // Whole pixels: a glyph between two pixel columns turns blurry.
  const Vec2 origin(std::round(context.rect.x), std::round(context.rect.y));
  const Color drawColor = GetDrawColor();
  for (const GlyphQuad& glyph : layout_.quads) {
    // Only the corner is rounded; the size stays as laid out, so rounding shifts a glyph without
    // stretching it.
    const Vec2 min(std::round(origin.x + glyph.min.x), std::round(origin.y + glyph.min.y));
    out.AddRect(UiRect{min.x, min.y, glyph.max.x - glyph.min.x, glyph.max.y - glyph.min.y},
                UiRect::FromMinMax(glyph.uvMin, glyph.uvMax), drawColor,
                context.glyphs->GetTexture(glyph.page), context.clip);
  }
}

namespace {
const EnumRegistration<TextAnchor> kAnchors(
    "TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                   {"UpperCenter", TextAnchor::UpperCenter},
                   {"UpperRight", TextAnchor::UpperRight},
                   {"MiddleLeft", TextAnchor::MiddleLeft},
                   {"MiddleCenter", TextAnchor::MiddleCenter},
                   {"MiddleRight", TextAnchor::MiddleRight},
                   {"LowerLeft", TextAnchor::LowerLeft},
                   {"LowerCenter", TextAnchor::LowerCenter},
                   {"LowerRight", TextAnchor::LowerRight}});
const auto kRegistration = Registration<Text>("Text")
                               .Base<Graphic>()
                               .Field("text", &Text::text)
                               .Field("font", &Text::font)
                               .Field("fontSize", &Text::fontSize)
                               .Field("alignment", &Text::alignment)
                               .Field("lineSpacing", &Text::lineSpacing)
                               .Field("wrap", &Text::wrap)
                               .Operation("SetText", &Text::SetText);
}  // namespace

}  // namespace hr
