/*
 * Each update polls the input service and turns a back press into a press on whichever linked
 * button is on screen; no pause state is kept here.
 */
#include "gameflow/PauseKey.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputState.h"
#include "engine/ui/Button.h"

namespace {

bool BackPressed(const hr::InputState& input) {
  if (input.GetKeyDown(hr::KeyCode::Escape)) return true;
  for (int slot = 0; slot < hr::InputState::kMaxGamepads; ++slot) {
    if (input.GetGamepadButtonDown(slot, hr::GamepadButton::Start)) return true;
  }
  return false;
}

// Presses `button` when it is on screen; true when it was.
bool PressShown(hr::Button* button) {
  // A null button counts as not shown, so an unset Resume still lets Pause be tried.
  if (!button || !button->GetGameObject().IsActiveInHierarchy()) return false;
  button->Press();
  return true;
}

}  // namespace

void PauseKey::OnUpdate() {
  const hr::InputState* input = GetRuntime().GetService<hr::InputState>();
  if (!input || !BackPressed(*input)) return;
  // Resume goes first and ends the step when pressed; trying both could resume and pause again on
  // one key press.
  if (!PressShown(Resume.Get())) PressShown(Pause.Get());
}

namespace {
const auto kRegistration = hr::Registration<PauseKey>("PauseKey")
    .Field("Pause", &PauseKey::Pause)
    .Field("Resume", &PauseKey::Resume);
}  // namespace
