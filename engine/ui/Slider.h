// Slider: a value between a minimum and a maximum, shown by a fill and a handle and set by
// dragging along it (or by code: the loading bar).
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiCall.h"

namespace hr {

// From which end the value grows.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// The fill spans its parent from the start end to the value, the handle sits at the value (both
// through their anchors, so their parents are the slider's tracks). The pointer maps to a value
// over the handle's parent, else the fill's parent, else the slider itself.
class Slider final : public Selectable {
public:
  // [SECTION] Set in the scene
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  // Read it through GetValue and set it through SetValue: those clamp, and SetValue runs the
  // calls. A value written directly is clamped at the next frame, without calls.
  float value = 0.0f;
  std::vector<UiCall> onValueChanged;  // calls without a bound argument get the new value

  float GetValue() const { return Clamp(value); }
  // Clamps to minValue..maxValue (rounds when wholeNumbers); runs the calls and listeners when
  // the value changed.
  void SetValue(float newValue);
  void SetValueWithoutNotify(float newValue);
  // 0 at the minimum, 1 at the maximum.
  float GetNormalizedValue() const;
  void SetNormalizedValue(float normalized);

  void AddListener(std::function<void(float)> listener);
  void RemoveAllListeners() { listeners_.clear(); }

  // [SECTION] Pointer
  void OnPointerDown(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  bool DragsAtOnce() const override { return true; }

  void UpdateVisuals(float unscaledDeltaSeconds, const PointerEvents& pointers) override;
  void OnEnable() override;

private:
  float Clamp(float candidate) const;
  bool IsReversed() const;
  bool IsVertical() const;
  void Set(float newValue, bool notify);
  void PlaceParts() const;
  void FollowPointer(const Vec2& position);

  std::vector<std::function<void(float)>> listeners_;
  Vec2 grabOffset_{0.0f};  // pointer to handle centre when the handle was grabbed
};

}  // namespace hr
