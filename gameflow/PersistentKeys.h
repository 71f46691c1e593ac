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

// [SECTION] The player's settings (GameSettings.h): percent values and switches, each stored so
// that 0 means the default; where 0 is itself a value (off) it is stored as -1.
// Music volume 0..100 %, default 70.
inline constexpr std::string_view kSettingsMusicVolume = "SettingsMusicVolume";
// Sound effects volume 0..100 %, default 100.
inline constexpr std::string_view kSettingsEffectsVolume = "SettingsEffectsVolume";
// Look sensitivity 25..300 % of the controls' own, default 100 (not stored as -1: 0 is no value).
inline constexpr std::string_view kSettingsLookSensitivity = "SettingsLookSensitivity";
// Aim slowdown 0..100 % of the touch layer's, default 100.
inline constexpr std::string_view kSettingsAimSlowdown = "SettingsAimSlowdown";
// Shadows: 1 on (default), 0 off.
inline constexpr std::string_view kSettingsShadows = "SettingsShadows";
// Light effects (the scenes' point lights): 1 on (default), 0 off.
inline constexpr std::string_view kSettingsEffects = "SettingsEffects";
// Resolution scale 50..100 %, default 100.
inline constexpr std::string_view kSettingsResolutionScale = "SettingsResolutionScale";
// Left-handed touch layout: 1 mirrored, 0 as authored (default).
inline constexpr std::string_view kSettingsLeftHanded = "SettingsLeftHanded";
// Safe area: 1 the UI and the touch controls kept clear of a notch and the rounded corners, 0 the
// full screen (default).
inline constexpr std::string_view kSettingsSafeArea = "SettingsSafeArea";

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
