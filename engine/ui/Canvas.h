// Canvas: the root of a piece of screen-space UI, drawn over the 3D scene.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace hr {

enum class CanvasScaleMode {
  ConstantPixelSize,    // one canvas unit is `scaleFactor` screen pixels
  ScaleWithScreenSize,  // the reference resolution fills the screen, matched by width or height
};

// Everything under a canvas's object is its UI; a canvas under another canvas is part of the
// outer one (drawn in hierarchy order) and can be switched off on its own. Switching the
// component's enabled flag shows or hides the whole tree without touching the objects' active
// flags. Canvases with a higher sort order are drawn later (on top) and take the pointer first;
// equal orders go by creation order.
class Canvas final : public Component {
public:
  // [SECTION] Set in the scene
  int sortOrder = 0;
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1280.0f, 720.0f};  // canvas units that fill the screen
  // 0 matches the reference width, 1 its height, between blends the two (logarithmically), so
  // the same layout holds on 16:9, 4:3 and 21:9 screens.
  float matchWidthOrHeight = 1.0f;
  float scaleFactor = 1.0f;  // ConstantPixelSize only
  // ScaleWithScreenSize: the canvas is never narrower than this share of the reference width,
  // so a portrait or square screen shrinks the UI to fit across instead of cutting off both
  // sides (0 lets it be cut).
  float minimumWidthShare = 0.75f;
  // Held back: the tree draws nothing and takes no pointer, while the enabled flag (which the
  // game switches) stays as it is. A cut scene holds the play controls this way.
  void SetHeld(bool held) { held_ = held; }
  bool IsHeld() const { return held_; }
  // Neither switched off nor held back.
  bool IsShown() const { return IsEnabled() && !held_; }

  // Screen pixels per canvas unit for a screen of `screenPixels`.
  float ComputeScale(const Vec2& screenPixels) const;
  // The scale of the last layout (1 before the first).
  float GetScale() const { return scale_; }
  // The canvas size in canvas units at the last layout.
  Vec2 GetSize() const { return size_; }

private:
  friend class UiLayout;

  float scale_ = 1.0f;
  Vec2 size_{0.0f};
  bool held_ = false;
};

}  // namespace hr
