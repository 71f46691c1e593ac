/*
 * Folds key, pointer, touch and controller events into a snapshot that can be read repeatedly
 * during a frame. Event calls update the held state and record edges; BeginFrame clears those
 * edges and ages the touches, so it has to run before the frame's events are fed in. Touches stay
 * packed at the front of a fixed array in arrival order, and a lifted one keeps its entry until
 * the next BeginFrame. Controllers are written by instance id and read by slot.
 */
#include "engine/input/InputState.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Diagnostics.h"
#include "engine/core/Log.h"
#include "engine/core/Str.h"

namespace hr {
namespace {

// Callers may cast raw device numbers to the enum, so both ends are checked before the value
// indexes an array.
bool IsValidAxis(GamepadAxis axis) { return int(axis) >= 0 && axis < GamepadAxis::Count; }
bool IsValidButton(GamepadButton button) { return int(button) >= 0 && button < GamepadButton::Count; }

bool IsOver(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Cancelled; }

}  // namespace

// The held bits are left alone: a key kept down across frames sends no new event to set them
// again.
void InputState::BeginFrame() {
  down_.reset();
  up_.reset();
  pointerDelta_ = glm::vec2(0.0f);
  wheel_ = glm::vec2(0.0f);

  // Compacts in place. kept never exceeds i, so a write cannot overwrite a touch not yet read, and
  // the order survives: Ended, Moved, Began becomes two entries, the old second and third, both
  // Stationary.
  int kept = 0;
  for (int i = 0; i < touchCount_; ++i) {
    TouchSlot touch = touches_[std::size_t(i)];
    if (IsOver(touch.phase)) continue;
    touch.deltaPosition = glm::vec2(0.0f);
    // The lift arrived in the frame the touch began. Its final phase shows for this frame, and the
    // next BeginFrame drops it.
    if (touch.endPending) {
      touch.phase = touch.pendingPhase;
      touch.endPending = false;
    } else {
      touch.phase = TouchPhase::Stationary;
    }
    touches_[std::size_t(kept++)] = touch;
  }
  touchCount_ = kept;

  for (Gamepad& pad : gamepads_) {
    pad.down.reset();
    pad.up.reset();
  }
}

void InputState::ReleaseAll() {
  // Or-ing keeps the up edges of keys already released this frame. down_ stays set, so a press
  // made just before the release is still seen.
  up_ |= held_;
  held_.reset();
  for (int i = 0; i < touchCount_; ++i) {
    TouchSlot& touch = touches_[std::size_t(i)];
    // CancelTouch finds its touch by finger id through FindSlot, which passes over a touch whose
    // end is already pending; that one keeps its pending phase.
    if (!IsOver(touch.phase)) CancelTouch(touch.fingerId);
  }
  for (Gamepad& pad : gamepads_) {
    pad.up |= pad.held;
    pad.held.reset();
  }
}

// [Keys]

void InputState::PressKey(KeyCode key) {
  // A press of a key already held is ignored, so it makes no second down edge.
  if (!IsValid(key) || held_.test(std::size_t(key))) return;
  held_.set(std::size_t(key));
  down_.set(std::size_t(key));
}

void InputState::ReleaseKey(KeyCode key) {
  // A release without a press makes no up edge, for example when ReleaseAll has already let the
  // key go.
  if (!IsValid(key) || !held_.test(std::size_t(key))) return;
  held_.reset(std::size_t(key));
  up_.set(std::size_t(key));
}

void InputState::TapKey(KeyCode key) {
  if (!IsValid(key)) return;
  // A held key is released first, since PressKey would ignore it. It ends the tap up, with both
  // edges set.
  if (held_.test(std::size_t(key))) ReleaseKey(key);
  PressKey(key);
  ReleaseKey(key);
}

std::optional<KeyCode> InputState::Lookup(std::string_view name) {
  std::optional<KeyCode> key = KeyFromName(name);
  // The name is part of the warning's key, so a game polling a misspelt name in every frame logs
  // it once.
  if (!key) Log::WarnOnce(Str("input key ", name), Str("input: no key is named \"", name, "\""));
  return key;
}

bool InputState::PressKey(std::string_view name) {
  const auto key = Lookup(name);
  if (key) PressKey(*key);
  return key.has_value();
}

bool InputState::ReleaseKey(std::string_view name) {
  const auto key = Lookup(name);
  if (key) ReleaseKey(*key);
  return key.has_value();
}

bool InputState::TapKey(std::string_view name) {
  const auto key = Lookup(name);
  if (key) TapKey(*key);
  return key.has_value();
}

bool InputState::GetKey(KeyCode key) const {
  // After a tap held_ is already clear, but down_ still makes the key read as held for the rest of
  // the frame.
  return IsValid(key) && (held_.test(std::size_t(key)) || down_.test(std::size_t(key)));
}

bool InputState::GetKeyDown(KeyCode key) const {
  return IsValid(key) && down_.test(std::size_t(key));
}

bool InputState::GetKeyUp(KeyCode key) const { return IsValid(key) && up_.test(std::size_t(key)); }

bool InputState::GetKey(std::string_view name) const {
  const auto key = Lookup(name);
  return key && GetKey(*key);
}

bool InputState::GetKeyDown(std::string_view name) const {
  const auto key = Lookup(name);
  return key && GetKeyDown(*key);
}

bool InputState::GetKeyUp(std::string_view name) const {
  const auto key = Lookup(name);
  return key && GetKeyUp(*key);
}

// [Pointer]

void InputState::MovePointer(const glm::vec2& position) {
  // A NaN or infinity would stay in the stored position and spoil later differences. Valid moves
  // add up to the net motion: x from 10 to 15 to 12 gives 5 - 3 = 2.
  if (!std::isfinite(position.x) || !std::isfinite(position.y)) return;
  // The first position ever seen is no motion: a camera would jump by the pointer's distance
  // from the corner.
  if (hasPointerPosition_) pointerDelta_ += position - pointerPosition_;
  hasPointerPosition_ = true;
  pointerPosition_ = position;
}

void InputState::AddPointerMotion(const glm::vec2& delta) {
  if (std::isfinite(delta.x) && std::isfinite(delta.y)) pointerDelta_ += delta;
}

void InputState::AddWheel(const glm::vec2& delta) {
  if (std::isfinite(delta.x) && std::isfinite(delta.y)) wheel_ += delta;
}

void InputState::ClickPointer(const glm::vec2& position, int button) {
  // The move comes first, so whoever sees the click's edge also reads the position it belongs to.
  MovePointer(position);
  TapKey(MouseButtonKey(button));
}

// [Touches]

InputState::TouchSlot* InputState::FindSlot(int fingerId) {
  // Finds the touch that can still take events. Lifted touches keep their entry for the frame, so
  // one finger id can appear twice.
  for (int i = 0; i < touchCount_; ++i) {
    TouchSlot& touch = touches_[std::size_t(i)];
    if (touch.fingerId == fingerId && !IsOver(touch.phase) && !touch.endPending) return &touch;
  }
  return nullptr;
}

const Touch& InputState::GetTouch(int index) const {
  // Static, because the function returns a reference that must outlive the call.
  static const Touch kNoTouch{.fingerId = -1, .phase = TouchPhase::Cancelled};
  return index >= 0 && index < touchCount_ ? touches_[std::size_t(index)] : kNoTouch;
}

const Touch* InputState::FindTouch(int fingerId) const {
  // Remembers the latest lifted match but stops at a live one. A touch with a pending end still
  // has phase Began, so it counts as live here although FindSlot skips it.
  const Touch* found = nullptr;
  for (int i = 0; i < touchCount_; ++i) {
    const TouchSlot& touch = touches_[std::size_t(i)];
    if (touch.fingerId != fingerId) continue;
    found = &touch;
    if (!IsOver(touch.phase)) break;  // a finger that came down again wins over its last lift
  }
  return found;
}

void InputState::BeginTouch(int fingerId, const glm::vec2& position) {
  if (FindSlot(fingerId)) {  // its lift was lost: treat as a move
    MoveTouch(fingerId, position);
    return;
  }
  HR_ASSERT(touchCount_ <= kMaxTouches, "the touch list holds no more than its slots");
  // Lifted touches count towards the limit until BeginFrame removes them: with ten entries, one of
  // them Ended, a new finger is still refused this frame.
  if (touchCount_ >= kMaxTouches) {
    Log::WarnOnce("input touches full",
                  Str("input: more than ", kMaxTouches, " touches at once; the extra are ignored"));
    return;
  }
  TouchSlot& touch = touches_[std::size_t(touchCount_++)];
  // The entry may hold an earlier touch, whose pending end would otherwise carry over.
  touch = TouchSlot{};
  touch.fingerId = fingerId;
  touch.position = position;
  touch.phase = TouchPhase::Began;
}

void InputState::MoveTouch(int fingerId, const glm::vec2& position) {
  TouchSlot* touch = FindSlot(fingerId);
  if (!touch) return;
  // The difference needs the old position, so it is taken before the overwrite. Several moves in a
  // frame accumulate.
  touch->deltaPosition += position - touch->position;
  touch->position = position;
  // Began outlasts a move in the same frame, so readers do not miss the start.
  if (touch->phase != TouchPhase::Began) touch->phase = TouchPhase::Moved;
}

void InputState::EndTouch(int fingerId, const glm::vec2& position) {
  TouchSlot* touch = FindSlot(fingerId);
  if (!touch) return;
  touch->deltaPosition += position - touch->position;
  touch->position = position;
  // The position is final already, while the phase change waits for BeginFrame, which also zeroes
  // the delta: the delayed Ended frame reads as no motion.
  if (touch->phase == TouchPhase::Began) {
    touch->endPending = true;
    touch->pendingPhase = TouchPhase::Ended;
  } else {
    touch->phase = TouchPhase::Ended;
  }
}

void InputState::CancelTouch(int fingerId) {
  TouchSlot* touch = FindSlot(fingerId);
  if (!touch) return;
  // Delayed in the same way as in EndTouch, but with Cancelled as the phase to show next.
  if (touch->phase == TouchPhase::Began) {
    touch->endPending = true;
    touch->pendingPhase = TouchPhase::Cancelled;
  } else {
    touch->phase = TouchPhase::Cancelled;
  }
}

// [Game controllers]

InputState::Gamepad* InputState::FindGamepad(int instanceId) {
  for (Gamepad& pad : gamepads_) {
    // An empty slot has instanceId -1, so connected is tested too, or a lookup of -1 would match
    // it.
    if (pad.connected && pad.instanceId == instanceId) return &pad;
  }
  return nullptr;
}

const InputState::Gamepad* InputState::GamepadAt(int slot) const {
  // A bad slot number and an empty slot both give null, which the getters turn into false, 0 or an
  // empty name.
  if (slot < 0 || slot >= kMaxGamepads) return nullptr;
  const Gamepad& pad = gamepads_[std::size_t(slot)];
  return pad.connected ? &pad : nullptr;
}

void InputState::ConnectGamepad(int instanceId, std::string_view name) {
  if (FindGamepad(instanceId)) return;
  // Removal leaves a gap instead of shifting, so the others keep their slots: with 0 and 1 in use,
  // unplugging 0 leaves 1 in place and the next controller takes 0.
  for (Gamepad& pad : gamepads_) {
    if (pad.connected) continue;
    pad = Gamepad{};
    pad.connected = true;
    pad.instanceId = instanceId;
    pad.name = name;
    Log::Info(Str("input: game controller \"", name, "\" connected"));
    return;
  }
  Log::WarnOnce("input gamepads full",
                Str("input: more than ", kMaxGamepads, " game controllers; the extra are ignored"));
}

void InputState::DisconnectGamepad(int instanceId) {
  Gamepad* pad = FindGamepad(instanceId);
  if (!pad) return;
  // Logged before the slot is wiped, which clears the name along with the held buttons and edges.
  Log::Info(Str("input: game controller \"", pad->name, "\" disconnected"));
  *pad = Gamepad{};
}

void InputState::SetGamepadAxis(int instanceId, GamepadAxis axis, float value) {
  Gamepad* pad = FindGamepad(instanceId);
  if (!pad || !IsValidAxis(axis) || !std::isfinite(value)) return;
  // Triggers rest at 0 and have no negative side: -0.2 becomes 0 on a trigger but stays -0.2 on a
  // stick.
  const bool trigger = axis == GamepadAxis::TriggerLeft || axis == GamepadAxis::TriggerRight;
  pad->axes[std::size_t(axis)] = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
}

void InputState::SetGamepadButton(int instanceId, GamepadButton button, bool down) {
  Gamepad* pad = FindGamepad(instanceId);
  if (!pad || !IsValidButton(button)) return;
  const std::size_t bit = std::size_t(button);
  // An unchanged state makes no edge, so repeated reports of a held button count as one press.
  if (pad->held.test(bit) == down) return;
  pad->held.set(bit, down);
  (down ? pad->down : pad->up).set(bit);
}

bool InputState::IsGamepadConnected(int slot) const { return GamepadAt(slot) != nullptr; }

const std::string& InputState::GetGamepadName(int slot) const {
  static const std::string kNone;
  const Gamepad* pad = GamepadAt(slot);
  return pad ? pad->name : kNone;
}

float InputState::GetGamepadAxis(int slot, GamepadAxis axis) const {
  const Gamepad* pad = GamepadAt(slot);
  return pad && IsValidAxis(axis) ? pad->axes[std::size_t(axis)] : 0.0f;
}

bool InputState::GetGamepadButton(int slot, GamepadButton button) const {
  const Gamepad* pad = GamepadAt(slot);
  return pad && IsValidButton(button) &&
         (pad->held.test(std::size_t(button)) || pad->down.test(std::size_t(button)));
}

bool InputState::GetGamepadButtonDown(int slot, GamepadButton button) const {
  const Gamepad* pad = GamepadAt(slot);
  return pad && IsValidButton(button) && pad->down.test(std::size_t(button));
}

bool InputState::GetGamepadButtonUp(int slot, GamepadButton button) const {
  const Gamepad* pad = GamepadAt(slot);
  return pad && IsValidButton(button) && pad->up.test(std::size_t(button));
}

}  // namespace hr
