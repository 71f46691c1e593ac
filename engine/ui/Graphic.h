// Graphic: the base of everything the UI draws (images, raw images, texts) and of what the
// pointer hits.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace hr {

class GlyphPages;
class UiDrawList;

// Where and how a graphic draws this frame.
struct GraphicContext {
  UiRect rect;              // its rectangle on the screen, in pixels
  Vec2 pixelScale{1.0f};    // screen pixels per canvas unit (canvas scale times parents' scale)
  std::int32_t clip = -1;   // clip index in the draw list, -1: none
  GlyphPages* glyphs = nullptr;  // where texts bake their glyphs; null: texts draw nothing
};

// One graphic per object is drawn and hit (the first enabled one). A disabled graphic is neither.
class Graphic : public Component {
public:
  // [SECTION] Set in the scene
  Color color = Color::White();
  // The pointer stops at this graphic (also when it is fully transparent: invisible touch
  // areas); off, it passes through to what lies below.
  bool raycastTarget = true;

  // The tint a selectable (button, slider, toggle) lays over the colour for its state.
  void SetTint(const Color& tint) { tint_ = tint; }
  const Color& GetTint() const { return tint_; }
  // Colour times tint: what the quads get.
  Color GetDrawColor() const;

  // Adds this graphic's quads. Called once per frame for every visible graphic, in draw order.
  virtual void Populate(const GraphicContext& context, UiDrawList& out) = 0;

private:
  Color tint_ = Color::White();
};

}  // namespace hr
