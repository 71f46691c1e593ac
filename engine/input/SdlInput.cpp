/*
 * Translates SDL events into calls on an InputState, and carries that state's cursor and relative
 * mouse settings back to SDL. HandleEvent() maps SDL's keys, buttons and finger ids to the game's
 * own numbers and scales positions to window pixels before passing them on. Controllers holds what
 * must survive between events: the open controller handles and which small id each finger has.
 * ApplyPointerSettings() works in the other direction and calls SDL only when a setting differs
 * from the one last applied.
 */
#include "engine/input/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Str.h"

namespace hr {

// HandleEvent() casts SDL's button and axis numbers straight to these enums. The asserts compare
// only the counts, so the order of the enumerators has to be kept in step by hand.
static_assert(int(GamepadButton::Count) == SDL_CONTROLLER_BUTTON_MAX,
              "GamepadButton follows SDL's button order");
static_assert(int(GamepadAxis::Count) == SDL_CONTROLLER_AXIS_MAX,
              "GamepadAxis follows SDL's axis order");

namespace {

// Gives KeyCode::None for a key the game has no code for; HandleEvent() then drops the event.
KeyCode FromSdlKey(SDL_Keycode key) {
  // Printable keys share the ASCII codes.
  if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9) ||
      (key >= SDLK_SPACE && key <= SDLK_AT) || (key >= SDLK_LEFTBRACKET && key <= SDLK_BACKQUOTE) ||
      key == SDLK_BACKSPACE || key == SDLK_TAB || key == SDLK_RETURN || key == SDLK_ESCAPE ||
      key == SDLK_DELETE) {
    // A plain cast is enough here: SDLK_a is 97, the same code KeyFromName("a") returns.
    return KeyCode(key);
  }
  switch (key) {
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    // SDL places keypad 0 after keypad 9, so it cannot join the 1 to 9 range below.
    case SDLK_KP_0: return KeyCode::Keypad0;
    case SDLK_KP_PERIOD: return KeyCode::KeypadPeriod;
    case SDLK_KP_DIVIDE: return KeyCode::KeypadDivide;
    case SDLK_KP_MULTIPLY: return KeyCode::KeypadMultiply;
    case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
    case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    case SDLK_KP_EQUALS: return KeyCode::KeypadEquals;
    case SDLK_NUMLOCKCLEAR: return KeyCode::Numlock;
    case SDLK_CAPSLOCK: return KeyCode::CapsLock;
    case SDLK_SCROLLLOCK: return KeyCode::ScrollLock;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RGUI: return KeyCode::RightCommand;
    case SDLK_LGUI: return KeyCode::LeftCommand;
    case SDLK_PAUSE: return KeyCode::Pause;
    case SDLK_CLEAR: return KeyCode::Clear;
    // The phone's back button arrives as AC Back; the game treats it as Escape.
    case SDLK_AC_BACK: return KeyCode::Escape;
    default: break;
  }
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
    // SDLK_KP_3 lies 2 past SDLK_KP_1 and so becomes Keypad1 + 2. This needs the keypad digits to
    // be consecutive in KeyCode as well.
    return KeyCode(int(KeyCode::Keypad1) + int(key - SDLK_KP_1));
  }
  // SDL's codes for F13 and up do not follow directly after F12, so the function keys take two
  // ranges.
  if (key >= SDLK_F1 && key <= SDLK_F12) return KeyCode(int(KeyCode::F1) + int(key - SDLK_F1));
  if (key >= SDLK_F13 && key <= SDLK_F15) return KeyCode(int(KeyCode::F13) + int(key - SDLK_F13));
  return KeyCode::None;
}

// SDL numbers buttons left 1, middle 2, right 3; the game's Mouse1 is the right button.
int FromSdlButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    // The side buttons 4 and 5 become 3 and 4. Numbers above 7 all share 6, the last mouse key.
    default: return std::min(int(button) - 1, 6);
  }
}

}  // namespace

// Opened controllers by instance id, and SDL's 64-bit finger ids mapped to small ones.
struct SdlInput::Controllers {
  // Holds one SDL handle per entry, closed when the device is removed or when the SdlInput is
  // destroyed.
  std::unordered_map<SDL_JoystickID, SDL_GameController*> open;
  // An entry means something only while the same index in fingerUsed is true.
  std::array<SDL_FingerID, InputState::kMaxTouches> fingers{};
  std::array<bool, InputState::kMaxTouches> fingerUsed{};

  // Returns the small id of `finger`. With `claim`, an unknown finger takes the lowest free id;
  // without it, or with all ids in use, the result is -1.
  int FingerIdOf(SDL_FingerID finger, bool claim) {
    // Known fingers are looked up before a free id is given out, so a repeated finger-down keeps
    // its id instead of using up a second one.
    for (int i = 0; i < InputState::kMaxTouches; ++i) {
      if (fingerUsed[std::size_t(i)] && fingers[std::size_t(i)] == finger) return i;
    }
    if (!claim) return -1;
    for (int i = 0; i < InputState::kMaxTouches; ++i) {
      if (!fingerUsed[std::size_t(i)]) {
        fingerUsed[std::size_t(i)] = true;
        fingers[std::size_t(i)] = finger;
        return i;
      }
    }
    return -1;
  }
};

SdlInput::SdlInput() : controllers_(std::make_unique<Controllers>()) {}

// Defined here because Controllers is a complete type only in this file, which the unique_ptr
// needs to delete it. The handles are closed through SDL, so SDL must still be running.
SdlInput::~SdlInput() {
  for (auto& [id, controller] : controllers_->open) SDL_GameControllerClose(controller);
}

// True means the event belongs to input, even if it was dropped on the way, as with key repeats or
// an extra finger. Window events return false although they are used here, so the caller can still
// act on them.
bool SdlInput::HandleEvent(const void* sdlEvent, InputState& input) {
  const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // SDL repeats key-down while a key is held; skipping those leaves one PressKey() per real
      // press.
      if (event.key.repeat) return true;
      const KeyCode key = FromSdlKey(event.key.keysym.sym);
      if (key == KeyCode::None) return true;
      if (event.type == SDL_KEYDOWN) {
        input.PressKey(key);
      } else {
        input.ReleaseKey(key);
      }
      return true;
    }
    case SDL_MOUSEMOTION:
      // Phones report every touch as a mouse event too; the finger events carry it already.
      if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
      // In relative mode the position is meaningless, so only the motion is passed on.
      if (input.IsRelativeMouse()) {
        input.AddPointerMotion(glm::vec2(float(event.motion.xrel), float(event.motion.yrel)) * pointScale_);
      } else {
        input.MovePointer(glm::vec2(float(event.motion.x), float(event.motion.y)) * pointScale_);
      }
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID) return true;
      // The pointer moves first, so that the press or release happens at the place the event
      // reports.
      if (!input.IsRelativeMouse())
        input.MovePointer(glm::vec2(float(event.button.x), float(event.button.y)) * pointScale_);
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        input.PressPointer(FromSdlButton(event.button.button));
      } else {
        input.ReleasePointer(FromSdlButton(event.button.button));
      }
      return true;
    case SDL_MOUSEWHEEL: {
      // With flipped ("natural") scrolling SDL reports negated amounts; the factor undoes that, so
      // y > 0 keeps meaning away from the user.
      const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      input.AddWheel({flip * event.wheel.preciseX, flip * event.wheel.preciseY});
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives touch positions as fractions of the window: x = 0.5 in a window 1280 wide is
      // pixel 640.
      const glm::vec2 position{event.tfinger.x * windowSize_.x, event.tfinger.y * windowSize_.y};
      // Only a finger-down may claim an id. Motion or lifting of a finger that never got one
      // yields -1 and is ignored.
      const int id = controllers_->FingerIdOf(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
      if (id < 0) return true;
      if (event.type == SDL_FINGERDOWN) {
        input.BeginTouch(id, position);
      } else if (event.type == SDL_FINGERMOTION) {
        input.MoveTouch(id, position);
      } else {
        input.EndTouch(id, position);
        // Released only after EndTouch() has used the id; from here on the next finger may take
        // it.
        controllers_->fingerUsed[std::size_t(id)] = false;
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      // For an added device `which` is a device index, while the removal, axis and button events
      // carry the instance id. That is why the id is read from the opened controller below.
      SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
      if (!controller) {
        Log::Warn(Str("input: could not open game controller ", event.cdevice.which, ": ",
                      SDL_GetError()));
        return true;
      }
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
      // Opening a device again only raises SDL's reference count, so one close balances the extra
      // open and the first handle stays usable.
      if (controllers_->open.contains(id)) {
        SDL_GameControllerClose(controller);  // already open: SDL reports some devices twice
        return true;
      }
      controllers_->open[id] = controller;
      const char* name = SDL_GameControllerName(controller);
      // SDL may have no name for a controller and return null, which a string_view must not be
      // built from.
      input.ConnectGamepad(int(id), name ? name : "game controller");
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      const SDL_JoystickID id = event.cdevice.which;
      // There is no entry if opening the device had failed.
      if (auto found = controllers_->open.find(id); found != controllers_->open.end()) {
        SDL_GameControllerClose(found->second);
        controllers_->open.erase(found);
      }
      input.DisconnectGamepad(int(id));
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const GamepadAxis axis = GamepadAxis(event.caxis.axis);
      // SDL's range is -32768..32767; scale so both ends reach exactly -1 and 1.
      const float value = std::max(-1.0f, float(event.caxis.value) / 32767.0f);
      // -32768 / 32767 falls just below -1, which the clamp catches; 16384 gives about 0.5.
      input.SetGamepadAxis(int(event.caxis.which), axis, value);
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      input.SetGamepadButton(int(event.cbutton.which), GamepadButton(event.cbutton.button),
                             event.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_WINDOWEVENT:
      // Key-up events go to another window once focus is lost, so without this a held key would
      // stay down.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.ReleaseAll();
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        SetWindowSize({float(event.window.data1), float(event.window.data2)});
      }
      return false;
    default: return false;
  }
}

// The applied values start at -1, which matches neither 0 nor 1, so the first call sets both.
void SdlInput::ApplyPointerSettings(const InputState& input) {
  const int visible = input.IsCursorVisible() ? 1 : 0;
  if (visible != appliedCursorVisible_) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    appliedCursorVisible_ = visible;
  }
  const int relative = input.IsRelativeMouse() ? 1 : 0;
  if (relative != appliedRelativeMouse_) {
    // Only a failure to enter relative mode is logged, not one to leave it.
    if (SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE) != 0 && relative) {
      Log::WarnOnce("input relative mouse",
                    Str("input: relative mouse mode is not available: ", SDL_GetError()));
    }
    // Stored even after a failure, so SDL is not asked again each frame but only when the wanted
    // mode changes.
    appliedRelativeMouse_ = relative;
  }
}

}  // namespace hr
