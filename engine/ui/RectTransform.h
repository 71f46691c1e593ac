// RectTransform: where a UI object sits in its parent's rectangle (anchors, pivot, position, size).
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace hr {

// The rectangle of a UI object, in the canvas units of its parent (see Canvas), y down: the
// anchors mark a part of the parent's rectangle (0, 0 its top-left corner, 1, 1 its bottom-right
// corner); the object's size is the anchors' span plus `sizeDelta`, and its pivot sits
// `anchoredPosition` away from the anchors' point under the pivot. The Transform stays the owner
// of the hierarchy and of the active flags; of its pose only the local scale (x, y, about the
// pivot) is used. A UI object without a RectTransform fills its parent's rectangle.
class RectTransform final : public Component {
public:
  // [SECTION] Set in the scene
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};           // 0, 0 top-left of the object's own rectangle
  Vec2 anchoredPosition{0.0f};      // canvas units, + right and down
  Vec2 sizeDelta{100.0f, 100.0f};   // canvas units

  // The rectangle in the parent's space, given the parent's rectangle there.
  UiRect ComputeRect(const UiRect& parentRect) const;

  // [SECTION] Helpers for code that builds UI
  // Anchors at one point of the parent (0..1 each), with this size and pivot offset.
  void Place(const Vec2& anchor, const Vec2& size, const Vec2& position = Vec2(0.0f));
  // Stretches over the parent's rectangle, keeping margins (left, top, right, bottom) inside it.
  void Stretch(const Vec4& margins = Vec4(0.0f));

  // [SECTION] Results of the last layout (every frame, and before pointer events)
  // Where the object is on the screen, in pixels.
  const UiRect& GetScreenRect() const { return screenRect_; }
  // Its own size in canvas units, before the canvas's scale and any parent's scale.
  Vec2 GetSize() const { return size_; }
  // Screen pixels per unit of this object (the canvas's scale times the parents' scale).
  Vec2 GetPixelScale() const { return pixelScale_; }
  // The number of the last layout pass that reached it (UiLayout::GetPass); an older number
  // means the values are stale: the object was hidden or outside every canvas since.
  std::uint64_t GetLayoutPass() const { return layoutPass_; }

private:
  friend class UiLayout;

  UiRect screenRect_;
  Vec2 size_{0.0f};
  Vec2 pixelScale_{1.0f};
  std::uint64_t layoutPass_ = 0;
};

}  // namespace hr
