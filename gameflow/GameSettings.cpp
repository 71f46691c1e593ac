/*
 * Translates the player's settings between their values and the integers in the store, using one
 * table of keys, ranges and defaults. Write encodes and Read decodes by the same rule; Load reads
 * the nine settings, turning percents into factors and switches into booleans.
 */
#include "gameflow/GameSettings.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Str.h"
#include "engine/store/Store.h"
#include "gameflow/PersistentKeys.h"

namespace GameSettings {

const std::array<KeyRule, kSettingCount>& Rules() {
  using namespace PersistentKeys;
  // RuleOf indexes this table by the enum's number, so a row out of place would give a setting
  // another one's key and range.
  static const std::array<KeyRule, kSettingCount> kRules = {{
      {kSettingsMusicVolume, 0, 100, 70, true},
      {kSettingsEffectsVolume, 0, 100, 100, true},
      {kSettingsLookSensitivity, 25, 300, 100, false},
      {kSettingsAimSlowdown, 0, 100, 100, true},
      {kSettingsShadows, 0, 1, 1, true},
      {kSettingsEffects, 0, 1, 1, true},
      {kSettingsResolutionScale, 50, 100, 100, false},
      {kSettingsLeftHanded, 0, 1, 0, true},
      {kSettingsSafeArea, 0, 1, 0, true},
  }};
  return kRules;
}

const KeyRule& RuleOf(Setting setting) { return Rules()[std::size_t(setting)]; }

int Encode(const KeyRule& rule, int value) {
  value = std::clamp(value, rule.min, rule.max);
  // Tested before the zero case: LeftHanded 0 is its default and is stored as 0, while MusicVolume
  // 0 becomes -1 and 70 becomes 0.
  if (value == rule.defaultValue) return 0;
  if (value == 0 && rule.zeroStoredAsMinusOne) return -1;
  return value;
}

int Decode(const KeyRule& rule, int stored, bool& clamped) {
  clamped = false;
  if (stored == 0) return rule.defaultValue;
  if (stored == -1 && rule.zeroStoredAsMinusOne) return 0;
  // 0 is not stored as itself, so the lowest stored value of a range from 0 is 1.
  const int low = rule.min == 0 && rule.zeroStoredAsMinusOne ? 1 : rule.min;
  if (stored >= low && stored <= rule.max) return stored;
  clamped = true;
  if (stored > rule.max) return rule.max;
  // A volume stored as -5 gives 0; LookSensitivity stored as 10 gives its minimum, 25.
  return rule.zeroStoredAsMinusOne && stored < 0 ? 0 : rule.min;
}

int Read(hr::Store& store, Setting setting) {
  const KeyRule& rule = RuleOf(setting);
  const int stored = store.GetInt(rule.key);
  bool clamped = false;
  const int value = Decode(rule, stored, clamped);
  if (clamped) {
    hr::Log::WarnOnce(hr::Str("settings ", rule.key),
                      hr::Str("settings: stored ", rule.key, " ", stored, " is out of range (",
                              rule.min, " to ", rule.max, "); using ", value));
    // Encoded again, not stored raw: EffectsVolume 150 is clamped to 100, its default, and so goes
    // back as 0.
    store.SetInt(rule.key, Encode(rule, value));
  }
  return value;
}

void Write(hr::Store& store, Setting setting, int value) {
  const KeyRule& rule = RuleOf(setting);
  store.SetInt(rule.key, Encode(rule, value));
}

Values Load(hr::Store& store) {
  const auto percent = [&](Setting setting) { return float(Read(store, setting)) / 100.0f; };
  Values values;
  values.musicVolume = percent(Setting::MusicVolume);
  values.effectsVolume = percent(Setting::EffectsVolume);
  values.lookSensitivity = percent(Setting::LookSensitivity);
  values.aimSlowdown = percent(Setting::AimSlowdown);
  values.shadows = Read(store, Setting::Shadows) != 0;
  values.effects = Read(store, Setting::Effects) != 0;
  values.resolutionScale = percent(Setting::ResolutionScale);
  values.leftHanded = Read(store, Setting::LeftHanded) != 0;
  values.safeArea = Read(store, Setting::SafeArea) != 0;
  return values;
}

}  // namespace GameSettings
