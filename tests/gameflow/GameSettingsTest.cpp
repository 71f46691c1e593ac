// The settings' keys: what each value is stored as (0 for the default, -1 for a real 0), and what
// a stored number reads back as, out-of-range ones clamped, written back and said once.
#include "gameflow/GameSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Light.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/NullWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Store.h"
#include "engine/ui/UiSystem.h"
#include "gameflow/SettingsPanel.h"

namespace {

using GameSettings::Setting;

// Gives each test a new store held in memory and an empty log, so neither stored values nor
// warnings carry over from the test before.
class GameSettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    hr::Log::SetEcho(false);
    hr::Log::ClearHistory();
    store.OpenInMemory();
  }
  // The echo switch is shared by the process, so it is turned back on for whatever runs next.
  void TearDown() override { hr::Log::SetEcho(true); }
  // Counts from the last clearing of the history, which one test below does for each case.
  int Warnings() const {
    int count = 0;
    for (const std::string& line : hr::Log::History()) count += line.starts_with("[warning]");
    return count;
  }
  hr::Store store;
};

TEST_F(GameSettingsTest, EveryKeyIsItsOwnAndAnEmptyStoreReadsTheDefaults) {
  std::set<std::string> keys;
  for (const GameSettings::KeyRule& rule : GameSettings::Rules()) {
    // The set refuses a key it already holds, so two settings that share one, and would overwrite
    // each other, fail here.
    EXPECT_TRUE(keys.insert(std::string(rule.key)).second) << rule.key;
    // A default outside its own range would be clamped away from the default as soon as it was
    // written.
    EXPECT_GE(rule.defaultValue, rule.min) << rule.key;
    EXPECT_LE(rule.defaultValue, rule.max) << rule.key;
  }
  const GameSettings::Values values = GameSettings::Load(store);
  EXPECT_FLOAT_EQ(values.musicVolume, 0.7f);
  EXPECT_FLOAT_EQ(values.effectsVolume, 1.0f);
  EXPECT_FLOAT_EQ(values.lookSensitivity, 1.0f);
  EXPECT_TRUE(values.shadows);
  EXPECT_TRUE(values.effects);
  EXPECT_FLOAT_EQ(values.resolutionScale, 1.0f);
  EXPECT_FALSE(values.leftHanded);
  EXPECT_EQ(store.Size(), 0u) << "reading the defaults writes nothing";
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(GameSettingsTest, WrittenValuesAreStoredSoThatZeroIsTheDefault) {
  struct Case {
    Setting setting;
    int value;
    int stored;
    int readBack;
  };
  // A value is clamped first and then coded: the default becomes 0, a 0 that is not the default
  // becomes -1, and anything else is stored as it is. Music at 130 is cut to 100, which is not its
  // default of 70, so 100 is stored. LeftHanded has 0 as its default, so its 0 needs no -1.
  const Case cases[] = {
      {Setting::MusicVolume, 70, 0, 70},       // the default
      {Setting::MusicVolume, 35, 35, 35},
      {Setting::MusicVolume, 0, -1, 0},        // off is not the default
      {Setting::MusicVolume, 130, 100, 100},   // clamped
      {Setting::LookSensitivity, 100, 0, 100},
      {Setting::LookSensitivity, 10, 25, 25},  // clamped up
      {Setting::Shadows, 0, -1, 0},
      {Setting::Shadows, 1, 0, 1},
      {Setting::LeftHanded, 1, 1, 1},
      {Setting::LeftHanded, 0, 0, 0},
      {Setting::SafeArea, 1, 1, 1},            // off is the default
      {Setting::SafeArea, 0, 0, 0},
      {Setting::ResolutionScale, 75, 75, 75},
  };
  for (const Case& c : cases) {
    const GameSettings::KeyRule& rule = GameSettings::RuleOf(c.setting);
    SCOPED_TRACE(std::string(rule.key) + " " + std::to_string(c.value));
    GameSettings::Write(store, c.setting, c.value);
    // Checks the raw number as well as the reading, since a wrong code could still read back
    // correctly through the same rules.
    EXPECT_EQ(store.GetInt(rule.key), c.stored);
    EXPECT_EQ(GameSettings::Read(store, c.setting), c.readBack);
  }
  EXPECT_EQ(Warnings(), 0) << "what the game writes is always in range";
}

TEST_F(GameSettingsTest, AStoredValueOutOfRangeIsClampedWrittenBackAndSaidOnce) {
  struct Case {
    Setting setting;
    int stored;
    int readBack;
    int storedAfter;
  };
  // One setting per case: the line is said once per key and run.
  const Case cases[] = {
      {Setting::EffectsVolume, 250, 100, 0},     // 100 is the default: stored as 0 again
      {Setting::MusicVolume, -7, 0, -1},         // below off: off
      {Setting::LookSensitivity, 5, 25, 25},     // under the least sensitivity
      {Setting::AimSlowdown, 9000, 100, 0},
      {Setting::Shadows, 2, 1, 0},
      {Setting::Effects, -9, 0, -1},
      {Setting::ResolutionScale, 20, 50, 50},
      {Setting::LeftHanded, 3, 1, 1},
  };
  for (const Case& c : cases) {
    const GameSettings::KeyRule& rule = GameSettings::RuleOf(c.setting);
    SCOPED_TRACE(std::string(rule.key) + " " + std::to_string(c.stored));
    // Cleared for each case, so the warning count below covers both readings of this one setting.
    hr::Log::ClearHistory();
    // Goes round GameSettings::Write, which would have clamped the number before it reached the
    // store.
    store.SetInt(rule.key, c.stored);
    EXPECT_EQ(GameSettings::Read(store, c.setting), c.readBack);
    EXPECT_EQ(store.GetInt(rule.key), c.storedAfter);
    // The second reading finds the corrected number, so it gives the same value and adds no
    // warning.
    EXPECT_EQ(GameSettings::Read(store, c.setting), c.readBack);
    EXPECT_EQ(Warnings(), 1);
  }
  // Checks the text of the last case in the table, so a row added after LeftHanded has to change
  // this line too.
  EXPECT_EQ(hr::Log::History().back(),
            "[warning] settings: stored SettingsLeftHanded 3 is out of range (0 to 1); using 1");
}

// [SECTION] Applied to the running game


TEST_F(GameSettingsTest, ThePanelAppliesTheStoredSettingsAndRestoresWhatTheSceneAuthored) {
  hr::Runtime runtime;
  // The panel is given no store of its own; it finds this one through the runtime.
  runtime.SetService<hr::Store>(&store);
  hr::AudioSystem audio(hr::AudioSystemOptions{.output = hr::AudioOutput::Headless});
  audio.AttachTo(runtime);
  hr::Scene& scene = runtime.CreateActiveScene("settings");
  hr::Light* sun = scene.CreateObject("Sun")->AddComponent<hr::Light>();
  sun->type = hr::LightType::Directional;
  sun->shadows = true;
  // A directional light without shadows, to show later that turning shadows on does not give them
  // to a light that never had them.
  hr::Light* shadowless = scene.CreateObject("Second Sun")->AddComponent<hr::Light>();
  shadowless->type = hr::LightType::Directional;
  hr::Light* lamp = scene.CreateObject("Lamp")->AddComponent<hr::Light>();
  hr::Light* alarm = scene.CreateObject("Alarm Lamp")->AddComponent<hr::Light>();
  alarm->SetEnabled(false);  // the game's own: it lights when the alarm goes
  // Created before the panel applies anything, because the safe area setting acts on it.
  hr::UiSystem ui(runtime);
  SettingsPanel* panel = scene.CreateObject("Settings")->AddComponent<SettingsPanel>();

  GameSettings::Write(store, Setting::MusicVolume, 40);
  GameSettings::Write(store, Setting::SafeArea, 1);
  // Stored as -1, because 0 would mean the default of full volume. The 0.0 checked below shows
  // that the code is undone on the way to the audio system.
  GameSettings::Write(store, Setting::EffectsVolume, 0);
  GameSettings::Write(store, Setting::Shadows, 0);
  GameSettings::Write(store, Setting::Effects, 0);
  panel->ApplyStored();
  EXPECT_FLOAT_EQ(audio.GetGroupVolume(hr::AudioGroup::Music), 0.4f);
  EXPECT_FLOAT_EQ(audio.GetGroupVolume(hr::AudioGroup::Effects), 0.0f);
  EXPECT_FALSE(sun->shadows);
  EXPECT_FALSE(lamp->IsEnabled());
  EXPECT_TRUE(shadowless->IsEnabled()) << "only point lights are effects";
  EXPECT_TRUE(ui.IsSafeAreaEnabled());

  // On is the default for both, so each is stored as 0, and the panel has to take that as on. It
  // restores the lights from what it changed itself, not by switching every light on.
  GameSettings::Write(store, Setting::Shadows, 1);
  GameSettings::Write(store, Setting::Effects, 1);
  GameSettings::Write(store, Setting::SafeArea, 0);
  panel->ApplyStored();
  EXPECT_FALSE(ui.IsSafeAreaEnabled());
  EXPECT_TRUE(sun->shadows);
  EXPECT_FALSE(shadowless->shadows) << "what the scene authored";
  EXPECT_TRUE(lamp->IsEnabled());
  EXPECT_FALSE(alarm->IsEnabled()) << "only what the settings switched off comes back";

  lamp->SetEnabled(false);  // the game switches a lamp off; a change of volume leaves it so
  GameSettings::Write(store, Setting::MusicVolume, 50);
  // Effects were already on, so this call has nothing to restore. If it switched lamps on each
  // time, moving the volume slider would undo what the game did.
  panel->ApplyStored();
  EXPECT_FALSE(lamp->IsEnabled());
  // The runtime is local and is destroyed before the fixture's store. With the service emptied
  // first, nothing that runs in its teardown reaches the store through it.
  runtime.SetService<hr::Store>(nullptr);
}

TEST_F(GameSettingsTest, ThePanelSetsTheRenderersResolutionScaleAtOnce) {
  hr::Runtime runtime;
  runtime.SetService<hr::Store>(&store);
  std::unique_ptr<hr::NullWindow> window = hr::CreateNullWindow({.width = 320, .height = 200});
  // The renderer takes the window, and the render system takes the runtime and the renderer, so
  // they are declared in this order and destroyed in reverse.
  hr::NullRenderer renderer(*window);
  hr::RenderSystem render(runtime, renderer);
  hr::Scene& scene = runtime.CreateActiveScene("settings");
  SettingsPanel* panel = scene.CreateObject("Settings")->AddComponent<SettingsPanel>();
  GameSettings::Write(store, Setting::ResolutionScale, 60);
  panel->ApplyStored();
  // The setting is a percentage and the renderer takes a fraction: 60 becomes 0.6. No frame is run
  // in between, so the panel itself has to pass the value on.
  EXPECT_FLOAT_EQ(renderer.GetResolutionScale(), 0.6f);
  // 100 is the default and is stored as 0, so this also shows that a stored 0 reaches the renderer
  // as 1.0 and not as a scale of nothing.
  GameSettings::Write(store, Setting::ResolutionScale, 100);
  panel->ApplyStored();
  EXPECT_FLOAT_EQ(renderer.GetResolutionScale(), 1.0f);
  runtime.SetService<hr::Store>(nullptr);
}

}  // namespace
