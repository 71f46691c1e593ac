// Every key the game keeps in the persistent store, in one place. Values are 32-bit integers and
// an absent key reads as 0.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace PersistentKeys {

// Highest level index the player may choose; levels 0 to this value are open.
inline constexpr std::string_view kUnlocked = "Unlocked";
// The level index that play continues with; the main scene copies it into the current level.
inline constexpr std::string_view kCurrentMission = "CurrentMission";
// The chosen character skin, 0 to 8. Also the prefix of the per-skin unlock keys below.
inline constexpr std::string_view kSelectedTexture = "SelectedTexture";
// The last stepped environment look, 0 to the number of looks - 1.
inline constexpr std::string_view kEnvSelectedTexture = "EnvSelectedTexture";
// 1: the player has rated the game with 4 or 5 stars.
inline constexpr std::string_view kRated = "Rated";
// How often the in-game rating panel was closed without a top rating.
inline constexpr std::string_view kRateSeen = "RateSeen";
// How many levels were won (their success came due); the in-game rating is offered on every
// second one.
inline constexpr std::string_view kLevelsWon = "LevelsWon";
// 1: the program was last quit from inside a level.
inline constexpr std::string_view kInventoryStoredToLoad = "InventoryStoredToLoad";
// The consent dialog's default answer key: 1 agreed to personalised adverts, 0 declined.
inline constexpr std::string_view kResultGdpr = "result_gdpr";
// 1: the consent question has been answered; later starts skip the dialog.
inline constexpr std::string_view kFirstTime = "firstTime";

class ComposedKey;
constexpr ComposedKey SkinUnlockKey(int skin);

// A key built in place, without allocating: the skin buttons build one every frame.
class ComposedKey {
public:
  constexpr std::string_view View() const { return {text_.data(), length_}; }
  constexpr operator std::string_view() const { return View(); }

private:
  friend constexpr ComposedKey SkinUnlockKey(int skin);

  // `prefix` followed directly by `number` in decimal digits (a minus sign first when negative).
  constexpr ComposedKey(std::string_view prefix, int number) {
    for (const char c : prefix) text_[length_++] = c;
    // Digits are taken from the negative side so that the lowest int needs no special case.
    int rest = number < 0 ? number : -number;
    std::array<char, 11> digits{};
    std::size_t digitCount = 0;
    do {
      digits[digitCount++] = static_cast<char>('0' - rest % 10);
      rest /= 10;
    } while (rest != 0);
    if (number < 0) text_[length_++] = '-';
    while (digitCount > 0) text_[length_++] = digits[--digitCount];
  }

  static constexpr std::size_t kCapacity = 32;
  static_assert(
    kSelectedTexture.size() + 11 <= kCapacity, "the prefix and an int's 11 characters must fit");
  std::array<char, kCapacity> text_{};
  std::size_t length_ = 0;
};

// The key whose value 1 marks a skin as unlocked by a rewarded video: "SelectedTexture3" for 3.
constexpr ComposedKey SkinUnlockKey(int skin) { return ComposedKey(kSelectedTexture, skin); }

}  // namespace PersistentKeys
