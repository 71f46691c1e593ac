/*
 * Translates SDL events into InputState calls and, in the other direction, applies the cursor
 * settings kept there to SDL. HandleEvent converts key codes, button numbers, coordinates and axis
 * ranges on the way. The Controllers struct holds what must last between events: the opened SDL
 * controllers and the small ids given to fingers. StartControllers brings up SDL's controller
 * support and adds extra mappings, and the destructor undoes it, closing the devices before the
 * subsystem.
 */
#include "engine/input/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "engine/core/Diagnostics.h"
#include "engine/core/Log.h"
#include "engine/core/Str.h"
#include "engine/input/SdlKeys.h"

namespace hr {

// HandleEvent casts SDL's button and axis numbers straight to these enums. A differing count stops
// the build; a differing order would not, so keep the enumerators in SDL's order.
static_assert(int(GamepadButton::Count) == SDL_CONTROLLER_BUTTON_MAX,
              "GamepadButton follows SDL's button order");
static_assert(int(GamepadAxis::Count) == SDL_CONTROLLER_AXIS_MAX,
              "GamepadAxis follows SDL's axis order");

namespace {

// The key by position; keys without a US position fall back to what the layout prints.
KeyCode KeyOf(const SDL_Keysym& keysym) {
  // The scancode names the physical key, so a movement cluster such as WASD stays in the same
  // place on other keyboard layouts.
  const KeyCode byPosition = KeyFromSdlScancode(int(keysym.scancode));
  return byPosition != KeyCode::None ? byPosition : KeyFromSdlKeycode(int(keysym.sym));
}

// SDL numbers buttons left 1, middle 2, right 3; the game's Mouse1 is the right button.
int FromSdlButton(Uint8 button) {
  // The extra buttons shift down by one, so 4 becomes 3 and 5 becomes 4. The cap of 6 keeps higher
  // numbers within Mouse0..Mouse6: 9 gives 8, then 6.
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return std::min(int(button) - 1, 6);
  }
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // Equal sizes are required first, so the comparison stays inside both views, which need not end
  // in a null character.
  return a.size() == b.size() && SDL_strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string_view Trimmed(std::string_view text) {
  // Once a first character is found, a last one exists too, so the length cannot underflow. For "
  // ab\r" first is 2, last is 3 and the length is 2.
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Adds the mapping lines of `text` to SDL, leaving out comments and lines for another platform
// (as SDL's own file loader does). The lines that do not parse are reported together, once.
void AddGamepadMappings(std::string_view text, std::string_view source) {
  const std::string_view platform = SDL_GetPlatform();
  int tried = 0, added = 0, lineNumber = 0, firstBadLine = 0;
  std::string firstError, line;
  while (!text.empty()) {
    // On a last line without a newline, end is npos: substr takes the rest, and text is then
    // emptied, which ends the loop.
    const std::size_t end = text.find('\n');
    const std::string_view current = Trimmed(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Counted before anything is skipped, so the number reported matches the line in the source
    // text.
    ++lineNumber;
    if (current.empty() || current[0] == '#') continue;
    if (const std::size_t at = current.find("platform:"); at != std::string_view::npos) {
      // "platform:" has 9 characters. The name runs to the next comma or the end of the line; a
      // line without this field is tried on any platform.
      const std::string_view named = current.substr(at + 9);
      if (!EqualsIgnoringCase(named.substr(0, named.find(',')), platform)) continue;
    }
    ++tried;
    // SDL needs a null-terminated string, which a view into the larger text is not.
    line.assign(current);
    // SDL returns 1 for a new mapping, 0 for an updated one and -1 for an error, so 0 counts as
    // added.
    if (SDL_GameControllerAddMapping(line.c_str()) >= 0) {
      ++added;
    } else if (firstBadLine == 0) {
      // The error text is copied at once, because later SDL calls can replace it.
      firstBadLine = lineNumber;
      firstError = SDL_GetError();
    }
  }
  if (added < tried) {
    ReportSkip("input",
               Str(tried - added, " of ", tried, " gamepad mappings in ", source,
                   " do not parse (line ", firstBadLine, ": ", firstError,
                   "); SDL's own mappings stay in use"),
               "the bad ones");
  }
  Log::Debug(Str("input: ", added, " gamepad mappings from ", source));
}

void LoadGamepadMappingFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  if (file) text << file.rdbuf();
  // The stream of the file is tested, not text: inserting an empty file sets the fail bit on text,
  // and that is no read error.
  if (!file || file.bad()) {
    ReportSkip("input", Str("cannot read the gamepad mappings file ", path), "loading it");
    return;
  }
  AddGamepadMappings(text.str(), path);
}

}  // namespace

// Opened controllers by instance id, and SDL's 64-bit finger ids mapped to small ones.
struct SdlInput::Controllers {
  std::unordered_map<SDL_JoystickID, SDL_GameController*> open;
  // The index is the small id handed to InputState. An entry means something only while its
  // fingerUsed flag is set, since 0 may be a real SDL id.
  std::array<SDL_FingerID, InputState::kMaxTouches> fingers{};
  std::array<bool, InputState::kMaxTouches> fingerUsed{};

  // Looks for a known finger before claiming, so a repeated down keeps its id. Fingers 900 and 901
  // get 0 and 1; after 900 lifts, the next new finger gets 0. Returns -1 when the finger is
  // unknown and claim is false, or when the ids have run out.
  int FingerIdOf(SDL_FingerID finger, bool claim) {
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

SdlInput::~SdlInput() {
  // The handles are closed while the subsystem that owns the devices is still running.
  for (auto& [id, controller] : controllers_->open) SDL_GameControllerClose(controller);
  if (controllersStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlInput::StartControllers(const std::string& mappingFile) {
  // SDL counts subsystem starts, and the destructor quits once, so a second call must not start it
  // again.
  if (controllersStarted_) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    ReportSkip("input", Str("game controllers cannot start: ", SDL_GetError()), "reading them");
    return false;
  }
  controllersStarted_ = true;
  // A file that cannot be read is reported but does not fail the start: controllers still work
  // with the mappings SDL has.
  if (!mappingFile.empty()) LoadGamepadMappingFile(mappingFile);
  // SDL has applied SDL_GAMECONTROLLERCONFIG as it started (ahead of any file) and dropped the
  // lines it could not parse without a word; adding it again changes nothing but reports them.
  const char* config = SDL_GetHint(SDL_HINT_GAMECONTROLLERCONFIG);
  if (config != nullptr && config[0] != '\0') AddGamepadMappings(config, "SDL_GAMECONTROLLERCONFIG");
  Log::Debug(Str("input: game controllers started; ", SDL_GameControllerNumMappings(),
                 " mappings known"));
  return true;
}

bool SdlInput::HandleEvent(const void* sdlEvent, InputState& input) {
  // sdlEvent must point to an SDL_Event. The result is true for input events, even those dropped
  // on purpose, and false for window events and types not handled here.
  const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat is consumed here, before the debug log, so a held key does not fill it.
      if (event.key.repeat) return true;
      const KeyCode key = KeyOf(event.key.keysym);
      if (event.type == SDL_KEYDOWN && Log::IsDebugEnabled()) {
        Log::Debug(Str("input: key ", SDL_GetScancodeName(event.key.keysym.scancode), " (scancode ",
                       int(event.key.keysym.scancode), ", \"", SDL_GetKeyName(event.key.keysym.sym),
                       "\" on this layout) reads as ",
                       key == KeyCode::None ? "no key of the game" : KeyName(key)));
      }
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
      // In relative mode the motion matters, not where the pointer is, so the stored position is
      // left untouched.
      if (input.IsRelativeMouse()) {
        input.AddPointerMotion(glm::vec2(float(event.motion.xrel), float(event.motion.yrel)) * pointScale_);
      } else {
        input.MovePointer(glm::vec2(float(event.motion.x), float(event.motion.y)) * pointScale_);
      }
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID) return true;
      // Updates the position before the button changes, so the click is read where it happened.
      // Relative mode skips this, as a position would add a false jump to the delta.
      if (!input.IsRelativeMouse())
        input.MovePointer(glm::vec2(float(event.button.x), float(event.button.y)) * pointScale_);
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        input.PressPointer(FromSdlButton(event.button.button));
      } else {
        input.ReleasePointer(FromSdlButton(event.button.button));
      }
      return true;
    case SDL_MOUSEWHEEL: {
      // With flipped ("natural") scrolling SDL reports the opposite signs; multiplying by -1
      // restores y > 0 as away from the user.
      const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      input.AddWheel({flip * event.wheel.preciseX, flip * event.wheel.preciseY});
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives finger positions as fractions of the window: 0.5 across a width of 800 is 400.
      const glm::vec2 position{event.tfinger.x * windowSize_.x, event.tfinger.y * windowSize_.y};
      // A finger coming down may claim an id. Motion or a lift from a finger that has none gives
      // -1 and is dropped below.
      const int id = controllers_->FingerIdOf(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
      if (id < 0) return true;
      if (event.type == SDL_FINGERDOWN) {
        input.BeginTouch(id, position);
      } else if (event.type == SDL_FINGERMOTION) {
        input.MoveTouch(id, position);
      } else {
        input.EndTouch(id, position);
        // Freed after EndTouch has used the id, and also when ReleaseAll had already cancelled the
        // touch, or the id would stay taken. It may be claimed again in the same frame, since
        // FindSlot skips lifted touches.
        controllers_->fingerUsed[std::size_t(id)] = false;
      }
      return true;
    }
    case SDL_JOYDEVICEADDED: {
      // A joystick SDL has no mapping for sends no controller event: say why nothing happens.
      // Not a warning: phones list their accelerometer as a joystick.
      const int index = event.jdevice.which;
      // Here which is a device index, not an instance id, and the device may have left while the
      // event waited in the queue. Devices with a mapping are handled by the controller event
      // below.
      if (index >= SDL_NumJoysticks() || SDL_IsGameController(index)) return true;  // gone already
      const char* name = SDL_JoystickNameForIndex(index);
      // A GUID prints as 32 hex digits, plus the terminating null.
      char guid[33];
      SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
      Log::Info(Str("input: the joystick \"", name ? name : "unnamed", "\" (", guid,
                    ") has no gamepad mapping, so the game does not read it "
                    "(SDL_GAMECONTROLLERCONFIG can give one)"));
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
      if (!controller) {
        Log::Warn(Str("input: could not open game controller ", event.cdevice.which, ": ",
                      SDL_GetError()));
        return true;
      }
      // The added event carries a device index, while later events carry the instance id, so the
      // id is what both maps of controllers are keyed by.
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
      if (controllers_->open.contains(id)) {
        // SDL counts opens of a device, so this gives back the extra one and leaves the stored
        // handle valid.
        SDL_GameControllerClose(controller);  // already open: SDL reports some devices twice
        return true;
      }
      controllers_->open[id] = controller;
      if (char* mapping = SDL_GameControllerMapping(controller)) {
        Log::Debug(Str("input: game controller ", id, " mapped as ", mapping));
        // SDL allocates the mapping string for the caller, who has to free it.
        SDL_free(mapping);
      }
      const char* name = SDL_GameControllerName(controller);
      input.ConnectGamepad(int(id), name ? name : "game controller");
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      const SDL_JoystickID id = event.cdevice.which;
      if (auto found = controllers_->open.find(id); found != controllers_->open.end()) {
        SDL_GameControllerClose(found->second);
        controllers_->open.erase(found);
      }
      // Outside the lookup on purpose: InputState ignores ids it does not know, such as a
      // controller that was opened but found no free slot.
      input.DisconnectGamepad(int(id));
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      // Not checked here: SetGamepadAxis rejects numbers outside the enum and limits triggers to
      // 0..1.
      const GamepadAxis axis = GamepadAxis(event.caxis.axis);
      // SDL's range is -32768..32767; scale so both ends reach exactly -1 and 1.
      const float value = std::max(-1.0f, float(event.caxis.value) / 32767.0f);
      input.SetGamepadAxis(int(event.caxis.which), axis, value);
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      input.SetGamepadButton(int(event.cbutton.which), GamepadButton(event.cbutton.button),
                             event.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_WINDOWEVENT:
      // Key releases go to the window that has focus, so a key let go elsewhere would otherwise
      // stay held here.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.ReleaseAll();
      // Finger positions are scaled by the window size, so it has to follow a resize.
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        SetWindowSize({float(event.window.data1), float(event.window.data2)});
      }
      // Returns false even when acted on, so the caller can respond to the window event too.
      return false;
    default: return false;
  }
}

void SdlInput::ApplyPointerSettings(const InputState& input) {
  const int visible = input.IsCursorVisible() ? 1 : 0;
  // SDL is called just when the wish differs from what was last applied, so this can run in every
  // frame.
  if (visible != appliedCursorVisible_) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    appliedCursorVisible_ = visible;
  }
  const int relative = input.IsRelativeMouse() ? 1 : 0;
  if (relative != appliedRelativeMouse_) {
    // A failure is reported when turning the mode on, not when turning it off.
    if (SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE) != 0 && relative) {
      Log::WarnOnce("input relative mouse",
                    Str("input: relative mouse mode is not available: ", SDL_GetError()));
    }
    // Stored even after a failure, so the call is not retried until the setting changes.
    appliedRelativeMouse_ = relative;
  }
}

}  // namespace hr
