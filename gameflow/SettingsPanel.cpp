/*
 * Carries a setting from its control to the running scene by way of the store. A row writes its
 * value there, then has a panel load all settings again and hand them to the audio, the UI, the
 * renderer, the lights and the touch controls. Because the store is the only link between the two,
 * the write has to come before the apply. Applying is repeatable: values are worked out from
 * defaults or from remembered authored ones, not from what the last apply left behind.
 */
#include "gameflow/SettingsPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/store/Store.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "gameflow/SceneLinks.h"
#include "platform/touch/TouchControls.h"
#include "platform/touch/TouchLayout.h"

using GameSettings::Setting;

// [SECTION] SettingsPanel

void SettingsPanel::OnStart() {
  // A scene starts with the music at its set volume, whatever ducked it in the scene before (the
  // main menu chosen from the paused panel).
  if (hr::AudioSystem* audio = GetRuntime().GetService<hr::AudioSystem>()) {
    audio->SetGroupDuck(hr::AudioGroup::Music, 1.0f);
  }
  ApplyStored();
}

void SettingsPanel::Open() {
  PlayButtonSound();
  gameflow::SetShown(*this, "Panel", Panel, true);
}

void SettingsPanel::Close() {
  PlayButtonSound();
  gameflow::SetShown(*this, "Panel", Panel, false);
}

// Goes by the whole hierarchy, so a panel that is itself active under a hidden parent counts as
// closed, as does an unset one.
bool SettingsPanel::IsOpen() const {
  const hr::GameObject* panel = Panel.Get();
  return panel && panel->IsActiveInHierarchy();
}

void SettingsPanel::PlayButtonSound() {
  if (!buttonSound) return;
  if (hr::AudioSource* source = GetGameObject().GetComponent<hr::AudioSource>()) {
    source->PlayOneShot(buttonSound);
  }
}

void SettingsPanel::ApplyStored() {
  hr::Store* store = gameflow::GetStore(*this, "applying the settings");
  if (!store) return;
  const GameSettings::Values values = GameSettings::Load(*store);
  // Each service is looked up and tested by itself; one that is absent leaves the other settings
  // still applied.
  if (hr::AudioSystem* audio = GetRuntime().GetService<hr::AudioSystem>()) {
    audio->SetGroupVolume(hr::AudioGroup::Music, values.musicVolume);
    audio->SetGroupVolume(hr::AudioGroup::Effects, values.effectsVolume);
  }
  ApplyLooks(values);
  ApplyControls(values);
  // The touch controls read the same switch from the UI, so one call moves both.
  if (hr::UiSystem* ui = GetRuntime().GetService<hr::UiSystem>()) ui->SetSafeAreaEnabled(values.safeArea);
  // The next frame's scene is drawn at this share of the screen's pixels; without a renderer
  // (a test's runtime) there is nothing to apply it to.
  if (hr::RenderSystem* render = GetRuntime().GetService<hr::RenderSystem>()) {
    render->GetRenderer().SetResolutionScale(values.resolutionScale);
  }
}

void SettingsPanel::ApplyLooks(const GameSettings::Values& values) {
  // Only a change of the switch does any work. The member starts as true, so a first apply with
  // shadows on leaves the scene as authored, and a repeated apply while they are off does not scan
  // again.
  if (values.shadows != shadowsOn_) {
    shadowsOn_ = values.shadows;
    if (!shadowsOn_) {
      GetRuntime().ForEach<hr::Light>([&](hr::Light& light) {
        // A directional light that casts no shadow already is not recorded. With three such
        // lights, one authored without shadows, two are recorded and only those two get shadows
        // back.
        if (light.type != hr::LightType::Directional || !light.shadows) return;
        light.shadows = false;
        shadowsTaken_.push_back(&light);
      }, true);
    } else {
      for (const hr::Ref<hr::Light>& taken : shadowsTaken_) {
        // The list holds handles because a light can be destroyed while its shadows are off.
        if (hr::Light* light = taken.Get()) light->shadows = true;
      }
      // Emptied so that the next switch-off starts a fresh record and no light is listed twice.
      shadowsTaken_.clear();
    }
  }
  if (values.effects != effectsOn_) {
    effectsOn_ = values.effects;
    if (!effectsOn_) {
      GetRuntime().ForEach<hr::Light>([&](hr::Light& light) {
        // Directional lights stay lit whatever this switch says; lights already disabled are left
        // out so that switching on does not light them.
        if (light.type == hr::LightType::Directional || !light.IsEnabled()) return;
        light.SetEnabled(false);
        lightsSwitchedOff_.push_back(&light);
      }, true);
    } else {
      for (const hr::Ref<hr::Light>& off : lightsSwitchedOff_) {
        if (hr::Light* light = off.Get()) light->SetEnabled(true);
      }
      lightsSwitchedOff_.clear();
    }
  }
}

void SettingsPanel::ApplyControls(const GameSettings::Values& values) {
  if (hr::TouchControls* touch = GetRuntime().GetService<hr::TouchControls>()) {
    // Scaled from a freshly built default, not from the current value, so repeated applies do not
    // compound: at 0.5, two applies give half the default, not a quarter.
    touch->GetSettings().desktop.mouseSensitivity =
        hr::DesktopSettings{}.mouseSensitivity * values.lookSensitivity;
    // A strength of 0 also turns the slowdown itself off.
    touch->GetSettings().aimSlowdown = values.aimSlowdown > 0.0f;
    touch->GetSettings().aimSlowdownStrength = values.aimSlowdown;
  }
  GetRuntime().ForEach<hr::TouchLayout>([&](hr::TouchLayout& layout) {
    // A layout is recorded only when first met, while its fields still hold the authored values.
    // Recording it again would take a scaled value as authored: 2.0 at a factor of 1.5 becomes
    // 3.0, and the next apply would make it 4.5.
    const bool known = std::any_of(layouts_.begin(), layouts_.end(), [&](const AuthoredLayout& a) {
      return a.layout.Get() == &layout;
    });
    if (!known) layouts_.push_back({&layout, layout.LookSensitivity, layout.LeftHanded});
  }, true);
  for (const AuthoredLayout& authored : layouts_) {
    hr::TouchLayout* layout = authored.layout.Get();
    if (!layout) continue;
    layout->LookSensitivity = authored.lookSensitivity * values.lookSensitivity;
    // The setting mirrors what was authored, so a layout authored left-handed turns right-handed
    // while it is on.
    layout->LeftHanded = values.leftHanded ? !authored.leftHanded : authored.leftHanded;
  }
}

// [SECTION] SettingRow

void SettingRow::OnCreate() {
  // The listeners hold a handle instead of the bare pointer, so a control that outlives its row
  // finds null and does nothing.
  const hr::Ref<SettingRow> self = this;
  if (hr::Slider* slider = Slider.Get()) {
    slider->AddListener([self](float value) {
      // Settings are stored as whole numbers, so the slider is rounded to the nearest: 69.6
      // becomes 70, where a plain cast would give 69.
      if (SettingRow* row = self.Get()) row->Change(int(std::lround(value)));
    });
  }
  if (hr::Toggle* toggle = Toggle.Get()) {
    toggle->AddListener([self](bool on) {
      if (SettingRow* row = self.Get()) row->Change(on ? 1 : 0);
    });
  }
  if (!Slider.Get() && !Toggle.Get()) {
    ReportSkip(*this, "neither Slider nor Toggle is set", "the row");
  }
}

// Reads the store each time the row is enabled, so a value changed while it was hidden shows up.
void SettingRow::OnEnable() { Refresh(); }

void SettingRow::Refresh() {
  hr::Store* store = GetRuntime().GetService<hr::Store>();
  if (!store) return;
  const int value = GameSettings::Read(*store, Setting);
  // Set without notifying, because the listener from OnCreate would otherwise run Change and turn
  // a mere display into a write and a full apply.
  if (hr::Slider* slider = Slider.Get()) slider->SetValueWithoutNotify(float(value));
  if (hr::Toggle* toggle = Toggle.Get()) toggle->SetIsOnWithoutNotify(value != 0);
  ShowValue(value);
}

// Without a store nothing happens beyond the warning: neither the label nor the scene follows the
// control.
void SettingRow::Change(int value) {
  hr::Store* store = gameflow::GetStore(*this, "storing the setting");
  if (!store) return;
  GameSettings::Write(*store, Setting, value);
  // Read back instead of showing the argument, so the label agrees with what a later Refresh will
  // show.
  ShowValue(GameSettings::Read(*store, Setting));
  // The panel above the row comes first; a row placed outside any panel falls back on the first
  // one found in the runtime.
  if (SettingsPanel* panel = GetGameObject().GetComponentInParent<SettingsPanel>()) {
    panel->ApplyStored();
  } else if (SettingsPanel* any = GetRuntime().FindFirst<SettingsPanel>()) {
    any->ApplyStored();
  }
}

// The percent sign is added whatever the setting is, so the label suits slider rows; on a switch
// it would read "1%".
void SettingRow::ShowValue(int value) const {
  hr::Text* label = Value.Get();
  if (!label) return;
  label->SetText(hr::Str(value, "%"));
}

namespace {
// These strings are the registered names of the values, separate from the C++ enumerators, so
// renaming an enumerator alone does not change them.
const hr::EnumRegistration<Setting> kSettings(
    "Setting", {{"MusicVolume", Setting::MusicVolume},
                {"EffectsVolume", Setting::EffectsVolume},
                {"LookSensitivity", Setting::LookSensitivity},
                {"AimSlowdown", Setting::AimSlowdown},
                {"Shadows", Setting::Shadows},
                {"Effects", Setting::Effects},
                {"ResolutionScale", Setting::ResolutionScale},
                {"LeftHanded", Setting::LeftHanded},
                {"SafeArea", Setting::SafeArea}});
const auto kPanelRegistration = hr::Registration<SettingsPanel>("SettingsPanel")
                                    .Field("Panel", &SettingsPanel::Panel)
                                    .Field("buttonSound", &SettingsPanel::buttonSound)
                                    .Operation("Open", &SettingsPanel::Open)
                                    .Operation("Close", &SettingsPanel::Close)
                                    .Operation("ApplyStored", &SettingsPanel::ApplyStored);
const auto kRowRegistration = hr::Registration<SettingRow>("SettingRow")
                                  .Field("Setting", &SettingRow::Setting)
                                  .Field("Slider", &SettingRow::Slider)
                                  .Field("Toggle", &SettingRow::Toggle)
                                  .Field("Value", &SettingRow::Value)
                                  .Operation("Refresh", &SettingRow::Refresh)
                                  .Operation("Change", &SettingRow::Change);
}  // namespace
