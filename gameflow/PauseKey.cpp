#include "gameflow/PauseKey.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/input/InputState.h"
#include "engine/ui/Button.h"
#include "gameflow/GameManager_QM5.h"

namespace {

bool BackPressed(const hr::InputState& input) {
  if (input.GetKeyDown(hr::KeyCode::Escape)) return true;
  for (int slot = 0; slot < hr::InputState::kMaxGamepads; ++slot) {
    if (input.GetGamepadButtonDown(slot, hr::GamepadButton::Start)) return true;
  }
  return false;
}

bool IsShown(const hr::Button* button) {
  return button && button->GetGameObject().IsActiveInHierarchy();
}

// Presses `button` when it is on screen; true when it was.
bool PressShown(hr::Button* button) {
  if (!IsShown(button)) return false;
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

void PauseKey::OnApplicationFocus(const bool& hasFocus) {
  if (!hasFocus) PauseForAbsence(false, "focus lost");
}

void PauseKey::OnApplicationPause(const bool& paused) {
  if (paused) PauseForAbsence(true, "left the screen");
}

void PauseKey::PauseForAbsence(bool atOnce, const char* why) {
  // Not in play: before play (the intro), with a result on its way or shown, or paused already.
  GameManager_QM5* game = GameManager_QM5::instance.Get();
  if (!game || game->State != GameStates::Start) return;
  if (IsShown(Resume.Get())) {
    // A pause is pending (tapped less than 0.6 s ago): no second one, only its freeze sooner.
    if (!atOnce) return;
    game->FreezePendingPause();
    hr::Log::Info(hr::Str("PauseKey: ", why, " with a pause pending; frozen at once"));
    return;
  }
  hr::Button* pause = Pause.Get();
  if (!IsShown(pause)) return;
  // The pause button runs the game controller's OnTapPause; at once, its delayed steps run now.
  if (atOnce) game->PauseAtOnce();
  else pause->Press();
  hr::Log::Info(hr::Str("PauseKey: ", why, " during play; paused", atOnce ? " at once" : ""));
}

namespace {
const auto kRegistration = hr::Registration<PauseKey>("PauseKey")
    .Field("Pause", &PauseKey::Pause)
    .Field("Resume", &PauseKey::Resume)
    .Message<bool>(hr::kApplicationFocusMessage, &PauseKey::OnApplicationFocus)
    .Message<bool>(hr::kApplicationPauseMessage, &PauseKey::OnApplicationPause);
}  // namespace
