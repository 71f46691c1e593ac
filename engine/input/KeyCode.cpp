/*
 * Turns key names into codes and codes back into names. One hand-written table lists the named
 * keys, and MakeNames() combines it with the letters and digits into an array indexed by code, so
 * KeyName() is a bounds check and a lookup. KeyFromName() goes the other way: it tries single
 * characters, the "Alpha" digits and the "Enter" alias first, then searches the table. The tables
 * are constants, so neither function depends on any earlier setup call.
 */
#include "engine/input/KeyCode.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace hr {
namespace {

struct NamedKey {
  KeyCode code;
  std::string_view name;
};

// Both directions read this table, so a key added to it gains its name and its lookup together.
// Letters and digits are left out because their codes are their own characters.
constexpr NamedKey kNamedKeys[] = {
    {KeyCode::Backspace, "Backspace"}, {KeyCode::Tab, "Tab"}, {KeyCode::Clear, "Clear"},
    {KeyCode::Return, "Return"}, {KeyCode::Pause, "Pause"}, {KeyCode::Escape, "Escape"},
    {KeyCode::Space, "Space"}, {KeyCode::Exclaim, "Exclaim"},
    {KeyCode::DoubleQuote, "DoubleQuote"}, {KeyCode::Hash, "Hash"}, {KeyCode::Dollar, "Dollar"},
    {KeyCode::Percent, "Percent"}, {KeyCode::Ampersand, "Ampersand"}, {KeyCode::Quote, "Quote"},
    {KeyCode::LeftParen, "LeftParen"}, {KeyCode::RightParen, "RightParen"},
    {KeyCode::Asterisk, "Asterisk"}, {KeyCode::Plus, "Plus"}, {KeyCode::Comma, "Comma"},
    {KeyCode::Minus, "Minus"}, {KeyCode::Period, "Period"}, {KeyCode::Slash, "Slash"},
    {KeyCode::Colon, "Colon"}, {KeyCode::Semicolon, "Semicolon"}, {KeyCode::Less, "Less"},
    {KeyCode::Equals, "Equals"}, {KeyCode::Greater, "Greater"}, {KeyCode::Question, "Question"},
    {KeyCode::At, "At"}, {KeyCode::LeftBracket, "LeftBracket"},
    {KeyCode::Backslash, "Backslash"}, {KeyCode::RightBracket, "RightBracket"},
    {KeyCode::Caret, "Caret"}, {KeyCode::Underscore, "Underscore"},
    {KeyCode::BackQuote, "BackQuote"}, {KeyCode::Delete, "Delete"},
    {KeyCode::Keypad0, "Keypad0"}, {KeyCode::Keypad1, "Keypad1"}, {KeyCode::Keypad2, "Keypad2"},
    {KeyCode::Keypad3, "Keypad3"}, {KeyCode::Keypad4, "Keypad4"}, {KeyCode::Keypad5, "Keypad5"},
    {KeyCode::Keypad6, "Keypad6"}, {KeyCode::Keypad7, "Keypad7"}, {KeyCode::Keypad8, "Keypad8"},
    {KeyCode::Keypad9, "Keypad9"}, {KeyCode::KeypadPeriod, "KeypadPeriod"},
    {KeyCode::KeypadDivide, "KeypadDivide"}, {KeyCode::KeypadMultiply, "KeypadMultiply"},
    {KeyCode::KeypadMinus, "KeypadMinus"}, {KeyCode::KeypadPlus, "KeypadPlus"},
    {KeyCode::KeypadEnter, "KeypadEnter"}, {KeyCode::KeypadEquals, "KeypadEquals"},
    {KeyCode::UpArrow, "UpArrow"}, {KeyCode::DownArrow, "DownArrow"},
    {KeyCode::RightArrow, "RightArrow"}, {KeyCode::LeftArrow, "LeftArrow"},
    {KeyCode::Insert, "Insert"}, {KeyCode::Home, "Home"}, {KeyCode::End, "End"},
    {KeyCode::PageUp, "PageUp"}, {KeyCode::PageDown, "PageDown"},
    {KeyCode::F1, "F1"}, {KeyCode::F2, "F2"}, {KeyCode::F3, "F3"}, {KeyCode::F4, "F4"},
    {KeyCode::F5, "F5"}, {KeyCode::F6, "F6"}, {KeyCode::F7, "F7"}, {KeyCode::F8, "F8"},
    {KeyCode::F9, "F9"}, {KeyCode::F10, "F10"}, {KeyCode::F11, "F11"}, {KeyCode::F12, "F12"},
    {KeyCode::F13, "F13"}, {KeyCode::F14, "F14"}, {KeyCode::F15, "F15"},
    {KeyCode::Numlock, "Numlock"}, {KeyCode::CapsLock, "CapsLock"},
    {KeyCode::ScrollLock, "ScrollLock"}, {KeyCode::RightShift, "RightShift"},
    {KeyCode::LeftShift, "LeftShift"}, {KeyCode::RightControl, "RightControl"},
    {KeyCode::LeftControl, "LeftControl"}, {KeyCode::RightAlt, "RightAlt"},
    {KeyCode::LeftAlt, "LeftAlt"}, {KeyCode::RightCommand, "RightCommand"},
    {KeyCode::LeftCommand, "LeftCommand"},
    {KeyCode::Mouse0, "Mouse0"}, {KeyCode::Mouse1, "Mouse1"}, {KeyCode::Mouse2, "Mouse2"},
    {KeyCode::Mouse3, "Mouse3"}, {KeyCode::Mouse4, "Mouse4"}, {KeyCode::Mouse5, "Mouse5"},
    {KeyCode::Mouse6, "Mouse6"},
};

// Each character here doubles as the index of its name: 'a' is 97, so names[97] becomes "a".
constexpr std::string_view kSingleCharacterKeys = "abcdefghijklmnopqrstuvwxyz0123456789";

// Names indexed by code; letters and digits are their own one-character names.
constexpr std::array<std::string_view, kKeyCodeLimit> MakeNames() {
  // Codes that no entry fills keep an empty view, which is what KeyName() returns for them.
  std::array<std::string_view, kKeyCodeLimit> names{};
  for (const NamedKey& key : kNamedKeys) names[std::size_t(key.code)] = key.name;
  for (std::size_t i = 0; i < kSingleCharacterKeys.size(); ++i) {
    names[std::size_t(kSingleCharacterKeys[i])] = kSingleCharacterKeys.substr(i, 1);
  }
  return names;
}

// Built at compile time, so a table code beyond kKeyCodeLimit stops the build instead of writing
// past the array.
constexpr std::array<std::string_view, kKeyCodeLimit> kNames = MakeNames();

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // std::tolower is undefined for negative values, and a plain char may be negative for
           // non-ASCII bytes, hence the casts.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

// The view points into string literals and stays valid for the whole run. Code 0, negative codes
// and codes from kKeyCodeLimit up give an empty view.
std::string_view KeyName(KeyCode code) {
  const int index = int(code);
  if (index <= 0 || index >= kKeyCodeLimit) return {};
  return kNames[std::size_t(index)];
}

std::optional<KeyCode> KeyFromName(std::string_view name) {
  if (name.size() == 1) {
    // "W" and "w" both give the code of 'w', since letter codes are the lower-case characters.
    const char c = char(std::tolower(static_cast<unsigned char>(name[0])));
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return KeyCode(c);
  }
  // "Alpha7" and "7" give the same code, that of the character '7'. KeyName() answers with the
  // short form.
  if (name.size() == 6 && EqualsIgnoringCase(name.substr(0, 5), "Alpha") && name[5] >= '0' &&
      name[5] <= '9') {
    return KeyCode(name[5]);
  }
  // An alias only: KeyName() calls this key "Return".
  if (EqualsIgnoringCase(name, "Enter")) return KeyCode::Return;
  // An exactly spelled name is found here without any case folding; the second pass accepts other
  // spellings such as "leftshift".
  for (const NamedKey& key : kNamedKeys) {
    if (key.name == name) return key.code;
  }
  for (const NamedKey& key : kNamedKeys) {
    if (EqualsIgnoringCase(key.name, name)) return key.code;
  }
  return std::nullopt;
}

}  // namespace hr
