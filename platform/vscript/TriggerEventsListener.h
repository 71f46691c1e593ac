// TriggerEventsListener: the event source of trigger contacts. It reports each trigger contact
// of its object (another collider entering, staying in or leaving a trigger volume of the
// object, or the object entering, staying in or leaving another object's volume) to the
// handlers graphs attach; every report carries the other collider's object. Stay is reported at
// the physics rate for as long as the overlap lasts. Graphs fetch it, or add it when absent.
#pragma once

#include "engine/core/Component.h"
#include "platform/vscript/EventHandlers.h"

namespace hr {
class Collider;
}

namespace hr::vscript {

class TriggerEventsListener;

// One trigger report. The pointer is valid for the call only.
struct TriggerEventArgs {
  GameObject* gameObject = nullptr;  // the other collider's object
};

using TriggerEventHandlers = EventHandlers<TriggerEventsListener, TriggerEventArgs>;

class TriggerEventsListener final : public Component {
public:
  // [Fields]
  int timesToTrigger = 0;  // enter reports before it falls silent; 0: no limit

  // [SECTION] The events
  TriggerEventHandlers onEnterTrigger;
  TriggerEventHandlers onExitTrigger;
  TriggerEventHandlers whileInsideTrigger;

  // The object's listener, added when it has none.
  static TriggerEventsListener& FetchOrAdd(GameObject& object);

  // [SECTION] Physics messages
  void OnTriggerEnter(const Collider& other);
  void OnTriggerStay(const Collider& other);
  void OnTriggerExit(const Collider& other);

private:
  bool IsSilent() const { return timesToTrigger > 0 && entered_ >= timesToTrigger; }

  int entered_ = 0;  // enter reports so far
};

// Attaches the graph's enter, exit and stay handlers, in that order, to the listener of `source`
// (fetched, or added when absent), and sets the listener's times-to-trigger count.
template <auto Enter, auto Exit, auto Stay, class G>
void AttachTriggerHandlers(G& graph, GameObject& source, int timesToTrigger) {
  TriggerEventsListener& listener = TriggerEventsListener::FetchOrAdd(source);
  listener.timesToTrigger = timesToTrigger;
  G* self = &graph;
  listener.onEnterTrigger.Add(self, [self](TriggerEventsListener& sender, const TriggerEventArgs& args) {
    (self->*Enter)(sender, args);
  });
  listener.onExitTrigger.Add(self, [self](TriggerEventsListener& sender, const TriggerEventArgs& args) {
    (self->*Exit)(sender, args);
  });
  listener.whileInsideTrigger.Add(self, [self](TriggerEventsListener& sender, const TriggerEventArgs& args) {
    (self->*Stay)(sender, args);
  });
}

// Detaches everything `graph` attached to the listener of `source`, when both still exist.
void DetachTriggerHandlers(const void* graph, GameObject* source);

}  // namespace hr::vscript
