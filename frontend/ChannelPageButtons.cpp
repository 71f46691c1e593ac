/*
 * Two buttons share one region check and differ in the page they ask the bridge to open. The check
 * runs from both OnEnable and OnStart, and it can hide a button but not show it.
 */
#include "frontend/ChannelPageButtons.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "platform/ads/AdvertisingBridge.h"

namespace {

// Takes the base component so that both classes can use it; in the domestic region the active
// state stays as it was.
void HideOutsideTheDomesticRegion(hr::Component& button) {
  if (!hr::AdvertisingBridge::Ensure(button.GetRuntime()).IsDomestic()) {
    button.GetGameObject().SetActive(false);
  }
}

}  // namespace

void YszcScripte::OnEnable() { HideOutsideTheDomesticRegion(*this); }

void YszcScripte::OnStart() { HideOutsideTheDomesticRegion(*this); }

void YszcScripte::clickMore() { hr::AdvertisingBridge::Ensure(GetRuntime()).OpenPrivacyPolicy(); }

void MoreScript::OnEnable() { HideOutsideTheDomesticRegion(*this); }

void MoreScript::OnStart() { HideOutsideTheDomesticRegion(*this); }

void MoreScript::clickMore() { hr::AdvertisingBridge::Ensure(GetRuntime()).OpenMoreGames(); }

namespace {

const auto kYszc = hr::Registration<YszcScripte>("YszcScripte")
    .Operation("clickMore", &YszcScripte::clickMore);
const auto kMore = hr::Registration<MoreScript>("MoreScript")
    .Operation("clickMore", &MoreScript::clickMore);

}  // namespace
