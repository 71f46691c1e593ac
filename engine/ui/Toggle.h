// Toggle: an on/off control (a check box); a click flips it.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiCall.h"

namespace hr {

class Toggle final : public Selectable {
public:
  // [SECTION] Set in the scene
  bool isOn = true;
  Ref<Graphic> graphic;                // the check mark: enabled exactly while on
  std::vector<UiCall> onValueChanged;  // calls without a bound argument get the new state

  // Runs the calls and listeners when the state changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void AddListener(std::function<void(bool)> listener);
  void RemoveAllListeners() { listeners_.clear(); }

  void OnPointerClick(const PointerEvent& event) override;
  bool IsClickable() const override { return true; }
  void UpdateVisuals(float unscaledDeltaSeconds, const PointerEvents& pointers) override;

private:
  void ShowMark() const;

  std::vector<std::function<void(bool)>> listeners_;
};

}  // namespace hr
