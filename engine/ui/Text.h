// Text: a label drawn with a font (Latin and Chinese), aligned and wrapped in its rectangle.
#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace hr {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class Text final : public Graphic {
public:
  // [SECTION] Set in the scene
  std::string text;                        // UTF-8; "\n" breaks lines
  int fontSize = 24;                       // canvas units per em
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1.0f;                // times the font's line height
  bool wrap = true;                        // break lines at the rectangle's width

  const std::string& GetText() const { return text; }
  void SetText(const std::string& newText) { text = newText; }

  void Populate(const GraphicContext& context, UiDrawList& out) override;
};

}  // namespace hr
