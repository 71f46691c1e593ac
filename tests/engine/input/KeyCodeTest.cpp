/*
 * Pins the number behind each listed key code and the two-way mapping between codes and names.
 * KeyName gives a code one spelling, or an empty string if it has none. KeyFromName reads text
 * back more loosely, taking "W" and "w" alike.
 */
#include "engine/input/KeyCode.h"

#include <gtest/gtest.h>

namespace hr {
namespace {

// Literal numbers make a renumbered enumerator fail here. The order can surprise: RightShift is
// 303, just below LeftShift at 304.
TEST(KeyCodeTest, CodesAreStable) {
  const std::pair<KeyCode, int> cases[] = {
      {KeyCode::A, 97},          {KeyCode::W, 119},         {KeyCode::Alpha0, 48},
      {KeyCode::Alpha9, 57},     {KeyCode::Space, 32},      {KeyCode::Escape, 27},
      {KeyCode::Return, 13},     {KeyCode::Backspace, 8},   {KeyCode::Tab, 9},
      {KeyCode::UpArrow, 273},   {KeyCode::DownArrow, 274}, {KeyCode::RightArrow, 275},
      {KeyCode::LeftArrow, 276}, {KeyCode::F1, 282},        {KeyCode::F15, 296},
      {KeyCode::LeftShift, 304}, {KeyCode::RightShift, 303}, {KeyCode::LeftControl, 306},
      {KeyCode::LeftAlt, 308},   {KeyCode::Mouse0, 323},    {KeyCode::Mouse1, 324},
      {KeyCode::Mouse2, 325},
  };
  for (const auto& [key, code] : cases) EXPECT_EQ(int(key), code) << KeyName(key);
  EXPECT_EQ(MouseButtonKey(0), KeyCode::Mouse0);
}

TEST(KeyCodeTest, EveryNamedKeyRoundTrips) {
  int named = 0;
  for (int code = 1; code < kKeyCodeLimit; ++code) {
    const std::string_view name = KeyName(KeyCode(code));
    // Codes have gaps, so unnamed ones are skipped.
    if (name.empty()) continue;
    ++named;
    // Two codes sharing a name would fail here, since a name can lead back to just one of them.
    EXPECT_EQ(KeyFromName(name), KeyCode(code)) << name;
  }
  // Without this count, a KeyName that returned nothing would skip every code and pass.
  EXPECT_GT(named, 100);  // letters, digits, arrows, F keys, modifiers, mouse buttons...
}

TEST(KeyCodeTest, NamesReadAsThePlayerWritesThem) {
  const std::pair<std::string_view, KeyCode> cases[] = {
      {"w", KeyCode::W},          {"W", KeyCode::W},           {"a", KeyCode::A},
      {"s", KeyCode::S},          {"d", KeyCode::D},           {"0", KeyCode::Alpha0},
      {"Alpha7", KeyCode::Alpha7}, {"Space", KeyCode::Space},  {"space", KeyCode::Space},
      {"Escape", KeyCode::Escape}, {"Enter", KeyCode::Return}, {"Mouse0", KeyCode::Mouse0},
      {"leftshift", KeyCode::LeftShift}, {"F12", KeyCode::F12},
  };
  for (const auto& [name, key] : cases) EXPECT_EQ(KeyFromName(name), key) << name;
  EXPECT_EQ(KeyName(KeyCode::W), "w");
  EXPECT_EQ(KeyName(KeyCode::Alpha3), "3");
  EXPECT_EQ(KeyName(KeyCode::Mouse0), "Mouse0");

  // Near misses must fail: nothing is trimmed or matched by prefix.
  for (std::string_view unknown : {"", "ww", "Mouse9", "F16", "Alpha", "Space "}) {
    EXPECT_FALSE(KeyFromName(unknown)) << unknown;
  }
  EXPECT_EQ(KeyName(KeyCode(200)), "");
  EXPECT_EQ(KeyName(KeyCode(-5)), "");
  EXPECT_EQ(KeyName(KeyCode(100000)), "");
}

}  // namespace
}  // namespace hr
