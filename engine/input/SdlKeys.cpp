/*
 * Turns SDL's two ways of numbering a key into the game's KeyCode values. Scancodes are looked up
 * in a table built at compile time, so that path is one bounds check and one array read. Keycodes
 * are too widely spread for such a table and go through range tests and a switch instead. The two
 * paths share no data, so a key added to one has to be added to the other by hand. Neither keeps
 * state between calls, and both answer KeyCode::None for a key they don't list.
 */
#include "engine/input/SdlKeys.h"

#include <SDL.h>

#include <array>

namespace hr {
namespace {

using ScancodeTable = std::array<KeyCode, SDL_NUM_SCANCODES>;

// What a US keyboard has at each position (SDL's scancodes follow the USB usage table).
constexpr ScancodeTable MakeScancodeTable() {
  // Value-initialised, so a position that nothing below writes stays KeyCode(0). The lookup
  // returns that as it is, which makes "no key" depend on KeyCode::None being zero.
  ScancodeTable keys{};
  // The runs below need consecutive values on both sides: with i = 2, SDL_SCANCODE_C receives the
  // code two after KeyCode::A.
  for (int i = 0; i < 26; ++i) keys[SDL_SCANCODE_A + i] = KeyCode(int(KeyCode::A) + i);
  for (int i = 0; i < 9; ++i) keys[SDL_SCANCODE_1 + i] = KeyCode(int(KeyCode::Alpha1) + i);
  // SDL places 0 after 9, not before 1, so it can't join the run above. Keypad 0 is in the list
  // below for the same reason.
  keys[SDL_SCANCODE_0] = KeyCode::Alpha0;
  for (int i = 0; i < 12; ++i) keys[SDL_SCANCODE_F1 + i] = KeyCode(int(KeyCode::F1) + i);
  // SDL's F13 doesn't directly follow F12, hence a second run for the function keys.
  for (int i = 0; i < 3; ++i) keys[SDL_SCANCODE_F13 + i] = KeyCode(int(KeyCode::F13) + i);
  for (int i = 0; i < 9; ++i) keys[SDL_SCANCODE_KP_1 + i] = KeyCode(int(KeyCode::Keypad1) + i);
  const std::pair<SDL_Scancode, KeyCode> named[] = {
      {SDL_SCANCODE_RETURN, KeyCode::Return},
      {SDL_SCANCODE_ESCAPE, KeyCode::Escape},
      {SDL_SCANCODE_BACKSPACE, KeyCode::Backspace},
      {SDL_SCANCODE_TAB, KeyCode::Tab},
      {SDL_SCANCODE_SPACE, KeyCode::Space},
      {SDL_SCANCODE_MINUS, KeyCode::Minus},
      {SDL_SCANCODE_EQUALS, KeyCode::Equals},
      {SDL_SCANCODE_LEFTBRACKET, KeyCode::LeftBracket},
      {SDL_SCANCODE_RIGHTBRACKET, KeyCode::RightBracket},
      {SDL_SCANCODE_BACKSLASH, KeyCode::Backslash},
      {SDL_SCANCODE_SEMICOLON, KeyCode::Semicolon},
      {SDL_SCANCODE_APOSTROPHE, KeyCode::Quote},
      {SDL_SCANCODE_GRAVE, KeyCode::BackQuote},
      {SDL_SCANCODE_COMMA, KeyCode::Comma},
      {SDL_SCANCODE_PERIOD, KeyCode::Period},
      {SDL_SCANCODE_SLASH, KeyCode::Slash},
      {SDL_SCANCODE_CAPSLOCK, KeyCode::CapsLock},
      {SDL_SCANCODE_SCROLLLOCK, KeyCode::ScrollLock},
      {SDL_SCANCODE_PAUSE, KeyCode::Pause},
      {SDL_SCANCODE_INSERT, KeyCode::Insert},
      {SDL_SCANCODE_HOME, KeyCode::Home},
      {SDL_SCANCODE_PAGEUP, KeyCode::PageUp},
      {SDL_SCANCODE_DELETE, KeyCode::Delete},
      {SDL_SCANCODE_END, KeyCode::End},
      {SDL_SCANCODE_PAGEDOWN, KeyCode::PageDown},
      {SDL_SCANCODE_RIGHT, KeyCode::RightArrow},
      {SDL_SCANCODE_LEFT, KeyCode::LeftArrow},
      {SDL_SCANCODE_DOWN, KeyCode::DownArrow},
      {SDL_SCANCODE_UP, KeyCode::UpArrow},
      {SDL_SCANCODE_NUMLOCKCLEAR, KeyCode::Numlock},
      {SDL_SCANCODE_KP_DIVIDE, KeyCode::KeypadDivide},
      {SDL_SCANCODE_KP_MULTIPLY, KeyCode::KeypadMultiply},
      {SDL_SCANCODE_KP_MINUS, KeyCode::KeypadMinus},
      {SDL_SCANCODE_KP_PLUS, KeyCode::KeypadPlus},
      {SDL_SCANCODE_KP_ENTER, KeyCode::KeypadEnter},
      {SDL_SCANCODE_KP_0, KeyCode::Keypad0},
      {SDL_SCANCODE_KP_PERIOD, KeyCode::KeypadPeriod},
      {SDL_SCANCODE_KP_EQUALS, KeyCode::KeypadEquals},
      {SDL_SCANCODE_CLEAR, KeyCode::Clear},
      {SDL_SCANCODE_LCTRL, KeyCode::LeftControl},
      {SDL_SCANCODE_LSHIFT, KeyCode::LeftShift},
      {SDL_SCANCODE_LALT, KeyCode::LeftAlt},
      {SDL_SCANCODE_LGUI, KeyCode::LeftCommand},
      {SDL_SCANCODE_RCTRL, KeyCode::RightControl},
      {SDL_SCANCODE_RSHIFT, KeyCode::RightShift},
      {SDL_SCANCODE_RALT, KeyCode::RightAlt},
      {SDL_SCANCODE_RGUI, KeyCode::RightCommand},
      // The phone's back button; the game treats it as Escape.
      {SDL_SCANCODE_AC_BACK, KeyCode::Escape},
  };
  // Several scancodes may share one key, as Escape and the back button do, so the table can't be
  // inverted to find a scancode.
  for (const auto& [scancode, key] : named) keys[scancode] = key;
  return keys;
}

// Being constexpr, it is ready before any dynamic initialisation runs, and an index outside the
// array while building it would fail to compile.
constexpr ScancodeTable kScancodeKeys = MakeScancodeTable();

}  // namespace

KeyCode KeyFromSdlScancode(int scancode) {
  // Rejects negative numbers too. SDL_NUM_SCANCODES is the table's size, so the last valid index
  // is one below it.
  if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES) return KeyCode::None;
  return kScancodeKeys[std::size_t(scancode)];
}

// Follows the layout: on a French AZERTY keyboard the key right of Tab arrives as SDLK_a and gives
// KeyCode::A, while its scancode gives KeyCode::Q.
KeyCode KeyFromSdlKeycode(int keycode) {
  const SDL_Keycode key = keycode;
  // Printable keys share the ASCII codes.
  if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9) ||
      (key >= SDLK_SPACE && key <= SDLK_AT) || (key >= SDLK_LEFTBRACKET && key <= SDLK_BACKQUOTE) ||
      key == SDLK_BACKSPACE || key == SDLK_TAB || key == SDLK_RETURN || key == SDLK_ESCAPE ||
      key == SDLK_DELETE) {
    // The number passes through unchanged, so these KeyCode enumerators must keep their ASCII
    // values: SDLK_a is 97, and KeyCode::A must be 97 as well.
    return KeyCode(key);
  }
  // SDL builds the keycodes of keys without a character from the scancode plus a high bit, so they
  // are far outside the ASCII ranges above and need naming one by one.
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
    case SDLK_AC_BACK: return KeyCode::Escape;
    default: break;
  }
  // Offsets from the first key of the run: SDLK_KP_7 is 6 past SDLK_KP_1, which gives Keypad7. The
  // digits stay distinct from the Alpha keys of the main row.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
    return KeyCode(int(KeyCode::Keypad1) + int(key - SDLK_KP_1));
  }
  if (key >= SDLK_F1 && key <= SDLK_F12) return KeyCode(int(KeyCode::F1) + int(key - SDLK_F1));
  // F16 and above match no range and end as None.
  if (key >= SDLK_F13 && key <= SDLK_F15) return KeyCode(int(KeyCode::F13) + int(key - SDLK_F13));
  return KeyCode::None;
}

}  // namespace hr
