// A button action that switches groups of objects: OnPressed() shows every object of ToEnable,
// then hides every object of ToDisable, then logs "Button called". An on-screen TouchButton on
// the same object calls it when the finger lifts over the button.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class ToEnableDisable : public hr::Component {
public:
  std::vector<hr::Ref<hr::GameObject>> ToEnable;   // shown by a press; empty entries are skipped
  std::vector<hr::Ref<hr::GameObject>> ToDisable;  // hidden after those; empty entries are skipped

  void OnPressed();
};
