// A camera that pans with the keyboard: "d" / "a" move it right / left along its own x axis, "s" /
// "w" along the world's +z / -z, each at PanSpeed metres per second of game time. Of two
// opposite keys held together, "d" and "s" win.
#pragma once

#include "engine/core/Component.h"

class RTSCamera : public hr::Component {
public:
  float PanSpeed = 10.0f;  // metres per second; still while the time scale is 0

  void OnUpdate() override;
};
