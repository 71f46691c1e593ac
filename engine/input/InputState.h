// What the player's hands are doing this frame: keys, pointer, touches and game controllers.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/input/KeyCode.h"

namespace hr {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen. Positions in window pixels from the top-left corner, y down.
struct Touch {
  int fingerId = 0;               // stable while the finger is down; reused after it lifts
  glm::vec2 position{0.0f};
  glm::vec2 deltaPosition{0.0f};  // movement since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

// Axes and buttons of the standard controller layout (the order SDL numbers them in).
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };
enum class GamepadButton {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DPadUp, DPadDown, DPadLeft, DPadRight, Misc1, Paddle1, Paddle2, Paddle3, Paddle4, Touchpad,
  Count
};

// Input as the game reads it during one frame. Events are fed in by whoever owns the device (the
// SDL adapter in a window, the scenario driver headless); BeginFrame() is called once per frame
// before the events of that frame, and clears the edges of the previous one.
//
// A key pressed and released within one frame (a tap) reads as went-down, held and went-up in
// that frame, so no press is lost to a slow frame.
class InputState {
public:
  static constexpr int kMaxTouches = 10;
  static constexpr int kMaxGamepads = 4;

  // Starts a frame: clears went-down/went-up edges, pointer motion and wheel; ended touches go,
  // the others become stationary.
  void BeginFrame();
  // Lets go of everything held (the window lost focus): keys and buttons go up, touches cancel.
  void ReleaseAll();

  // [Keys] Mouse buttons are keys too (Mouse0..Mouse6).
  void PressKey(KeyCode key);
  void ReleaseKey(KeyCode key);
  // Down and up within this frame.
  void TapKey(KeyCode key);
  // By name ("Space", "w"); false (and one log line per name) for an unknown name.
  bool PressKey(std::string_view name);
  bool ReleaseKey(std::string_view name);
  bool TapKey(std::string_view name);

  // Held now, or pressed at some point this frame.
  bool GetKey(KeyCode key) const;
  // Went down this frame.
  bool GetKeyDown(KeyCode key) const;
  // Went up this frame.
  bool GetKeyUp(KeyCode key) const;
  // The same by name; an unknown name reads as not pressed (one log line per name).
  bool GetKey(std::string_view name) const;
  bool GetKeyDown(std::string_view name) const;
  bool GetKeyUp(std::string_view name) const;
  // Whether any key or button went down this frame.
  bool IsAnyKeyDown() const { return down_.any(); }

  // [Pointer] Window pixels from the top-left corner, y down.
  void MovePointer(const glm::vec2& position);
  // Motion without a position (relative mouse mode); adds to this frame's delta.
  void AddPointerMotion(const glm::vec2& delta);
  // Scroll this frame: y > 0 away from the user, x > 0 to the right.
  void AddWheel(const glm::vec2& delta);
  void PressPointer(int button) { PressKey(MouseButtonKey(button)); }
  void ReleasePointer(int button) { ReleaseKey(MouseButtonKey(button)); }
  // Moves to `position` and taps `button` there (the scenario driver's click).
  void ClickPointer(const glm::vec2& position, int button = 0);

  glm::vec2 GetPointerPosition() const { return pointerPosition_; }
  glm::vec2 GetPointerDelta() const { return pointerDelta_; }
  glm::vec2 GetWheel() const { return wheel_; }
  bool GetMouseButton(int button) const { return GetKey(MouseButtonKey(button)); }
  bool GetMouseButtonDown(int button) const { return GetKeyDown(MouseButtonKey(button)); }
  bool GetMouseButtonUp(int button) const { return GetKeyUp(MouseButtonKey(button)); }

  // The system pointer: the adapter shows or hides it, and in relative mode it is captured and
  // only motion is reported (camera look).
  void SetCursorVisible(bool visible) { cursorVisible_ = visible; }
  bool IsCursorVisible() const { return cursorVisible_; }
  void SetRelativeMouse(bool relative) { relativeMouse_ = relative; }
  bool IsRelativeMouse() const { return relativeMouse_; }

  // [Touches] A finger that begins and ends in one frame reads as Began that frame and Ended
  // the next, so every touch is seen to begin.
  void BeginTouch(int fingerId, const glm::vec2& position);
  void MoveTouch(int fingerId, const glm::vec2& position);
  void EndTouch(int fingerId, const glm::vec2& position);
  void CancelTouch(int fingerId);

  int GetTouchCount() const { return touchCount_; }
  // Touch `index` (0..GetTouchCount()-1), in the order the fingers came down; an index out of
  // range reads as a cancelled touch with finger id -1.
  const Touch& GetTouch(int index) const;
  // The touch of `fingerId`, or null.
  const Touch* FindTouch(int fingerId) const;

  // [Game controllers] A controller is known by the device's instance id while plugged in and
  // takes the first free slot 0..kMaxGamepads-1.
  void ConnectGamepad(int instanceId, std::string_view name);
  void DisconnectGamepad(int instanceId);
  // Sticks -1..1 (right and down positive, as the layout defines), triggers 0..1.
  void SetGamepadAxis(int instanceId, GamepadAxis axis, float value);
  void SetGamepadButton(int instanceId, GamepadButton button, bool down);

  bool IsGamepadConnected(int slot) const;
  const std::string& GetGamepadName(int slot) const;
  float GetGamepadAxis(int slot, GamepadAxis axis) const;
  bool GetGamepadButton(int slot, GamepadButton button) const;
  bool GetGamepadButtonDown(int slot, GamepadButton button) const;
  bool GetGamepadButtonUp(int slot, GamepadButton button) const;

private:
  using KeyBits = std::bitset<kKeyCodeLimit>;
  using ButtonBits = std::bitset<std::size_t(GamepadButton::Count)>;

  struct TouchSlot : Touch {
    bool endPending = false;  // began and ended in one frame: shows Ended next frame
    TouchPhase pendingPhase = TouchPhase::Ended;
  };

  struct Gamepad {
    bool connected = false;
    int instanceId = -1;
    std::string name;
    std::array<float, std::size_t(GamepadAxis::Count)> axes{};
    ButtonBits held, down, up;
  };

  static bool IsValid(KeyCode key) { return int(key) > 0 && int(key) < kKeyCodeLimit; }
  static std::optional<KeyCode> Lookup(std::string_view name);
  TouchSlot* FindSlot(int fingerId);
  Gamepad* FindGamepad(int instanceId);
  const Gamepad* GamepadAt(int slot) const;

  KeyBits held_, down_, up_;
  glm::vec2 pointerPosition_{0.0f};
  glm::vec2 pointerDelta_{0.0f};
  glm::vec2 wheel_{0.0f};
  bool hasPointerPosition_ = false;
  bool cursorVisible_ = true;
  bool relativeMouse_ = false;
  std::array<TouchSlot, kMaxTouches> touches_{};
  int touchCount_ = 0;
  std::array<Gamepad, kMaxGamepads> gamepads_{};
};

}  // namespace hr
