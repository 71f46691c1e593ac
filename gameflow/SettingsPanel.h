// The settings screen, opened from the title screen and from the pause panel, and the rows on it.
// Each row shows one setting from the store and writes it back as it changes; the panel applies
// every change at once, and applies what is stored whenever its scene starts.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "gameflow/GameSettings.h"

namespace hr {
class Light;
class Slider;
class Text;
class Toggle;
class TouchLayout;
}  // namespace hr

class SettingsPanel : public hr::Component {
public:
  // [SECTION] Set in the scene
  hr::Ref<hr::GameObject> Panel;  // the part shown while open
  hr::AudioClipPtr buttonSound;   // played on opening and closing, on this object's audio source

  // [SECTION] Operations (buttons)
  void Open();
  void Close();
  bool IsOpen() const;

  // Applies the stored settings now: the music and effects volumes, the look sensitivity and the
  // handedness of the touch controls, the safe area, the scene's shadows and point lights, and
  // the renderer's resolution scale.
  void ApplyStored();

  void OnStart() override;

private:
  void PlayButtonSound();
  void ApplyLooks(const GameSettings::Values& values);
  void ApplyControls(const GameSettings::Values& values);

  // The lights these settings switched off, so that switching them on again restores those and
  // no other (the game switches lights of its own, an alarm's say).
  bool shadowsOn_ = true;
  bool effectsOn_ = true;
  std::vector<hr::Ref<hr::Light>> shadowsTaken_;
  std::vector<hr::Ref<hr::Light>> lightsSwitchedOff_;
  // What the scene authored on its touch layouts, met the first time the settings were applied.
  struct AuthoredLayout {
    hr::Ref<hr::TouchLayout> layout;
    float lookSensitivity;
    bool leftHanded;
  };
  std::vector<AuthoredLayout> layouts_;
};

// One row of the settings screen: a slider (percent settings) or a toggle (switches), and an
// optional label that shows a slider's value ("70%").
class SettingRow : public hr::Component {
public:
  // [SECTION] Set in the scene
  GameSettings::Setting Setting = GameSettings::Setting::MusicVolume;
  hr::Ref<hr::Slider> Slider;
  hr::Ref<hr::Toggle> Toggle;
  hr::Ref<hr::Text> Value;

  // Shows the stored value on the control and the label, without writing anything.
  void Refresh();
  // Stores `value` for this row's setting and has the panel above apply it.
  void Change(int value);

  void OnCreate() override;
  void OnEnable() override;

private:
  void ShowValue(int value) const;
};
