/*
 * Runs a button's scene calls, then its code listeners, for pointer clicks and the registered
 * Press operation alike.
 */
#include "engine/ui/Button.h"

#include "engine/core/Registration.h"

namespace hr {

void Button::AddListener(std::function<void()> listener) {
  if (listener) listeners_.push_back(std::move(listener));
}

bool Button::Press() {
  if (!IsInteractable()) return false;
  InvokeUiCalls(onClick, Value(), *this);
  // By index: a listener may add another.
  for (std::size_t i = 0; i < listeners_.size(); ++i) {
    // Copied because a listener that adds another can reallocate the vector, and one that calls
    // RemoveAllListeners would destroy the function while it runs.
    const std::function<void()> listener = listeners_[i];
    listener();
  }
  return true;
}

void Button::OnPointerClick(const PointerEvent&) { Press(); }

namespace {
const auto kRegistration = Registration<Button>("Button")
                               .Base<Selectable>()
                               .Field("onClick", &Button::onClick)
                               .Operation("Press", &Button::Press);
}  // namespace

}  // namespace hr
