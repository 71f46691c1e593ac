// A small title screen built in code: the main-scene controller with its panels and loading bar,
// the click-sound object, and a level selection of any size. Scene 1 (the game) is an empty
// scene whose loads are recorded.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/store/Store.h"
#include "frontend/LevelSelection.h"
#include "frontend/MainScene_PP.h"
#include "platform/ads/AdvertisingBridge.h"

namespace frontend_test {

using namespace hr;

// What a test may change before the title screen is built.
struct TitleSetup {
  int levelCount = 10;
  int missionCount = 2;
  std::vector<int> thresholds{3, 8};
  int lockCount = -1;          // LevelLocks entries; -1: one per level
  int missionLockCount = -1;   // MissionLocks entries; -1: one per mission
  bool withClickSound = true;
  bool withSlider = true;
  float sliderValue = 0.0f;    // the loading bar's value in the scene data
  // Changes to the built scene before it is created.
  std::function<void(Scene&)> decorate;
};

class TitleScreenTest : public ::testing::Test {
protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override;
  void TearDown() override;

  // Loads the title screen (scene 0) and runs its first frame.
  void LoadTitle();
  // Runs frames for `seconds`.
  void Advance(float seconds);

  GameObject* Find(std::string_view path) const { return runtime.FindPath(path); }
  bool Shown(std::string_view path) const;
  // The button on the object at `path` is interactable.
  bool Interactable(std::string_view path) const;
  MainScene_PP& Main() const { return *MainScene_PP::instance; }
  LevelSelection& Selection() const;
  AdvertisingBridge& Bridge() { return AdvertisingBridge::Ensure(runtime); }
  int Warnings(std::string_view text) const;
  int LogCount(std::string_view line) const;

  TitleSetup setup;
  std::vector<std::string> loads;  // every scene request after the title screen's own
  AudioSystem audio{AudioSystemOptions{AudioOutput::Headless}};
  Store store;
  Runtime runtime;

private:
  void Build(Scene& scene);
  AdSettings savedAds_;
};

}  // namespace frontend_test
