// The player's settings: nine integers in the persistent store, each under a key of its own and
// encoded so that 0 (what an absent key reads) means the default. Read through here, a stored
// value out of range is clamped, written back and logged once.
#pragma once

#include <array>
#include <string_view>

namespace hr {
class Store;
}

namespace GameSettings {

enum class Setting {
  MusicVolume,      // percent, 0 to 100
  EffectsVolume,    // percent, 0 to 100
  LookSensitivity,  // percent of the controls' own sensitivity, 25 to 300
  AimSlowdown,      // percent of the touch layer's slowdown while aiming, 0 to 100
  Shadows,          // 1 on, 0 off
  Effects,          // the scene's point lights: 1 on, 0 off
  ResolutionScale,  // percent of the screen's resolution drawn, 50 to 100
  LeftHanded,       // 1: the touch layout mirrored, 0 as authored
  SafeArea,         // 1: the UI and the touch controls kept inside the safe area, 0 the full screen
};
inline constexpr int kSettingCount = 9;

// How one setting is kept. Values from `min` to `max` are stored as they are, the default as 0;
// where 0 is itself a value (a volume off, a switch off) it is stored as -1.
struct KeyRule {
  std::string_view key;
  int min;
  int max;
  int defaultValue;
  bool zeroStoredAsMinusOne;
};

// Every setting's key and range, in the order of Setting.
const std::array<KeyRule, kSettingCount>& Rules();
const KeyRule& RuleOf(Setting setting);

// The setting's value (min..max) from what `store` holds. An out-of-range stored value is
// clamped into range, written back and reported in one line the first time it is met.
int Read(hr::Store& store, Setting setting);
// Stores `value` after clamping it into min..max: the default as 0, 0 as -1 where that applies.
void Write(hr::Store& store, Setting setting, int value);

// The encoding itself, for tests and the docs: what is stored for a value, and the value a
// stored number stands for (clamped; `clamped` says whether it had to be).
int Encode(const KeyRule& rule, int value);
int Decode(const KeyRule& rule, int stored, bool& clamped);

// Every setting decoded, as the game applies them.
struct Values {
  float musicVolume = 0.7f;      // 0..1
  float effectsVolume = 1.0f;    // 0..1
  float lookSensitivity = 1.0f;  // multiplier on the authored sensitivity
  float aimSlowdown = 1.0f;      // multiplier on the touch layer's slowdown, 0 = none
  bool shadows = true;
  bool effects = true;
  float resolutionScale = 1.0f;  // 0.5..1
  bool leftHanded = false;
  bool safeArea = false;
};
Values Load(hr::Store& store);

}  // namespace GameSettings
