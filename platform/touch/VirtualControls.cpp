/*
 * Merges input from several sources into one value per axis and one state per button. A frame runs
 * BeginFrame, then any number of AddAxis and FeedButton calls, then EndFrame, which combines them
 * with the overrides and publishes what the getters return; until then the getters still give the
 * previous frame's state. Names are resolved to indices, with -1 for an unknown name, which the
 * getters read as 0 or not pressed. Overrides are stored apart from the frame's input, so
 * BeginFrame leaves them alone.
 */
#include "platform/touch/VirtualControls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Str.h"

namespace hr {

VirtualControls::VirtualControls() {
  axes_[kH].bounded = axes_[kV].bounded = true;
  buttons_.reserve(kButtonNames.size() + 8);
  for (std::string_view name : kButtonNames) AddButton(name);
}

// [SECTION] Names

int VirtualControls::FindAxis(std::string_view name) const {
  for (std::size_t i = 0; i < kAxisNames.size(); ++i) {
    if (kAxisNames[i] == name) return int(i);
  }
  return -1;
}

int VirtualControls::FindButton(std::string_view name) const {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i].name == name) return int(i);
  }
  return -1;
}

int VirtualControls::AddButton(std::string_view name) {
  // A name that exists gets its present index, so two on-screen buttons with one name share a
  // slot. Slots are only appended, which keeps indices handed out earlier valid.
  if (const int found = FindButton(name); found >= 0) return found;
  ButtonSlot slot;
  slot.name = name;
  buttons_.push_back(std::move(slot));
  return int(buttons_.size() - 1);
}

const std::string& VirtualControls::GetButtonName(int index) const {
  static const std::string kNone;
  return IsValidButton(index) ? buttons_[std::size_t(index)].name : kNone;
}

void VirtualControls::ReportUnknown(std::string_view kind, std::string_view name) const {
  // Compared piecewise, so that reading the same unknown name every frame allocates nothing.
  for (const std::string& seen : reported_) {
    // The length is compared first, which keeps the index and the substr in range. The kind is
    // part of the entry, so an axis and a button of the same name are reported separately.
    if (seen.size() == kind.size() + 1 + name.size() && seen.starts_with(kind) &&
        seen[kind.size()] == ' ' && std::string_view(seen).substr(kind.size() + 1) == name)
      return;
  }
  reported_.push_back(Str(kind, ' ', name));
  Log::Warn(Str("touch controls: no ", kind, " is named \"", name, "\"; it reads as ",
                kind == "axis" ? "0" : "not pressed"));
}

// [SECTION] Reading

float VirtualControls::GetAxis(int axis) const {
  return axis >= 0 && std::size_t(axis) < axes_.size() ? axes_[std::size_t(axis)].value : 0.0f;
}

bool VirtualControls::GetButton(int button) const {
  return IsValidButton(button) && buttons_[std::size_t(button)].active;
}

bool VirtualControls::GetButtonDown(int button) const {
  return IsValidButton(button) && buttons_[std::size_t(button)].down;
}

bool VirtualControls::GetButtonUp(int button) const {
  return IsValidButton(button) && buttons_[std::size_t(button)].up;
}

float VirtualControls::GetAxis(std::string_view name) const {
  const int axis = FindAxis(name);
  if (axis < 0) ReportUnknown("axis", name);
  return GetAxis(axis);
}

bool VirtualControls::GetButton(std::string_view name) const {
  const int button = FindButton(name);
  if (button < 0) ReportUnknown("button", name);
  return GetButton(button);
}

bool VirtualControls::GetButtonDown(std::string_view name) const {
  const int button = FindButton(name);
  if (button < 0) ReportUnknown("button", name);
  return GetButtonDown(button);
}

bool VirtualControls::GetButtonUp(std::string_view name) const {
  const int button = FindButton(name);
  if (button < 0) ReportUnknown("button", name);
  return GetButtonUp(button);
}

// [SECTION] Overrides

bool VirtualControls::SetAxisOverride(std::string_view name, float value) {
  const int axis = FindAxis(name);
  if (axis < 0) {
    ReportUnknown("axis", name);
    return false;
  }
  // NaN would pass through the clamp in EndFrame and spoil the axis until the override was set
  // again.
  if (!std::isfinite(value)) {
    Log::Warn(Str("touch controls: axis \"", name, "\" cannot be held at ", value));
    return false;
  }
  axes_[std::size_t(axis)].overrideValue = value;
  return true;
}

bool VirtualControls::PressButton(std::string_view name) {
  const int button = FindButton(name);
  if (button < 0) {
    ReportUnknown("button", name);
    return false;
  }
  ButtonSlot& slot = buttons_[std::size_t(button)];
  // The flag outlives a ReleaseButton that comes before the next EndFrame, so a press and release
  // between two frames still shows as a tap.
  if (!slot.overrideHeld) slot.overridePressed = true;
  slot.overrideHeld = true;
  return true;
}

bool VirtualControls::ReleaseButton(std::string_view name) {
  const int button = FindButton(name);
  if (button < 0) {
    ReportUnknown("button", name);
    return false;
  }
  buttons_[std::size_t(button)].overrideHeld = false;
  return true;
}

bool VirtualControls::TapButton(std::string_view name) {
  const int button = FindButton(name);
  if (button < 0) {
    ReportUnknown("button", name);
    return false;
  }
  ButtonSlot& slot = buttons_[std::size_t(button)];
  slot.overridePressed = true;
  slot.overrideHeld = false;
  return true;
}

void VirtualControls::ClearOverrides() {
  for (AxisSlot& axis : axes_) axis.overrideValue = 0.0f;
  // wasHeld is kept, so a button held only by an override reads as up after the next EndFrame.
  for (ButtonSlot& button : buttons_) button.overrideHeld = button.overridePressed = false;
}

// [SECTION] The frame

void VirtualControls::BeginFrame() {
  for (AxisSlot& axis : axes_) axis.sum = 0.0f;
  for (ButtonSlot& button : buttons_) button.held = button.pressed = false;
}

void VirtualControls::AddAxis(int axis, float amount) {
  if (axis >= 0 && std::size_t(axis) < axes_.size() && std::isfinite(amount))
    axes_[std::size_t(axis)].sum += amount;
}

void VirtualControls::FeedButton(int button, bool held, bool pressed) {
  if (!IsValidButton(button)) return;
  ButtonSlot& slot = buttons_[std::size_t(button)];
  // Combined with "or", so a source that does not hold the button cannot cancel one that does.
  slot.held = slot.held || held;
  slot.pressed = slot.pressed || pressed;
}

void VirtualControls::EndFrame() {
  for (AxisSlot& axis : axes_) {
    // A bounded axis with 0.8 from the stick and an override of 0.5 reads 1, not 1.3. Opposite
    // inputs cancel before the clamp.
    const float value = axis.sum + axis.overrideValue;
    axis.value = axis.bounded ? std::clamp(value, -1.0f, 1.0f) : value;
  }
  for (ButtonSlot& button : buttons_) {
    const bool held = button.held || button.overrideHeld;
    const bool pressed = button.pressed || button.overridePressed;
    button.active = held || pressed;
    // A button held for two frames is down in the first, only active in the second, and up in the
    // third, when active is already false. A tap within one frame has pressed without held, and
    // reads active, down and up together.
    button.down = button.active && !button.wasHeld;
    button.up = (button.wasHeld && !held) || (pressed && !held);
    // Stores held rather than active; otherwise a tap would give a second up in the next frame.
    button.wasHeld = held;
    // Spent after one frame, while overrideHeld lasts until ReleaseButton, TapButton or
    // ClearOverrides.
    button.overridePressed = false;
  }
}

}  // namespace hr
