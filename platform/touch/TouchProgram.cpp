/*
 * Ties one TouchControls to the program's lifetime and to the scenario commands. The start hook
 * makes the controls and then installs two callbacks; the stop hook undoes this in the reverse
 * order. The callbacks capture nothing and go through the static calls of TouchControls, so they
 * act on whichever controls are installed at that moment.
 */
#include "platform/touch/TouchProgram.h"

#include <memory>
#include <string>

#include "engine/app/AppHooks.h"
#include "engine/app/ScenarioHooks.h"
#include "engine/core/Runtime.h"
#include "platform/touch/TouchControls.h"

namespace hr {
namespace {

// A function-local static is built on first use, so it does not depend on the order in which
// source files initialise their statics.
std::unique_ptr<TouchControls>& ProgramControls() {
  static std::unique_ptr<TouchControls> controls;
  return controls;
}

ScenarioResult Unknown(const char* kind, std::string_view name) {
  return ScenarioResult::Fail("the touch controls have no " + std::string(kind) + " called \"" +
                              std::string(name) + "\"");
}

}  // namespace

void StartProgramTouchControls(Runtime& runtime) {
  ProgramControls() = std::make_unique<TouchControls>(runtime);
  ScenarioHooks& hooks = ScenarioHooks::Installed();
  hooks.axis = [](Runtime&, std::string_view axis, float value) {
    if (TouchControls::SetAxisOverride(axis, value)) return ScenarioResult::Ok();
    // SetAxisOverride also returns false for a value it refuses, such as NaN. If FindAxis knows
    // the name, the value must be the reason, so the message names the value.
    if (TouchControls::GetInstalled() && TouchControls::GetInstalled()->GetControls().FindAxis(axis) >= 0)
      return ScenarioResult::Fail("an axis cannot be held at " + std::to_string(value));
    return Unknown("axis", axis);
  };
  hooks.button = [](Runtime&, std::string_view button, InputAction action) {
    bool known = false;
    switch (action) {
      case InputAction::Down: known = TouchControls::PressButton(button); break;
      case InputAction::Up: known = TouchControls::ReleaseButton(button); break;
      case InputAction::Tap: known = TouchControls::TapButton(button); break;
    }
    return known ? ScenarioResult::Ok() : Unknown("button", button);
  };
}

void StopProgramTouchControls(Runtime&) {
  ScenarioHooks& hooks = ScenarioHooks::Installed();
  hooks.axis = nullptr;
  hooks.button = nullptr;
  ProgramControls().reset();
}

namespace {
// Before the UI's, so that the controls are drawn under the UI's canvases.
const AppHookRegistration kTouchControls({"touch controls", -1, &StartProgramTouchControls,
                                          &StopProgramTouchControls});
}  // namespace

}  // namespace hr
