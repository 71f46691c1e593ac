/*
 * Computes a UI object's rectangle from its parent's, using anchors, pivot, offset and size, and
 * offers two helpers that fill in those settings. The helpers only write fields; ComputeRect turns
 * them into a rectangle.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Registration.h"

namespace hr {

UiRect RectTransform::ComputeRect(const UiRect& parentRect) const {
  const Vec2 parentMin = parentRect.GetMin();
  const Vec2 parentSize = parentRect.GetSize();
  const Vec2 anchorFrom = parentMin + parentSize * anchorMin;
  const Vec2 anchorTo = parentMin + parentSize * anchorMax;
  const Vec2 size = anchorTo - anchorFrom + sizeDelta;
  const Vec2 pivotPoint = anchorFrom + (anchorTo - anchorFrom) * pivot + anchoredPosition;
  // A negative size (margins wider than the parent) collapses to nothing at the pivot.
  const Vec2 clamped = glm::max(size, Vec2(0.0f));
  return UiRect::FromMinMax(pivotPoint - clamped * pivot, pivotPoint + clamped * (Vec2(1.0f) - pivot));
}

// Leaves the pivot as it is, so the pivot decides which point of the object lands on the anchor
// plus `position`.
void RectTransform::Place(const Vec2& anchor, const Vec2& size, const Vec2& position) {
  anchorMin = anchor;
  anchorMax = anchor;
  sizeDelta = size;
  anchoredPosition = position;
}

void RectTransform::Stretch(const Vec4& margins) {
  anchorMin = Vec2(0.0f);
  anchorMax = Vec2(1.0f);
  pivot = Vec2(0.5f);
  sizeDelta = Vec2(-(margins.x + margins.z), -(margins.y + margins.w));
  // Margins 10, 20, 30, 40 in a 200x100 parent give sizeDelta (-40, -60) and position (-10, -10).
  // ComputeRect then yields size 160x40 from (10, 20) to (170, 60).
  anchoredPosition = Vec2((margins.x - margins.z) * 0.5f, (margins.y - margins.w) * 0.5f);
}

namespace {
const auto kRegistration = Registration<RectTransform>("RectTransform")
                               .Field("anchorMin", &RectTransform::anchorMin)
                               .Field("anchorMax", &RectTransform::anchorMax)
                               .Field("pivot", &RectTransform::pivot)
                               .Field("anchoredPosition", &RectTransform::anchoredPosition)
                               .Field("sizeDelta", &RectTransform::sizeDelta);
}  // namespace

}  // namespace hr
