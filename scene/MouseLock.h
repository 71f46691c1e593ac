// Keeps the system pointer hidden: every frame it asks the input service to hide it (the window
// applies it). It does not show the pointer again when it goes.
#pragma once

#include "engine/core/Component.h"

class MouseLock : public hr::Component {
public:
  void OnUpdate() override;
};
