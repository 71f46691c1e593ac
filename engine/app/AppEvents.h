// The application's comings and goings (focus, minimising, the phone's background) and what the
// program does with them: the window reports them as it pumps its events, and a scenario's
// `app-event` command stands in for the window in headless runs.
#pragma once

#include <optional>
#include <string_view>

namespace hr {

class Runtime;

// One of the program's comings and goings, as the platform reports it.
enum class AppEvent {
  FocusLost,
  FocusGained,
  Minimised,
  Restored,
  EnteringBackground,  // the platform may suspend the program right after this one
  EnteredForeground,
};

// The event's name in scenarios and the log: "focus-lost", "focus-gained", "minimise",
// "restore", "background", "foreground".
std::string_view AppEventName(AppEvent event);
// The event of a name above; nullopt for any other text.
std::optional<AppEvent> AppEventFromName(std::string_view name);
// Whether the program leaves the screen with this event (minimised or to the background): it may
// get no frame until it returns.
bool IsWayOut(AppEvent event);

// Tells the game at once, before the next frame (one info line, "app event NAME"): focus changes
// broadcast kApplicationFocusMessage, minimising and the background kApplicationPauseMessage
// (Runtime.h). On the way out the store is then flushed, since the program may be suspended or
// killed there.
void DeliverAppEvent(Runtime& runtime, AppEvent event);

}  // namespace hr
