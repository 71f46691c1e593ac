#include "platform/kit/HitReceiver.h"

#include <typeindex>

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Str.h"
#include "engine/core/TypeRegistry.h"
#include "platform/kit/Hit.h"

namespace hr {

namespace {

// The by-name half of the delivery, for one component; the same rules as SendMessage.
bool SendHitByName(Component& component, const Hit& hit) {
  const MessageInfo* handler = component.GetType().FindMessage(kHitMessage);
  if (!handler) return false;
  if (handler->payloadType == typeid(void)) {
    handler->invoke(&component, nullptr);
  } else if (handler->payloadType == std::type_index(typeid(Hit))) {
    handler->invoke(&component, &hit);
  } else {
    // The same problem text as SendMessage's, so the line is printed once whichever path met it.
    ReportSkipOnce(component, Str("message ", kHitMessage, " carries another payload than its handler takes"),
                   "delivering it");
    return false;
  }
  return true;
}

}  // namespace

bool DeliverHit(GameObject& target, const Hit& hit) {
  if (target.IsBeingDestroyed()) return false;
  bool handled = false;
  // By index, bounded by the count at the start: a receiver may add or destroy components.
  const auto& components = target.GetComponents();
  const std::size_t count = components.size();
  for (std::size_t i = 0; i < count && i < components.size(); ++i) {
    Component* component = components[i].get();
    if (component->IsBeingDestroyed()) continue;
    if (auto* receiver = dynamic_cast<HitReceiver*>(component)) {
      receiver->ReceiveHit(hit);
      handled = true;
    } else {
      handled = SendHitByName(*component, hit) || handled;
    }
  }
  return handled;
}

}  // namespace hr
