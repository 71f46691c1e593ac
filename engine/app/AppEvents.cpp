/*
 * Maps application events to and from their text names and passes them to the game as focus or
 * pause broadcasts, saving the store when the program is leaving the screen.
 */
#include "engine/app/AppEvents.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/store/Store.h"

namespace hr {
namespace {

struct NamedEvent {
  AppEvent event;
  std::string_view name;
};

// Read in both directions, so each name must be unique; an event without a row would be logged as
// "?".
constexpr NamedEvent kNames[] = {
    {AppEvent::FocusLost, "focus-lost"},
    {AppEvent::FocusGained, "focus-gained"},
    {AppEvent::Minimised, "minimise"},
    {AppEvent::Restored, "restore"},
    {AppEvent::EnteringBackground, "background"},
    {AppEvent::EnteredForeground, "foreground"},
};

}  // namespace

std::string_view AppEventName(AppEvent event) {
  for (const NamedEvent& named : kNames) {
    if (named.event == event) return named.name;
  }
  return "?";
}

std::optional<AppEvent> AppEventFromName(std::string_view name) {
  for (const NamedEvent& named : kNames) {
    if (named.name == name) return named.event;
  }
  return std::nullopt;
}

bool IsWayOut(AppEvent event) {
  return event == AppEvent::Minimised || event == AppEvent::EnteringBackground;
}

void DeliverAppEvent(Runtime& runtime, AppEvent event) {
  Log::Info(Str("app event ", AppEventName(event)));
  switch (event) {
    case AppEvent::FocusLost:
    case AppEvent::FocusGained:
      // The payload is true on gaining focus and false on losing it.
      runtime.BroadcastMessage(kApplicationFocusMessage, event == AppEvent::FocusGained);
      break;
    case AppEvent::Minimised:
    case AppEvent::Restored:
    case AppEvent::EnteringBackground:
    case AppEvent::EnteredForeground:
      // The payload is true when leaving and false when coming back: "background" sends true and
      // goes on to the save, "foreground" sends false and returns below.
      runtime.BroadcastMessage(kApplicationPauseMessage, IsWayOut(event));
      break;
  }
  if (!IsWayOut(event)) return;
  // After the game has had its say, so what it stored on the way out is flushed too.
  if (Store* store = runtime.GetService<Store>()) store->Save();
}

}  // namespace hr
