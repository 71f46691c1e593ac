// guoneishow: an object shown only in Chinese runs, with a `loading` object (the health advisory
// of the title screen) shown with it the first time only: once per program run.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace hr {
class GameObject;
}

class guoneishow : public hr::Component {
public:
  // Set once `loading` has been shown; false at program start, never cleared.
  static inline bool hasshow = false;

  // [SECTION] Set in the scene
  hr::Ref<hr::GameObject> loading;  // shown on the first start in a Chinese run; may be unset

  void OnStart() override;
};
