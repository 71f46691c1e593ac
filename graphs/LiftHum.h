// The hum of a lift's machinery: on an object with a looping AudioSource (the lift's hum clip),
// it plays that source only while one of its cars moves and stops it when they all stand, so a
// lift that is not working is silent whatever the source's playOnAwake says. A car moves while
// it travels less than a floor call's jump per frame; a call's teleport is not travel.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace hr {
class GameObject;
}

class LiftHum final : public hr::Component {
public:
  // [SECTION] Set in the scene
  std::vector<hr::Ref<hr::GameObject>> Cars;  // the cars ("lift_active") heard; none: always silent
  float StopDelaySeconds = 0.15f;             // the hum outlasts a car's stop by this (game time)

  // Whether the hum sounds now.
  bool IsHumming() const { return humming_; }

  void OnStart() override;
  void OnLateUpdate() override;

private:
  bool AnyCarTravelled();
  void SetHumming(bool on);

  std::vector<hr::Vec3> lastPositions_;  // of Cars, last frame
  float stillSeconds_ = 0.0f;
  bool humming_ = false;
};
