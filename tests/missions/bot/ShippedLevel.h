// A shipped level of content/scenes/game.json played in a runtime of its own: the game scene on
// one play position, with the UI, the touch controls, the game's kit hooks, adverts off and the
// bot installed (it does not quit). Used by the tests of whole levels (CellBlockTest.cpp,
// OfficesTest.cpp, RooftopTest.cpp).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scenes/SceneFiles.h"
#include "engine/ui/UiSystem.h"
#include "gameflow/GameManager_QM5.h"
#include "gameflow/GlobalScripts.h"
#include "missions/GameKitHooks.h"
#include "missions/bot/Autopilot.h"
#include "missions/objectives/ObjectiveHandler.h"
#include "platform/ads/AdvertisingBridge.h"
#include "platform/touch/TouchControls.h"

class ShippedLevel {
public:
  static constexpr float kFrame = 1.0f / 60.0f;

  // `position`: the play position; `path`: the level's group in the scene ("Levels/Level 4 Roof").
  ShippedLevel(int position, std::string path)
      : position_(position), path_(std::move(path)), adverts_(hr::AdSettings::Current()) {
    hr::Log::SetEcho(false);
    hr::Log::ClearHistory();
    hr::AdSettings::Current().mode = 0;
    hr::AdSettings::Current().domestic = 1;
    GlobalScripts::CurrLevelIndex = position_;
    runtime.GetAssets().AddRoot(HR_SOURCE_DIR "/content");
    runtime.GetAssets().AddRoot(HR_GENERATED_CONTENT_DIR);
    hr::InstallSceneFiles(runtime);
    missions::InstallGameKitHooks(runtime);
    AutopilotSettings settings;
    settings.headless = false;
    autopilot = &Autopilot::Install(runtime, settings);
  }
  ~ShippedLevel() { hr::AdSettings::Current() = adverts_; }
  ShippedLevel(const ShippedLevel&) = delete;
  ShippedLevel& operator=(const ShippedLevel&) = delete;

  bool Load() { return runtime.LoadNow(hr::SceneRequest::ByName("game")); }
  // Ticks until `done` holds or `seconds` have passed; `everyFrame` looks at each frame.
  bool RunUntil(const std::function<bool()>& done, float seconds,
                const std::function<void()>& everyFrame = {}) {
    for (int frame = 0; frame < static_cast<int>(seconds / kFrame); ++frame) {
      if (done()) return true;
      runtime.Tick(kFrame);
      if (everyFrame) everyFrame();
    }
    return done();
  }
  // Until the intro has ended and the first objective is set up.
  bool RunUntilSetUp() {
    return RunUntil([] { return ObjectiveHandler::Get() && ObjectiveHandler::Get()->IsStarted(); }, 30.0f);
  }
  // Until no fade runs (the next objective's objects are in).
  bool RunUntilSwapped() {
    return RunUntil([] { return !ObjectiveHandler::Get()->IsFading(); }, 4.0f);
  }
  // An object of the level by its path below the level's group.
  hr::GameObject* Find(const std::string& path) { return runtime.FindPath(path_ + "/" + path); }
  // The level's authored objectives (in the handler, in play order).
  Level& Objectives() const { return ObjectiveHandler::Get()->AllObjectives[static_cast<std::size_t>(position_)]; }
  static int LinesContaining(const std::string& text) {
    const auto& history = hr::Log::History();
    return static_cast<int>(std::count_if(history.begin(), history.end(), [&](const std::string& line) {
      return line.find(text) != std::string::npos;
    }));
  }

  // After a piece was taken away: one line named it (or two, where a piece is two steps, as a
  // post's two guards), and the level still runs: no panel, the bot still on.
  void ExpectPlaysOnAfterOneLine(const std::string& line) const {
    const int lines = LinesContaining(line);
    EXPECT_GE(lines, 1);
    EXPECT_LE(lines, 2);
    EXPECT_NE(autopilot->Phase, AutopilotPhase::Over);
    ASSERT_NE(GameManager_QM5::instance.Get(), nullptr);
    EXPECT_EQ(GameManager_QM5::instance->State, GameStates::Start);
  }

  hr::Runtime runtime;
  hr::UiSystem ui{runtime};
  hr::TouchControls touch{runtime};
  Autopilot* autopilot = nullptr;

private:
  int position_;
  std::string path_;
  hr::AdSettings adverts_;
};
