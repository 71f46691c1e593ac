#include "engine/ui/text/Utf8.h"

#include <gtest/gtest.h>

namespace hr {
namespace {

std::u32string Decode(std::string_view text) {
  std::vector<char32_t> out;
  DecodeUtf8(text, out);
  return std::u32string(out.begin(), out.end());
}

TEST(Utf8Test, DecodesEveryLength) {
  EXPECT_EQ(Decode("Az"), U"Az");
  EXPECT_EQ(Decode("\xC3\xA9"), U"\u00E9");
  EXPECT_EQ(Decode("坏蛋在大楼里"), U"坏蛋在大楼里");
  EXPECT_EQ(Decode("\xF0\x9F\x98\x80"), U"\U0001F600");
  EXPECT_EQ(Decode(std::string_view("a\0b", 3)), std::u32string(U"a\0b", 3));
}

TEST(Utf8Test, IllFormedBytesBecomeOneReplacementEach) {
  constexpr char32_t R = kReplacementCharacter;
  const std::pair<std::string_view, std::u32string> cases[] = {
      {"\x80", {R}},                                // stray continuation byte
      {"\xBF\x80", {R, R}},
      {"\xC0\xAF", {R, R}},                         // overlong '/': C0 never starts a sequence
      {"\xE0\x80\xAF", {R, R, R}},                  // overlong three-byte form
      {"\xED\xA0\x80", {R, R, R}},                  // a UTF-16 surrogate
      {"\xF4\x90\x80\x80", {R, R, R, R}},           // past U+10FFFF
      {"\xF5\x80", {R, R}},
      {"\xFF", {R}},
      {"\xE4\xBD", {R}},                            // cut short at the end: one replacement
      {"\xE4\xBDZ", {R, U'Z'}},                     // cut short before a letter: the letter stays
      {"\xF0\x9F\x98", {R}},
      {"a\xC3", {U'a', R}},
  };
  for (const auto& [bytes, expected] : cases) {
    EXPECT_EQ(Decode(bytes), expected) << testing::PrintToString(std::string(bytes));
  }
}

}  // namespace
}  // namespace hr
