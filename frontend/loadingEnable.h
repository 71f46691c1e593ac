// An overlay that hides itself 2 s of game time after it starts (the title screen's splash).
#pragma once

#include "engine/core/Component.h"

class loadingEnable : public hr::Component {
public:
  // Hides this component's own object.
  void dispear();

  void OnStart() override;
};
