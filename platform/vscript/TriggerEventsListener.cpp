/*
 * Passes the physics contact messages of an object on to the handlers that graphs have attached to
 * its listener. The three message methods share one limit: once enough enters have been counted,
 * IsSilent() holds back enter, stay and exit alike. Handlers are stored under the graph's address,
 * which is also the key for detaching them.
 */
#include "platform/vscript/TriggerEventsListener.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/physics/Collider.h"

namespace hr::vscript {

TriggerEventsListener& TriggerEventsListener::FetchOrAdd(GameObject& object) {
  // Reusing an existing listener lets several graphs share one source, and with it one enter count
  // and one limit.
  if (auto* listener = object.GetComponent<TriggerEventsListener>()) return *listener;
  return *object.AddComponent<TriggerEventsListener>();
}

void TriggerEventsListener::OnTriggerEnter(const Collider& other) {
  if (IsSilent()) return;
  // Counted before the handlers run. With timesToTrigger 2 the second enter is still reported, but
  // the listener is silent from then on, so the stay and exit that follow it are not.
  ++entered_;
  onEnterTrigger.Raise(*this, TriggerEventArgs{&other.GetGameObject()});
}

void TriggerEventsListener::OnTriggerStay(const Collider& other) {
  if (IsSilent()) return;
  whileInsideTrigger.Raise(*this, TriggerEventArgs{&other.GetGameObject()});
}

void TriggerEventsListener::OnTriggerExit(const Collider& other) {
  if (IsSilent()) return;
  onExitTrigger.Raise(*this, TriggerEventArgs{&other.GetGameObject()});
}

void DetachTriggerHandlers(const void* graph, GameObject* source) {
  // Looks the listener up without adding one; a null source or an absent listener leaves nothing
  // to detach.
  TriggerEventsListener* listener = source ? source->GetComponent<TriggerEventsListener>() : nullptr;
  if (!listener) return;
  listener->onEnterTrigger.Remove(graph);
  listener->onExitTrigger.Remove(graph);
  listener->whileInsideTrigger.Remove(graph);
}

namespace {
const auto kRegistration =
    Registration<TriggerEventsListener>("TriggerEventsListener")
        .Field("timesToTrigger", &TriggerEventsListener::timesToTrigger)
        .Message<Collider>("OnTriggerEnter", &TriggerEventsListener::OnTriggerEnter)
        .Message<Collider>("OnTriggerStay", &TriggerEventsListener::OnTriggerStay)
        .Message<Collider>("OnTriggerExit", &TriggerEventsListener::OnTriggerExit);
}  // namespace

}  // namespace hr::vscript
