// UiRect: an axis-aligned rectangle of the UI, in pixels (screen or canvas), origin top-left, y down.
#pragma once

#include <algorithm>

#include "engine/core/Math.h"

namespace hr {

struct UiRect {
  float x = 0.0f;  // left
  float y = 0.0f;  // top
  float width = 0.0f;
  float height = 0.0f;

  static UiRect FromMinMax(const Vec2& min, const Vec2& max) {
    return {min.x, min.y, max.x - min.x, max.y - min.y};
  }

  Vec2 GetMin() const { return {x, y}; }
  Vec2 GetMax() const { return {x + width, y + height}; }
  Vec2 GetSize() const { return {width, height}; }
  Vec2 GetCenter() const { return {x + width * 0.5f, y + height * 0.5f}; }
  float GetRight() const { return x + width; }
  float GetBottom() const { return y + height; }
  bool IsEmpty() const { return width <= 0.0f || height <= 0.0f; }

  // Left and top edges are inside, right and bottom ones outside, so that two rectangles that
  // share an edge never both claim a point of it.
  bool Contains(const Vec2& point) const {
    return point.x >= x && point.y >= y && point.x < x + width && point.y < y + height;
  }
  // The overlap; zero-sized when the two do not meet.
  UiRect Intersect(const UiRect& other) const {
    const float left = std::max(x, other.x);
    const float top = std::max(y, other.y);
    const float right = std::min(GetRight(), other.GetRight());
    const float bottom = std::min(GetBottom(), other.GetBottom());
    return {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
  }
  // The point at normalised coordinates (0, 0 top-left; 1, 1 bottom-right).
  Vec2 PointAt(const Vec2& normalized) const {
    return {x + width * normalized.x, y + height * normalized.y};
  }

  friend bool operator==(const UiRect&, const UiRect&) = default;
};

}  // namespace hr
