/*
 * Offers a touch context button and polls its press in one call, giving up first when runtime or
 * controls are absent.
 */
#include "graphs/LiftTouch.h"

#include "engine/core/Runtime.h"
#include "platform/touch/TouchControls.h"

namespace LiftTouch {

bool OfferAndRead(hr::Runtime* runtime, std::string_view name) {
  if (!runtime || !runtime->GetService<hr::TouchControls>()) return false;
  hr::TouchControls::OfferContextButton(*runtime, name);
  return hr::TouchControls::GetButtonDown(*runtime, name);
}

}  // namespace LiftTouch
