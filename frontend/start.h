// A spawner: when it starts, makes one copy of its template at its own position and rotation.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/scenes/Template.h"

class start : public hr::Component {
public:
  std::shared_ptr<hr::Template> prefebnew;  // what to copy; set in the scene

  void OnStart() override;
};
