// Text: a label drawn with a font (Latin and Chinese), aligned and wrapped in its rectangle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/text/TextLayout.h"

namespace hr {

class Font;
class GlyphAtlas;

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// Lines that do not fit the rectangle's height still show (they run past it). The layout is
// kept and redone only when the text, its look, its rectangle's size or the atlas change.
class Text final : public Graphic {
public:
  // [SECTION] Set in the scene
  std::string text;                        // UTF-8; "\n" breaks lines
  std::shared_ptr<Font> font;              // null: the default CJK-capable font
  int fontSize = 24;                       // canvas units per em
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1.0f;                // times the font's line height
  bool wrap = true;                        // break lines at the rectangle's width

  const std::string& GetText() const { return text; }
  void SetText(const std::string& newText) { text = newText; }
  // The font drawn with: `font`, else the default.
  const Font& GetFont() const;
  // The last layout (in screen pixels), for tests and tools.
  const TextLayoutResult& GetLayout() const { return layout_; }

  void Populate(const GraphicContext& context, UiDrawList& out) override;

private:
  bool LayoutIsCurrent(const TextStyle& style, const Font& drawn, const GlyphAtlas& atlas) const;

  TextLayoutResult layout_;
  std::string laidText_;  // what layout_ holds, and how it was set
  TextStyle laidStyle_;
  const Font* laidFont_ = nullptr;
  const GlyphAtlas* laidAtlas_ = nullptr;
};

}  // namespace hr
