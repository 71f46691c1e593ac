/*
 * Holds an on/off state, keeps the mark graphic in step with it and announces changes. A click on
 * an interactable control goes through SetIsOn, which runs the scene's calls first and then the
 * listeners added from code.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Registration.h"

namespace hr {

void Toggle::SetIsOn(bool on) {
  if (isOn == on) return;
  // Stored before anyone is told, so a listener that sets the same value again returns at once.
  isOn = on;
  ShowMark();
  InvokeUiCalls(onValueChanged, Value(on), *this);
  for (std::size_t i = 0; i < listeners_.size(); ++i) {
    // Copied because a listener may add to or clear `listeners_` while it runs.
    const std::function<void(bool)> listener = listeners_[i];
    listener(on);
  }
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn = on;
  ShowMark();
}

void Toggle::AddListener(std::function<void(bool)> listener) {
  if (listener) listeners_.push_back(std::move(listener));
}

void Toggle::OnPointerClick(const PointerEvent&) {
  if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::ShowMark() const {
  if (Graphic* mark = graphic.Get(); mark && mark->IsEnabled() != isOn) mark->SetEnabled(isOn);
}

void Toggle::UpdateVisuals(float unscaledDeltaSeconds, const PointerEvents& pointers) {
  // `isOn` is public, so a direct write shows up here.
  ShowMark();
  Selectable::UpdateVisuals(unscaledDeltaSeconds, pointers);
}

namespace {
const auto kRegistration = Registration<Toggle>("Toggle")
                               .Base<Selectable>()
                               .Field("isOn", &Toggle::isOn)
                               .Field("graphic", &Toggle::graphic)
                               .Field("onValueChanged", &Toggle::onValueChanged)
                               .Operation("SetIsOn", &Toggle::SetIsOn);
}  // namespace

}  // namespace hr
