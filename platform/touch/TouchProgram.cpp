/*
 * Creates the touch controls service and points the scenario driver's axis and button slots at it,
 * then undoes both on stopping. The slots capture nothing and work on the runtime passed to each
 * call, so they hold no pointer to the service.
 */
#include "platform/touch/TouchProgram.h"

#include <string>

#include "engine/app/AppHooks.h"
#include "engine/app/ScenarioHooks.h"
#include "engine/core/Runtime.h"
#include "platform/touch/TouchControls.h"

namespace hr {
namespace {

ScenarioResult Unknown(const char* kind, std::string_view name) {
  return ScenarioResult::Fail("the touch controls have no " + std::string(kind) + " called \"" +
                              std::string(name) + "\"");
}

}  // namespace

void StartProgramTouchControls(Runtime& runtime) {
  runtime.EmplaceService<TouchControls>(runtime);
  ScenarioHooks& hooks = ScenarioHooks::Installed();
  hooks.axis = [](Runtime& running, std::string_view axis, float value) {
    if (TouchControls::SetAxisOverride(running, axis, value)) return ScenarioResult::Ok();
    const TouchControls* controls = running.GetService<TouchControls>();
    // A refusal can concern the name or the value. If the axis exists, the value is at fault;
    // otherwise, or with no service, the name is reported.
    if (controls && controls->GetControls().FindAxis(axis) >= 0)
      return ScenarioResult::Fail("an axis cannot be held at " + std::to_string(value));
    return Unknown("axis", axis);
  };
  hooks.button = [](Runtime& running, std::string_view button, InputAction action) {
    // Stays false for an action outside the three cases, which then reads as an unknown button.
    bool known = false;
    switch (action) {
      case InputAction::Down: known = TouchControls::PressButton(running, button); break;
      case InputAction::Up: known = TouchControls::ReleaseButton(running, button); break;
      case InputAction::Tap: known = TouchControls::TapButton(running, button); break;
    }
    return known ? ScenarioResult::Ok() : Unknown("button", button);
  };
}

void StopProgramTouchControls(Runtime& runtime) {
  ScenarioHooks& hooks = ScenarioHooks::Installed();
  // The slots are emptied before the service goes, so no command is routed to controls that have
  // been removed.
  hooks.axis = nullptr;
  hooks.button = nullptr;
  runtime.RemoveService<TouchControls>();
}

namespace {
// Before the UI's, so that the controls are drawn under the UI's canvases.
const AppHookRegistration kTouchControls({"touch controls", -1, &StartProgramTouchControls,
                                          &StopProgramTouchControls});
}  // namespace

}  // namespace hr
