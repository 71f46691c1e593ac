/*
 * Keeps a number between two limits and mirrors it in the anchors of a fill and a handle. A press
 * or drag becomes a position along a track, then a 0..1 fraction, then a value handed to Set,
 * which clamps it, stores it, places the parts and, if asked and the value changed, runs the
 * scene's calls and then the code listeners. The value and its limits are public fields, so
 * UpdateVisuals clamps and places again each frame.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"

namespace hr {

float Slider::Clamp(float candidate) const {
  // The limits may come in either order: minValue 10 with maxValue 0 still gives the range 0..10.
  const float low = std::min(minValue, maxValue);
  const float high = std::max(minValue, maxValue);
  if (!std::isfinite(candidate)) candidate = low;
  float clamped = std::clamp(candidate, low, high);
  if (wholeNumbers) clamped = std::round(clamped);
  return clamped;
}

bool Slider::IsReversed() const {
  return direction == SliderDirection::RightToLeft || direction == SliderDirection::BottomToTop;
}

bool Slider::IsVertical() const {
  return direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
}

float Slider::GetNormalizedValue() const {
  // The span keeps its sign so that swapped limits work: from 10 to 0, a value of 2.5 gives -7.5 /
  // -10 = 0.75. Equal limits give 0 instead of a division by zero.
  const float span = maxValue - minValue;
  if (span == 0.0f || !std::isfinite(span)) return 0.0f;
  return std::clamp((GetValue() - minValue) / span, 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) {
  if (!std::isfinite(normalized)) return;
  SetValue(minValue + (maxValue - minValue) * std::clamp(normalized, 0.0f, 1.0f));
}

void Slider::SetValue(float newValue) { Set(newValue, true); }

void Slider::SetValueWithoutNotify(float newValue) { Set(newValue, false); }

void Slider::Set(float newValue, bool notify) {
  const float clamped = Clamp(newValue);
  // Read through the clamp, so a raw 5 in the range 0..1 counts as 1, and setting 1 then runs no
  // calls.
  const float previous = GetValue();
  value = clamped;
  PlaceParts();
  if (!notify || clamped == previous) return;
  InvokeUiCalls(onValueChanged, Value(clamped), *this);
  // The size is read again on each pass and the function is copied first, because a listener may
  // add or clear listeners while it runs, which could move or destroy the one being called.
  for (std::size_t i = 0; i < listeners_.size(); ++i) {
    const std::function<void(float)> listener = listeners_[i];
    listener(clamped);
  }
}

void Slider::AddListener(std::function<void(float)> listener) {
  if (listener) listeners_.push_back(std::move(listener));
}

void Slider::PlaceParts() const {
  const float normalized = GetNormalizedValue();
  const int axis = IsVertical() ? 1 : 0;
  // Screen y grows downwards, so "bottom to top" starts at anchor 1.
  const bool fromHighEnd = direction == SliderDirection::RightToLeft ||
                           direction == SliderDirection::BottomToTop;
  if (RectTransform* fill = fillRect.Get()) {
    Vec2 anchorMin = fill->anchorMin;
    Vec2 anchorMax = fill->anchorMax;
    anchorMin[1 - axis] = 0.0f;
    anchorMax[1 - axis] = 1.0f;
    // At a fraction of 0.25 a right-to-left fill spans 0.75..1 with the handle at 0.75; left to
    // right, the fill spans 0..0.25 with the handle at 0.25.
    anchorMin[axis] = fromHighEnd ? 1.0f - normalized : 0.0f;
    anchorMax[axis] = fromHighEnd ? 1.0f : normalized;
    fill->anchorMin = anchorMin;
    fill->anchorMax = anchorMax;
  }
  if (RectTransform* handle = handleRect.Get()) {
    Vec2 anchorMin = handle->anchorMin;
    Vec2 anchorMax = handle->anchorMax;
    anchorMin[1 - axis] = 0.0f;
    anchorMax[1 - axis] = 1.0f;
    anchorMin[axis] = anchorMax[axis] = fromHighEnd ? 1.0f - normalized : normalized;
    handle->anchorMin = anchorMin;
    handle->anchorMax = anchorMax;
  }
}

void Slider::FollowPointer(const Vec2& position) {
  const RectTransform* track = nullptr;
  // Measured on a parent, not on the part itself: the parts move with the value and would shift
  // the scale under the pointer.
  for (const Ref<RectTransform>* part : {&handleRect, &fillRect}) {
    if (const RectTransform* rect = part->Get()) {
      if (const Transform* parent = rect->GetTransform().GetParent()) {
        track = parent->GetGameObject().GetComponent<RectTransform>();
      }
      if (track) break;
    }
  }
  if (!track) track = GetGameObject().GetComponent<RectTransform>();
  if (!track) return;
  const UiRect& area = track->GetScreenRect();
  const int axis = IsVertical() ? 1 : 0;
  const float length = axis == 0 ? area.width : area.height;
  if (length <= 0.0f) return;
  // On a track that starts at 100 and is 200 long, a pointer at 150 without a grab offset gives
  // 0.25, which becomes 0.75 when the value grows from the high end.
  const float along = ((position - grabOffset_)[axis] - area.GetMin()[axis]) / length;
  const bool fromHighEnd = IsReversed();
  SetNormalizedValue(fromHighEnd ? 1.0f - along : along);
}

void Slider::OnPointerDown(const PointerEvent& event) {
  if (!IsInteractable()) return;
  grabOffset_ = Vec2(0.0f);
  // Grabbing the handle keeps it under the finger instead of jumping its centre there.
  if (const RectTransform* handle = handleRect.Get();
      handle && handle->GetScreenRect().Contains(event.position)) {
    // With the handle's centre at 120 and the press at 126 the offset is 6, so FollowPointer works
    // from 120 and the handle stays put until the pointer moves.
    grabOffset_ = event.position - handle->GetScreenRect().GetCenter();
  }
  FollowPointer(event.position);
}

void Slider::OnDrag(const PointerEvent& event) {
  if (IsInteractable()) FollowPointer(event.position);
}

void Slider::UpdateVisuals(float unscaledDeltaSeconds, const PointerEvents& pointers) {
  // Stored without Set, so no calls run. Placing the parts each frame also shows a direction or
  // limit that was changed directly.
  value = Clamp(value);
  PlaceParts();
  Selectable::UpdateVisuals(unscaledDeltaSeconds, pointers);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  value = Clamp(value);
  PlaceParts();
}

namespace {
const EnumRegistration<SliderDirection> kDirections(
    "SliderDirection", {{"LeftToRight", SliderDirection::LeftToRight},
                        {"RightToLeft", SliderDirection::RightToLeft},
                        {"BottomToTop", SliderDirection::BottomToTop},
                        {"TopToBottom", SliderDirection::TopToBottom}});
const auto kRegistration = Registration<Slider>("Slider")
                               .Base<Selectable>()
                               .Field("fillRect", &Slider::fillRect)
                               .Field("handleRect", &Slider::handleRect)
                               .Field("direction", &Slider::direction)
                               .Field("minValue", &Slider::minValue)
                               .Field("maxValue", &Slider::maxValue)
                               .Field("wholeNumbers", &Slider::wholeNumbers)
                               .Field("value", &Slider::value)
                               .Field("onValueChanged", &Slider::onValueChanged)
                               .Operation("SetValue", &Slider::SetValue)
                               .Operation("SetNormalizedValue", &Slider::SetNormalizedValue);
}  // namespace

}  // namespace hr
