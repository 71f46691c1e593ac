/*
 * Feeds one frame of keyboard, mouse and controller state into VirtualControls as button states
 * and axis amounts. The tables pair each button with its inputs, and Feed walks them device by
 * device, so several devices can drive the same button or axis in one frame. Stick readings go
 * through ApplyDeadZone before they are added. The one thing remembered between calls is
 * fireBlocked_, which is decided when the primary button goes down and holds until it lifts, a
 * touch begins or Reset is called.
 */
#include "platform/touch/DesktopBindings.h"

#include <algorithm>
#include <cmath>

#include "platform/touch/VirtualControls.h"

namespace hr {
namespace {

using VC = VirtualControls;

// [SECTION] The binding table

struct KeyBinding {
  int button;
  KeyCode key;
};
// A button may have several rows, as kCrouch does; each row is fed on its own.
constexpr KeyBinding kKeys[] = {
    {VC::kJump, KeyCode::Space},    {VC::kCrouch, KeyCode::C},      {VC::kCrouch, KeyCode::LeftControl},
    {VC::kZoom, KeyCode::Z},        {VC::kReload, KeyCode::R},      {VC::kSlot0, KeyCode::Alpha1},
    {VC::kSlot1, KeyCode::Alpha2},  {VC::kSlot2, KeyCode::Alpha3},  {VC::kSlot3, KeyCode::Alpha4},
};

// Movement: each key pushes the stick one way; opposite keys cancel.
struct MoveKey {
  KeyCode key;
  Vec2 direction;  // x right ("H"), y forward ("V")
};
constexpr MoveKey kMoveKeys[] = {
    {KeyCode::W, {0, 1}},        {KeyCode::UpArrow, {0, 1}},   {KeyCode::S, {0, -1}},
    {KeyCode::DownArrow, {0, -1}}, {KeyCode::D, {1, 0}},       {KeyCode::RightArrow, {1, 0}},
    {KeyCode::A, {-1, 0}},       {KeyCode::LeftArrow, {-1, 0}},
};

constexpr KeyCode kFireMouse = KeyCode::Mouse0;
constexpr KeyCode kLookMouse = KeyCode::Mouse1;  // held to look when the pointer is free; zoom when captured

struct PadBinding {
  int button;
  GamepadButton pad;
};
constexpr PadBinding kPadButtons[] = {
    {VC::kJump, GamepadButton::A},           {VC::kCrouch, GamepadButton::B},
    {VC::kReload, GamepadButton::X},         {VC::kZoom, GamepadButton::Y},
    {VC::kFire, GamepadButton::RightShoulder}, {VC::kSlot0, GamepadButton::DPadUp},
    {VC::kSlot1, GamepadButton::DPadRight},  {VC::kSlot2, GamepadButton::DPadDown},
    {VC::kSlot3, GamepadButton::DPadLeft},
};
struct TriggerBinding {
  int button;
  GamepadAxis trigger;
};
constexpr TriggerBinding kPadTriggers[] = {
    {VC::kFire, GamepadAxis::TriggerRight},
    {VC::kZoom, GamepadAxis::TriggerLeft},
};

// A key pressed and released within the frame reads as went-down and went-up without being held.
void FeedKey(const InputState& input, VirtualControls& controls, int button, KeyCode key) {
  // An idle key makes no call at all, so with C held and LeftControl up, only C's state reaches
  // kCrouch.
  const bool down = input.GetKeyDown(key);
  const bool tapped = down && input.GetKeyUp(key);
  const bool held = input.GetKey(key) && !tapped;
  if (held || down) controls.FeedButton(button, held, down);
}

}  // namespace

// Only the length is remapped; the direction is kept. With a dead zone of 0.2, a stick at length
// 0.6 comes out at (0.6 - 0.2) / 0.8 = 0.5.
Vec2 ApplyDeadZone(const Vec2& stick, float deadZone) {
  const float length = glm::length(stick);
  // The cap keeps the divisor below at 0.05 or more; a setting of 1 would otherwise divide by
  // zero.
  deadZone = std::clamp(deadZone, 0.0f, 0.95f);
  // A centred stick returns here even with a dead zone of 0, so the division by length never sees
  // zero. NaN and infinite readings count as centred.
  if (!std::isfinite(length) || length <= deadZone) return Vec2(0.0f);
  // A stick pushed into a corner can be longer than 1, for example 1.41 at (1, 1), hence the cap.
  const float magnitude = std::min((length - deadZone) / (1.0f - deadZone), 1.0f);
  return stick / length * magnitude;
}

bool DesktopBindings::Feed(const InputState& input, VirtualControls& controls,
                           const DesktopSettings& settings, float screenHeight, bool touching,
                           bool pointerOverUi, bool primaryTaken) {
  bool used = input.IsAnyKeyDown();

  // Keyboard
  for (const KeyBinding& binding : kKeys) FeedKey(input, controls, binding.button, binding.key);
  Vec2 move{0.0f};
  for (const MoveKey& binding : kMoveKeys) {
    if (input.GetKey(binding.key)) move += binding.direction;
  }
  // Clamping must come before the normalising below: W, Up and D sum to (1, 2), which clamps to
  // (1, 1) and becomes an even diagonal of about (0.71, 0.71). Normalising first would tilt it
  // forward.
  move = glm::clamp(move, Vec2(-1.0f), Vec2(1.0f));  // W and Up together are still one push
  if (const float length = glm::length(move); length > 1.0f) move /= length;  // diagonals as a stick
  controls.AddAxis(VC::kH, move.x);
  controls.AddAxis(VC::kV, move.y);

  // Mouse: ignored while fingers are down, since the system mirrors them as mouse events.
  if (touching) {
    fireBlocked_ = false;
  } else {
    const bool captured = input.IsRelativeMouse();
    // Decided once, on the frame of the press, so dragging off a panel with the button held does
    // not start firing. A captured pointer has no place over the UI, but primaryTaken blocks
    // either way.
    if (input.GetKeyDown(kFireMouse)) fireBlocked_ = (pointerOverUi && !captured) || primaryTaken;
    if (!fireBlocked_) FeedKey(input, controls, VC::kFire, kFireMouse);
    // Cleared after the fire feed, not before: a click that starts and ends over the UI within one
    // frame would otherwise get through as a shot.
    if (!input.GetKey(kFireMouse)) fireBlocked_ = false;
    if (captured) FeedKey(input, controls, VC::kZoom, kLookMouse);

    const Vec2 delta = input.GetPointerDelta();
    if (delta.x != 0.0f || delta.y != 0.0f) used = true;
    if (captured || input.GetKey(kLookMouse)) {
      // Makes a swipe count by its share of the screen's height, whatever the resolution: at
      // sensitivity 40 and 1000 pixels, moving 50 pixels adds 2. The floor of 1 guards against a
      // height of zero.
      const float scale = settings.mouseSensitivity / std::max(screenHeight, 1.0f);
      controls.AddAxis(VC::kMX, delta.x * scale);
      controls.AddAxis(VC::kMY, -delta.y * scale);  // pointer y grows downwards; "MY" is up
    }
  }

  // Game controllers, every one connected.
  for (int slot = 0; slot < InputState::kMaxGamepads; ++slot) {
    if (!input.IsGamepadConnected(slot)) continue;
    for (const PadBinding& binding : kPadButtons) {
      const bool down = input.GetGamepadButtonDown(slot, binding.pad);
      const bool held = input.GetGamepadButton(slot, binding.pad);
      if (down) used = true;
      if (held || down) controls.FeedButton(binding.button, held, down);
    }
    for (const TriggerBinding& binding : kPadTriggers) {
      if (input.GetGamepadAxis(slot, binding.trigger) >= settings.padTriggerPoint) {
        // A trigger gives only a position, so it is passed as held with no went-down flag.
        controls.FeedButton(binding.button, true, false);
        used = true;
      }
    }
    const Vec2 left = ApplyDeadZone({input.GetGamepadAxis(slot, GamepadAxis::LeftX),
                                     input.GetGamepadAxis(slot, GamepadAxis::LeftY)},
                                    settings.padDeadZone);
    const Vec2 right = ApplyDeadZone({input.GetGamepadAxis(slot, GamepadAxis::RightX),
                                      input.GetGamepadAxis(slot, GamepadAxis::RightY)},
                                     settings.padDeadZone);
    // Tested after the dead zone, so a stick drifting inside it does not count as use.
    if (left != Vec2(0.0f) || right != Vec2(0.0f)) used = true;
    // The controller's sticks grow downwards; "V" and "MY" grow up.
    controls.AddAxis(VC::kH, left.x);
    controls.AddAxis(VC::kV, -left.y);
    controls.AddAxis(VC::kMX, right.x * settings.padLookSpeed);
    controls.AddAxis(VC::kMY, -right.y * settings.padLookSpeed);
  }
  return used;
}

}  // namespace hr
