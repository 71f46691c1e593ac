// Button: a control that runs its calls when it is clicked (or tapped) while interactable.
#pragma once

#include <functional>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiCall.h"

namespace hr {

class Button final : public Selectable {
public:
  // [SECTION] Set in the scene
  std::vector<UiCall> onClick;

  // Listeners added by code run after the scene's calls, in the order they were added. The
  // caller keeps whatever they capture alive while the button lives.
  void AddListener(std::function<void()> listener);
  void RemoveAllListeners() { listeners_.clear(); }

  // What a click does: runs the calls and listeners when interactable. False when it is not
  // (nothing runs).
  bool Press();

  void OnPointerClick(const PointerEvent& event) override;
  bool IsClickable() const override { return true; }

private:
  std::vector<std::function<void()>> listeners_;
};

}  // namespace hr
