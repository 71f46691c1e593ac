// A blinking warning light, "Flickering light Blink" in scene files. When the scene starts, a
// routine begins on the object's Light: while `flickering` holds at a check, it waits 1 s, adds
// kRise to the intensity, waits 1 s, sets the intensity to 0 and checks again. So the authored
// intensity shows for the first second, then the light alternates between 0 and 8 every second
// (authored + 8 on the first rise). Turned off, the routine ends at its next check (after a
// 0-step), leaving the light as it is.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace hr {
class Light;
}

class FlickeringLightBlink : public hr::Component {
public:
  static constexpr float kRise = 8.0f;          // added to the intensity at each rise
  static constexpr float kHalfPeriod = 1.0f;    // seconds of game time between changes

  bool flickering = true;  // read at each check; false ends the blinking

  void OnStart() override;

private:
  hr::Routine Blink();
  // The light to change, or null after one report that it has gone.
  hr::Light* LightNow();

  hr::Ref<hr::Light> light_;
};
