/*
 * Checks that a skin's unlock key is a fixed prefix plus the plain decimal number, over the whole
 * int range.
 */
#include "gameflow/PersistentKeys.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Evaluated by the compiler, so SkinUnlockKey has to stay constexpr.
static_assert(PersistentKeys::SkinUnlockKey(3).View() == "SelectedTexture3");

TEST(PersistentKeys, SkinUnlockKeyIsThePrefixFollowedByTheDecimalNumber) {
  const struct {
    int skin;
    const char* key;
  } cases[] = {
    {0, "SelectedTexture0"},
    {5, "SelectedTexture5"},
    {8, "SelectedTexture8"},
    {10, "SelectedTexture10"},  // no padding, no separator
    {-1, "SelectedTexture-1"},  // a hand-edited skin index still gives a well-formed key
    {INT_MAX, "SelectedTexture2147483647"},
    {INT_MIN, "SelectedTexture-2147483648"},
  };
  // The same function is called at run time here, and its result is converted to a std::string.
  for (const auto& testCase : cases) {
    EXPECT_EQ(std::string(PersistentKeys::SkinUnlockKey(testCase.skin)), testCase.key);
  }
}

}  // namespace
