/*
 * Each time the component is enabled, it schedules a check a hundredth of a second later, which
 * deactivates its own object if the advert bridge reports mode 0.
 */
#include "frontend/ADGGType.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "platform/ads/AdvertisingBridge.h"

namespace {
constexpr float kCheckDelaySeconds = 0.01f;
}  // namespace

void ADGGType::OnEnable() { CallLater("iv", kCheckDelaySeconds); }

void ADGGType::iv() {
  if (hr::AdvertisingBridge::Ensure(GetRuntime()).GetAdMode() == 0) GetGameObject().SetActive(false);
}

namespace {
// The name must match the one OnEnable passes to CallLater.
const auto kRegistration = hr::Registration<ADGGType>("ADGGType").Operation("iv", &ADGGType::iv);
}  // namespace
