// A small game scene built in code, the way the scene file lays it out: the three controllers,
// the panels, five play positions with their intros and object groups, four player models and a
// stand-in objective handler. Scene loads (restart, next level, main menu) rebuild it.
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
#include "gameflow/GameDialogs_QM5.h"
#include "gameflow/GameManager_QM5.h"
#include "gameflow/LevelIntro.h"
#include "gameflow/MissionController.h"
#include "gameflow/ObjectiveHandlerBase.h"
#include "platform/ads/AdvertisingBridge.h"

namespace gameflow_test {

using namespace hr;

// Stands in for the missions' objective handler: counts the set-up calls.
class FakeObjectiveHandler : public ObjectiveHandlerBase {
public:
  int preObjectiveCalls = 0;
  int initCalls = 0;
  void PreObjective() override { ++preObjectiveCalls; }
  void InitObjeiveMech() override { ++initCalls; }
};

// What a test may change before the scene is built.
struct SceneSetup {
  std::vector<int> levelsOrder{0, 1, 2, 3, 4};
  int levelCount = 5;
  // Shot lengths of every intro, and its `delay`.
  std::vector<float> shotSeconds{1.0f};
  float introSeconds = 2.0f;
  bool withObjectiveHandler = true;
  // Adds to the scene before it is created (more objects, other references).
  std::function<void(Scene&, MissionController&)> decorate;
};

class GameSceneTest : public ::testing::Test {
protected:
  static constexpr float kFrame = 1.0f / 60.0f;
  // What the game camera shows while an intro runs.
  static constexpr int kIntroLayer = 9;

  void SetUp() override;
  void TearDown() override;

  // Builds the game scene (scene 1, "game") and runs its first frame (the starts).
  void LoadGame();
  // Runs frames for `seconds` of real time.
  void Advance(float seconds);
  // Runs frames until the play position's intro has ended and play has started.
  void FinishIntro();

  GameObject* Find(std::string_view path) const;
  bool Shown(std::string_view path) const;
  GameManager_QM5& Game() const { return *GameManager_QM5::instance; }
  GameDialogs_QM5& Dialogs() const { return *GameDialogs_QM5::instance; }
  MissionController& Missions() const { return *MissionController::instance; }
  FakeObjectiveHandler& Handler() const {
    return static_cast<FakeObjectiveHandler&>(*ObjectiveHandlerBase::instance);
  }
  AdvertisingBridge& Bridge() { return AdvertisingBridge::Ensure(runtime); }
  int Plays(std::string_view clip) const { return audio.GetPlayCount(clip); }
  float TimeScale() const { return runtime.GetTimeScale(); }
  // The touch controls' canvas is switched on.
  bool TouchControlsOn() const;
  // What the label at `path` shows.
  std::string LabelText(std::string_view path) const;
  // Log lines equal to `line` since the test began.
  int LogCount(std::string_view line) const;
  // Log lines that start with `prefix`, in order, since the test began.
  std::vector<std::string> LinesStartingWith(std::string_view prefix) const;
  // Warnings (skipped steps) that contain `text`, since the test began.
  int WarningCount(std::string_view text) const;

  SceneSetup setup;
  std::vector<std::string> loads;  // every scene request, as described
  AudioSystem audio{AudioSystemOptions{AudioOutput::Headless}};
  Store store;
  Runtime runtime;

private:
  void Build(Scene& scene);
  AdSettings savedAds_;
};

}  // namespace gameflow_test
