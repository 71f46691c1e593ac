/*
 * Blinks the object's Light from a routine that OnStart() launches once the light is found. The
 * routine sleeps between changes and ends when `flickering` is off at a check or the light has
 * gone.
 */
#include "scene/FlickeringLightBlink.h"

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/render/Light.h"

void FlickeringLightBlink::OnStart() {
  light_ = GetGameObject().GetComponent<hr::Light>();
  if (!light_) {
    hr::ReportSkip(*this, "no Light on the object", "the blinking");
    return;
  }
  StartRoutine(Blink());
}

hr::Light* FlickeringLightBlink::LightNow() {
  hr::Light* light = light_.Get();
  if (!light) hr::ReportSkip(*this, "its Light has gone", "the blinking");
  return light;
}

// The routine goes with this component (and stops when its object is hidden), so `this` outlives
// every resumption.
hr::Routine FlickeringLightBlink::Blink() {
  while (flickering) {
    co_await hr::Wait{kHalfPeriod};
    // Looked up again after each wait, because the light may have been destroyed in the meantime;
    // a pointer kept across co_await could dangle.
    hr::Light* light = LightNow();
    if (!light) co_return;
    // Adds to the intensity as it is now, so a change made elsewhere during the wait carries into
    // the rise.
    light->intensity += kRise;
    co_await hr::Wait{kHalfPeriod};
    light = LightNow();
    if (!light) co_return;
    light->intensity = 0.0f;
  }
}

namespace {
const auto kRegistration = hr::Registration<FlickeringLightBlink>("Flickering light Blink")
    .Field("flickering", &FlickeringLightBlink::flickering);
}  // namespace
