#include "gameflow/GameSettings.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Str.h"
#include "engine/store/Store.h"
#include "gameflow/PersistentKeys.h"

namespace GameSettings {

const std::array<KeySpec, kSettingCount>& Specs() {
  using namespace PersistentKeys;
  static const std::array<KeySpec, kSettingCount> kSpecs = {{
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
  return kSpecs;
}

const KeySpec& SpecOf(Setting setting) { return Specs()[std::size_t(setting)]; }

int Encode(const KeySpec& spec, int value) {
  value = std::clamp(value, spec.min, spec.max);
  if (value == spec.defaultValue) return 0;
  if (value == 0 && spec.zeroStoredAsMinusOne) return -1;
  return value;
}

int Decode(const KeySpec& spec, int stored, bool& clamped) {
  clamped = false;
  if (stored == 0) return spec.defaultValue;
  if (stored == -1 && spec.zeroStoredAsMinusOne) return 0;
  // 0 is not stored as itself, so the lowest stored value of a range from 0 is 1.
  const int low = spec.min == 0 && spec.zeroStoredAsMinusOne ? 1 : spec.min;
  if (stored >= low && stored <= spec.max) return stored;
  clamped = true;
  if (stored > spec.max) return spec.max;
  return spec.zeroStoredAsMinusOne && stored < 0 ? 0 : spec.min;
}

int Read(hr::Store& store, Setting setting) {
  const KeySpec& spec = SpecOf(setting);
  const int stored = store.GetInt(spec.key);
  bool clamped = false;
  const int value = Decode(spec, stored, clamped);
  if (clamped) {
    hr::Log::WarnOnce(hr::Str("settings ", spec.key),
                      hr::Str("settings: stored ", spec.key, " ", stored, " is out of range (",
                              spec.min, " to ", spec.max, "); using ", value));
    store.SetInt(spec.key, Encode(spec, value));
  }
  return value;
}

void Write(hr::Store& store, Setting setting, int value) {
  const KeySpec& spec = SpecOf(setting);
  store.SetInt(spec.key, Encode(spec, value));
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
